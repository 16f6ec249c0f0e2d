#pragma once

#include <QString>

class TOracleDataSet;

// The demo databases DEMO, DEMO2 and ZORVAUDT for one test. They are built once per test
// run from the demo scripts, by the instance console, into a template folder that every
// test program shares; each test then gets its own copies in an instances root of its own
// (ZORV_INSTANCES inside its ZORV_HOME), and the embedded instance becomes the driver.
namespace DemoDatabases {

// Prepares the test's databases; the reason when they cannot be had, else empty.
QString prepare();

// Runs one statement on a database with a session of its own; the server's error text,
// "no rows" for a query without rows, or empty when it ran. Tests use it to find out
// whether the instance can already do what they need.
QString tryStatement(const QString& alias, const QString& user, const QString& password, const QString& sql);

// Runs statements on a database as a demo user (whose password is the name in lower
// case) with a session of its own, and commits; the first column of the last one's rows,
// one text per row.
QStringList column(const QString& alias, const QString& user, const QStringList& statements);

// The texts of one field in every row of an open dataset, sorted: for lists the windows
// read without an order.
QStringList sortedField(TOracleDataSet& data, const QString& field);

// Copies the demo's sample files (demo/files) into a program folder.
void copyDemoFiles(const QString& folder);

} // namespace DemoDatabases
