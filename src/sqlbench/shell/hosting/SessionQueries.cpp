/*
 * Runs statements on a session that the caller hands over; `column` and `tryStatement` build on
 * `run`, each with a query of its own.
 */
#include "SessionQueries.h"

#include "TOracleQuery.h"

namespace SessionQueries {

void run(TOracleQuery& query, TOracleSession& session, const QStringList& sql, const Binds& binds)
{
    query.SetSession(&session);
    query.SetSQL(sql);
    for (const auto& [name, value] : binds) {
        // Each variable is declared before its value is set; anything but a whole number goes as
        // text.
        query.DeclareVariable(name, value.isInt() ? otInteger : otString);
        query.SetVariable(name, value);
    }
    query.Execute();
}

QStringList column(TOracleSession& session, const QStringList& sql, const Binds& binds)
{
    TOracleQuery query;
    run(query, session, sql, binds);
    QStringList values;
    // No rows give an empty list.
    for (; !query.Eof(); query.Next())
        values << query.FieldAsString(0);
    return values;
}

bool tryStatement(TOracleSession& session, const QString& statement, QString* error)
{
    TOracleQuery query;
    try {
        run(query, session, {statement});
        return true;
    } catch (const std::exception& failure) {
        if (error) *error = QString::fromUtf8(failure.what());
        return false;
    }
}

} // namespace SessionQueries
