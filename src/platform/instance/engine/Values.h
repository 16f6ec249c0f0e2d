#pragma once

#include "Driver.h"
#include "SqlType.h"

#include <sqlite3.h>

#include <cstdint>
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

// Texts read from one result column. Rows repeat texts (codes, the looked-up
// side of a join): an equal text shares the string decoded before instead of
// decoding and allocating it again. A column whose texts rarely repeat stops
// looking after a while.
class TextReuse
{
public:
    QString text(const char* bytes, int size);

private:
    struct Slot
    {
        std::string bytes;
        QString text;
    };
    std::vector<Slot> slots_;
    std::uint32_t hits_ = 0, misses_ = 0;
    bool off_ = false;
    bool first_ = true; // a one-row result needs no slots
};

// The value of a result column of the given static type.
ora::Value columnValue(sqlite3_stmt* st, int col, SqlType type, TextReuse* reuse = nullptr);

ora::DataType dataTypeOf(SqlType t, const std::string& oracleName);

} // namespace inst
