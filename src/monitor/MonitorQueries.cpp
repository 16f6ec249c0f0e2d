/*
 * Runs one SQL text on the monitor's session and copies the answer into Qt containers, so callers
 * never handle the query object. rows() and firstRow() each send a local query through execute(),
 * and column() builds on rows().
 */
#include "MonitorQueries.h"

#include "TOracleQuery.h"
#include "fmMonitor.h"

namespace MonitorQueries {

namespace {

void execute(TOracleQuery& query, TfmMonitor& monitor, const QString& sql, const Binds& binds)
{
    query.SetSession(monitor.osOracle);
    query.SetDebug(monitor.debugFlag);
    query.SetSQLText(sql);
    // A variable is declared before it gets its value, and as a string whatever it holds, so
    // comparing it with a number column is left to Oracle's conversion.
    for (const auto& [name, value] : binds) {
        query.DeclareVariable(name, otString);
        query.SetVariable(name, value);
    }
    query.Execute();
}

} // namespace

std::vector<QStringList> rows(TfmMonitor& monitor, const QString& sql, const Binds& binds)
{
    TOracleQuery query;
    execute(query, monitor, sql, binds);
    std::vector<QStringList> result;
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row << query.FieldAsString(i);
        result.push_back(row);
    }
    return result;
}

QStringList column(TfmMonitor& monitor, const QString& sql, const Binds& binds)
{
    QStringList values;
    for (const QStringList& row : rows(monitor, sql, binds))
        values << row.value(0);
    return values;
}

QMap<QString, QString> firstRow(TfmMonitor& monitor, const QString& sql, const Binds& binds)
{
    TOracleQuery query;
    execute(query, monitor, sql, binds);
    // Names differing only in case share one key, and the later column wins.
    QMap<QString, QString> fields;
    if (!query.Eof())
        for (int i = 0; i < query.FieldCount(); ++i)
            fields.insert(query.FieldName(i).toUpper(), query.FieldAsString(i));
    return fields;
}

} // namespace MonitorQueries
