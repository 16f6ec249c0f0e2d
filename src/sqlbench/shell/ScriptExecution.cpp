#include "ScriptExecution.h"

#include "ScriptFiles.h"
#include "ScriptStatements.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

namespace ScriptExecution {

namespace {

using ScriptStatements::Kind;

constexpr int kSnapshotRetries = 4;

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct ForeignKey
{
    QString owner;
    QString table;
    QString name;
};

std::vector<ForeignKey> referencingKeys(TOracleSession& session, const QString& owner, const QString& table)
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
    std::vector<ForeignKey> keys;
    for (; !query.Eof(); query.Next())
        keys.push_back({query.FieldAsString(0), query.FieldAsString(1), query.FieldAsString(2)});
    return keys;
}

} // namespace

std::optional<QString> executeWithRetries(TOracleQuery& query, const QString& text)
{
    query.SetSQLText(text);
    bool packageRetried = false;
    int snapshotRetries = 0;
    for (;;) {
        try {
            query.Execute();
            query.Close();
            return std::nullopt;
        } catch (const std::exception& error) {
            const QString message = QString::fromUtf8(error.what());
            if (message.contains(QStringLiteral("ORA-04068")) && !packageRetried) {
                packageRetried = true;
            } else if (message.contains(QStringLiteral("ORA-01555")) && snapshotRetries < kSnapshotRetries) {
                ++snapshotRetries;
            } else {
                return message;
            }
        }
    }
}

std::optional<QString> queryText(const QString& storedText, const Settings& settings)
{
    if (ScriptStatements::kindOf(storedText) != Kind::FileBlock) return storedText;
    const auto content = ScriptFiles::read(
        ScriptFiles::locate(ScriptStatements::fileBlockName(storedText), settings.scriptFolder));
    if (!content) return std::nullopt;
    const QString block = ScriptStatements::f_pocistiNiz(content->text);
    return settings.rewriteSchemas ? settings.rewriteSchemas(block) : block;
}

Outcome switchForeignKeys(const QString& storedText, const Settings& settings)
{
    const auto target = ScriptStatements::foreignKeySwitch(storedText, settings.logonUser);
    std::vector<ForeignKey> keys;
    try {
        keys = referencingKeys(*settings.session, target.owner, target.table);
    } catch (const std::exception& error) {
        return {QStringLiteral("E"), QString::fromUtf8(error.what()), false};
    }
    QStringList failedEnables;
    TOracleQuery alter;
    alter.SetSession(settings.session);
    for (const ForeignKey& key : keys) {
        alter.SetSQLText(QStringLiteral("alter table ") + quoted(key.owner) + u'.' + quoted(key.table) +
                         u' ' + target.action + QStringLiteral(" constraint ") + quoted(key.name) + u' ');
        try {
            alter.Execute();
        } catch (const std::exception& error) {
            // A key left disabled must not go unnoticed; one that stays enabled may.
            if (target.action == u"ENABLE") failedEnables << QString::fromUtf8(error.what());
        }
    }
    if (!failedEnables.isEmpty())
        return {QStringLiteral("E"), failedEnables.join(QStringLiteral("\r\n")), false};
    return {QStringLiteral("X"), QString(), true};
}

Outcome directOutcome(const QString& queryText, const std::optional<QString>& error)
{
    if (!error) return {QStringLiteral("X"), QString(), true};
    return {QStringLiteral("E"), *error, ScriptStatements::DopustnaNapaka(queryText)};
}

Outcome workerOutcome(const QString& queryText, const QString& threadError)
{
    if (threadError.isEmpty()) return {QStringLiteral("X"), QStringLiteral("NO ERRORS"), true};
    const bool tolerated = ScriptStatements::DopustnaNapaka(queryText);
    return {tolerated ? QStringLiteral("X") : QStringLiteral("E"), threadError, tolerated};
}

Outcome missingFile(const QString& storedText, const Settings& settings)
{
    return {QStringLiteral("E"),
            ScriptStatements::fileBlockName(storedText) + u' ' + settings.missingFileText, false};
}

void writeBack(TOracleSession& session, const QString& rowId, const Outcome& outcome)
{
    ScriptStore::writeResult(session, rowId, outcome.status, outcome.error);
    session.Commit();
}

Outcome runRow(TOracleQuery& query, const ScriptStore::Row& row, const Settings& settings)
{
    Outcome outcome;
    if (ScriptStatements::kindOf(row.text) == Kind::ForeignKeySwitch) {
        outcome = switchForeignKeys(row.text, settings);
    } else if (const auto text = queryText(row.text, settings)) {
        outcome = directOutcome(*text, executeWithRetries(query, *text));
    } else {
        outcome = missingFile(row.text, settings);
    }
    writeBack(*settings.session, row.rowId, outcome);
    return outcome;
}

} // namespace ScriptExecution
