#pragma once

#include "OraValue.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TOracleQuery;
class TOracleSession;

// Statements of the hosted-installations window on the main or the extra session.
namespace SessionQueries {

using Binds = std::vector<std::pair<QString, ora::Value>>;

// Executes the statement on the session with its bind variables (texts or whole numbers).
void run(TOracleQuery& query, TOracleSession& session, const QStringList& sql, const Binds& binds = {});

// The first column of the query's rows.
QStringList column(TOracleSession& session, const QStringList& sql, const Binds& binds = {});

// Executes the statement and passes over its failure: false when it failed, with the
// server's text in `error`.
bool tryStatement(TOracleSession& session, const QString& statement, QString* error = nullptr);

} // namespace SessionQueries
