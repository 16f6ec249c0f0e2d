#include "ForeignKeys.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <algorithm>

namespace ForeignKeys {

namespace {

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString nameOf(const Key& key)
{
    return key.owner + u'.' + key.name;
}

} // namespace

std::vector<Key> referencing(TOracleSession& session, const QString& owner, const QString& table)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL(
        {QStringLiteral("select c.owner, c.table_name, c.constraint_name"),
         QStringLiteral("  from all_constraints c, all_constraints p"),
         QStringLiteral(" where p.owner=:lastnik and p.table_name=:tabela and p.constraint_type='P'"),
         QStringLiteral("   and c.r_owner=p.owner and c.r_constraint_name=p.constraint_name")});
    query.DeclareVariable(QStringLiteral("lastnik"), otString);
    query.DeclareVariable(QStringLiteral("tabela"), otString);
    query.SetVariable(QStringLiteral("lastnik"), ora::Value(owner));
    query.SetVariable(QStringLiteral("tabela"), ora::Value(table));
    query.Execute();
    std::vector<Key> keys;
    for (; !query.Eof(); query.Next())
        keys.push_back({query.FieldAsString(0), query.FieldAsString(1), query.FieldAsString(2)});
    return keys;
}

QString alterText(const Key& key, const QString& action)
{
    return QStringLiteral("alter table ") + quoted(key.owner) + u'.' + quoted(key.table) + u' ' + action +
           QStringLiteral(" constraint ") + quoted(key.name) + u' ';
}

void alter(TOracleSession& session, const Key& key, const QString& action)
{
    TOracleQuery alter;
    alter.SetSession(&session);
    alter.SetSQLText(alterText(key, action));
    alter.Execute();
}

void Disabled::add(const std::vector<Key>& keys)
{
    for (const Key& key : keys)
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
}

void Disabled::remove(const std::vector<Key>& keys)
{
    std::erase_if(keys_, [&keys](const Key& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); });
}

QStringList Disabled::enableAgain(TOracleSession& session)
{
    QStringList errors;
    std::vector<Key> stillDisabled;
    for (const Key& key : keys_) {
        try {
            alter(session, key, QStringLiteral("ENABLE"));
        } catch (const std::exception& error) {
            errors << nameOf(key) + QStringLiteral(": ") + QString::fromUtf8(error.what());
            stillDisabled.push_back(key);
        }
    }
    keys_ = std::move(stillDisabled);
    return errors;
}

QStringList Disabled::names() const
{
    QStringList names;
    for (const Key& key : keys_)
        names << nameOf(key);
    return names;
}

} // namespace ForeignKeys
