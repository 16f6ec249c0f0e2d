#pragma once

#include "Driver.h"

#include <QTextStream>

namespace tools {

// A value as the console prints it: dates 'YYYY-MM-DD HH24:MI:SS', numbers in
// the server's default text form, NULL as nothing.
QString valueText(const ora::Value& v);

// Fetches all rows of an executed query and prints them: CSV (a header row of
// column names, then the rows, then one empty line) or an aligned table.
void printCsv(ora::Statement& st, QTextStream& out);
void printTable(ora::Statement& st, QTextStream& out);

} // namespace tools
