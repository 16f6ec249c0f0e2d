#pragma once

#include "Driver.h"
#include "SqlType.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace inst {

class Session;

// Values crossing between the driver seam and SQLite, in the storage classes of
// SqlType.h (DATE as a Julian day of wall-clock time).
double julianOf(const QDateTime& dt);
QDateTime dateTimeOf(double julian);

void bindValue(sqlite3_stmt* st, int index, const ora::Value& v);
// Binds every parameter by name; a name without a value is ORA-01008.
void bindAll(sqlite3_stmt* st, const std::vector<std::string>& names, const ora::BindSet& binds);

// The value of a result column of the given static type.
ora::Value columnValue(sqlite3_stmt* st, int col, SqlType type);

ora::DataType dataTypeOf(SqlType t, const std::string& oracleName);

} // namespace inst
