#include "ScriptStore.h"

#include "Errors.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QMap>
#include <algorithm>

namespace ScriptStore {

namespace {

using Binds = std::vector<std::pair<QString, QString>>;

const QString kTable = QStringLiteral("zorv_util.zorv_exs");

// The conditions of a filter and the values they bind.
struct Conditions
{
    QStringList terms;
    Binds binds;

    QString where() const
    {
        return terms.isEmpty() ? QString() : QStringLiteral(" where ") + terms.join(" and ");
    }
};

Conditions conditionsOf(const Filter& filter)
{
    Conditions c;
    const auto add = [&c](const QString& term, const QString& name, const QString& value) {
        c.terms << term;
        c.binds.emplace_back(name, value);
    };
    if (!filter.script.isEmpty())
        add(filter.scriptPrefix ? QStringLiteral("substr(script_name,1,length(:skripta))=:skripta")
                                : QStringLiteral("script_name=:skripta"),
            QStringLiteral("skripta"), filter.script);
    if (!filter.status.isEmpty() && filter.status != u"A")
        add(QStringLiteral("script_stat=:status"), QStringLiteral("status"), filter.status);
    if (!filter.error.isEmpty()) {
        if (filter.errorIgnoresCase)
            add(QStringLiteral("instr(upper(script_err),:napaka)>0"), QStringLiteral("napaka"),
                filter.error.toUpper());
        else
            add(QStringLiteral("instr(script_err,:napaka)>0"), QStringLiteral("napaka"), filter.error);
    }
    if (!filter.text.isEmpty())
        add(QStringLiteral("zorv_util.getMemoFiltExs(rowid,:filter)='T'"), QStringLiteral("filter"),
            filter.text);
    if (!filter.owner.isEmpty())
        add(QStringLiteral("script_owner=:lastnik"), QStringLiteral("lastnik"), filter.owner);
    return c;
}

void prepare(TOracleComponent& component, const QString& sql, const Binds& binds)
{
    component.DeleteVariables();
    component.SetSQLText(sql);
    for (const auto& [name, value] : binds) {
        component.DeclareVariable(name, otString);
        component.SetVariable(name, ora::Value(value));
    }
}

// A statement on the session, run at once.
class Statement : public TOracleQuery
{
public:
    Statement(TOracleSession& session, const QString& sql, const Binds& binds = {})
    {
        SetSession(&session);
        prepare(*this, sql, binds);
        Execute();
    }
};

Conditions conditionsOf(const ScriptRows& rows)
{
    if (rows.script.trimmed().isEmpty() || (rows.owner && rows.owner->trimmed().isEmpty()))
        throw EZorvError(QStringLiteral("No script is chosen: no row of the store changes."));
    Filter filter;
    filter.script = rows.script;
    filter.owner = rows.owner.value_or(QString());
    return conditionsOf(filter);
}

QString rowQueryText(const Conditions& c)
{
    return QStringLiteral("select /*+ INDEX(zorv_exs ZORV_EX1) */ rowid, script_name, script_counter, "
                          "script_stat, script_err, script_cont from ") +
           kTable + c.where() + QStringLiteral(" order by script_name, script_counter");
}

} // namespace

bool hasOwnerAndDate(TOracleSession& session)
{
    Statement query(
        session, QStringLiteral("select count(*) from all_tab_columns where owner='ZORV_UTIL' and "
                                "table_name='ZORV_EXS' and column_name in ('SCRIPT_OWNER','SCRIPT_DATE')"));
    return !query.Eof() && query.FieldAsInteger(0) == 2;
}

int count(TOracleSession& session, const Filter& filter)
{
    const Conditions c = conditionsOf(filter);
    Statement query(session, QStringLiteral("select count(*) from ") + kTable + c.where(), c.binds);
    return query.Eof() ? 0 : int(query.FieldAsInteger(0));
}

void prepareRowQuery(TOracleComponent& component, const Filter& filter)
{
    const Conditions c = conditionsOf(filter);
    prepare(component, rowQueryText(c), c.binds);
}

QString summary(TOracleSession& session, const Filter& filter)
{
    QStringList counts;
    int total = 0;
    for (const auto& [status, name] : {std::pair{"X", "executed"}, std::pair{"E", "failed"},
                                       std::pair{"N", "not executed"}, std::pair{"D", "deleted"}}) {
        Filter byStatus = filter;
        byStatus.status = QLatin1String(status);
        const int rows = count(session, byStatus);
        total += rows;
        if (rows > 0) counts << QStringLiteral("%1 %2").arg(rows).arg(QLatin1String(name));
    }
    return QStringLiteral("%1 statements: %2").arg(total).arg(counts.join(QStringLiteral(", ")));
}

std::vector<Row> rows(TOracleSession& session, const Filter& filter)
{
    const Conditions c = conditionsOf(filter);
    Statement query(session, rowQueryText(c), c.binds);
    std::vector<Row> result;
    for (; !query.Eof(); query.Next())
        result.push_back({query.FieldAsString(0), query.FieldAsString(1), int(query.FieldAsInteger(2)),
                          query.FieldAsString(3), query.FieldAsString(5), query.FieldAsString(4)});
    return result;
}

std::vector<Script> scripts(TOracleSession& session, const Filter& filter)
{
    const Conditions c = conditionsOf(filter);
    Statement query(session,
                    QStringLiteral("select script_name, count(*) from ") + kTable + c.where() +
                        QStringLiteral(" group by script_name order by script_name desc"),
                    c.binds);
    std::vector<Script> result;
    for (; !query.Eof(); query.Next())
        result.push_back({query.FieldAsString(0), int(query.FieldAsInteger(1))});
    return result;
}

void insert(TOracleSession& session, const NewRow& row)
{
    TOracleQuery query;
    query.SetSession(&session);
    const bool owned = row.owner.has_value();
    query.SetSQLText(QStringLiteral("insert into ") + kTable +
                     (owned
                          ? QStringLiteral(" (script_name,script_counter,script_stat,script_cont,script_err,"
                                           "script_owner,script_date) values (:script_name,:script_counter,"
                                           "'N',:script_cont,null,:script_owner,sysdate)")
                          : QStringLiteral(" (script_name,script_counter,script_stat,script_cont,script_err)"
                                           " values (:script_name,:script_counter,'N',:script_cont,null)")));
    query.DeclareVariable(QStringLiteral("script_name"), otString);
    query.DeclareVariable(QStringLiteral("script_counter"), otInteger);
    query.DeclareVariable(QStringLiteral("script_cont"), otLong);
    query.SetVariable(QStringLiteral("script_name"), ora::Value(row.script));
    query.SetVariable(QStringLiteral("script_counter"), ora::Value(std::int64_t(row.counter)));
    query.SetVariable(QStringLiteral("script_cont"), ora::Value(row.text));
    if (owned) {
        query.DeclareVariable(QStringLiteral("script_owner"), otString);
        query.SetVariable(QStringLiteral("script_owner"), ora::Value(*row.owner));
    }
    query.Execute();
}

void prepareResult(TOracleQuery& query, const QString& rowId, const QString& status, const QString& error)
{
    prepare(query,
            QStringLiteral("update ") + kTable +
                QStringLiteral(" set script_stat=:status, script_err=:napaka where rowid=:vrstica"),
            {{QStringLiteral("status"), status},
             {QStringLiteral("napaka"), error.left(kErrorLength)},
             {QStringLiteral("vrstica"), rowId}});
}

void writeResult(TOracleSession& session, const QString& rowId, const QString& status, const QString& error)
{
    TOracleQuery query;
    query.SetSession(&session);
    prepareResult(query, rowId, status, error);
    query.Execute();
}

void writeText(TOracleSession& session, const QString& rowId, const QString& text)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQLText(QStringLiteral("update ") + kTable +
                     QStringLiteral(" set script_cont=:tekst where rowid=:vrstica"));
    query.DeclareVariable(QStringLiteral("tekst"), otLong);
    query.DeclareVariable(QStringLiteral("vrstica"), otString);
    query.SetVariable(QStringLiteral("tekst"), ora::Value(text));
    query.SetVariable(QStringLiteral("vrstica"), ora::Value(rowId));
    query.Execute();
}

void writeStatus(TOracleSession& session, const QString& rowId, const QString& status)
{
    Statement(session,
              QStringLiteral("update ") + kTable +
                  QStringLiteral(" set script_stat=:status where rowid=:vrstica"),
              {{QStringLiteral("status"), status}, {QStringLiteral("vrstica"), rowId}});
}

int reset(TOracleSession& session, const ScriptRows& rows)
{
    const Conditions c = conditionsOf(rows);
    Statement update(session,
                     QStringLiteral("update ") + kTable +
                         QStringLiteral(" set script_stat='N', script_err=null") + c.where(),
                     c.binds);
    return int(update.RowsProcessed());
}

int remove(TOracleSession& session, const ScriptRows& rows)
{
    const Conditions c = conditionsOf(rows);
    Statement deletion(session, QStringLiteral("delete from ") + kTable + c.where(), c.binds);
    return int(deletion.RowsProcessed());
}

void removeRow(TOracleSession& session, const QString& rowId)
{
    Statement(session, QStringLiteral("delete from ") + kTable + QStringLiteral(" where rowid=:vrstica"),
              {{QStringLiteral("vrstica"), rowId}});
}

std::vector<Statistics> statistics(TOracleSession& session, const Filter& filter, bool byOwner, bool withDate)
{
    const Conditions c = conditionsOf(filter);
    const QString groups = byOwner ? QStringLiteral("script_owner, script_name, script_stat")
                                   : QStringLiteral("script_name, script_stat");
    Statement query(session,
                    QStringLiteral("select ") + groups + QStringLiteral(", count(*)") +
                        (withDate ? QStringLiteral(", max(script_date)") : QString()) +
                        QStringLiteral(" from ") + kTable + c.where() + QStringLiteral(" group by ") + groups,
                    c.binds);
    const int first = byOwner ? 1 : 0;
    QMap<QPair<QString, QString>, Statistics> scripts;
    for (; !query.Eof(); query.Next()) {
        const QString owner = byOwner ? query.FieldAsString(0) : QString();
        Statistics& entry = scripts[{owner, query.FieldAsString(first)}];
        entry.owner = owner;
        entry.script = query.FieldAsString(first);
        const int rows = int(query.FieldAsInteger(first + 2));
        const QString status = query.FieldAsString(first + 1);
        if (status == u"X")
            entry.executed = rows;
        else if (status == u"N")
            entry.pending = rows;
        else if (status == u"E")
            entry.failed = rows;
        else if (status == u"D")
            entry.deleted = rows;
        if (withDate && !query.FieldIsNull(first + 3)) {
            const QDateTime loaded = query.FieldAsDate(first + 3);
            if (!entry.date.isValid() || loaded > entry.date) entry.date = loaded;
        }
    }
    std::vector<Statistics> result(scripts.begin(), scripts.end());
    static const QDateTime undated(QDate(2000, 1, 1), QTime(0, 0));
    std::stable_sort(result.begin(), result.end(), [](const Statistics& a, const Statistics& b) {
        const QDateTime da = a.date.isValid() ? a.date : undated;
        const QDateTime db = b.date.isValid() ? b.date : undated;
        if (da != db) return da > db;
        return a.script > b.script;
    });
    return result;
}

QString rollbackSegmentStatus(TOracleSession& session, const QString& segment)
{
    try {
        Statement query(session,
                        QStringLiteral("select r.status from v$rollstat r, v$rollname n "
                                       "where r.usn=n.usn and n.name=:segment"),
                        {{QStringLiteral("segment"), segment}});
        if (!query.Eof() && query.FieldAsString(0) == u"ONLINE") return QStringLiteral("ONLINE");
    } catch (const std::exception&) {
        // A segment whose status cannot be read shows as offline.
    }
    return QStringLiteral("OFFLINE");
}

} // namespace ScriptStore
