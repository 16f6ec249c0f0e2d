#pragma once

#include "Decimal.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

// How a NUMBER lives in SQLite: an INTEGER, a REAL, or for a wide number a TEXT
// that no number text looks like (so NUMERIC affinity leaves it alone) and that
// sorts in numeric order among wide numbers; as a TEXT it sorts above every
// INTEGER and REAL, which is right for the positive ones (every other number is
// smaller than 2^63). Since each value has one form, equality is SQLite's own.
namespace inst::fn {

std::string encodeWide(const Decimal& d);
// false when the text is no wide number.
bool decodeWide(std::string_view text, Decimal& out);
// A TEXT value that is a wide number.
bool isWideValue(sqlite3_value* value);

// ORA-01426 beyond the range of NUMBER.
void resultNumber(sqlite3_context* context, const Number& n);
void bindNumber(sqlite3_stmt* statement, int index, const Number& n);
// The SQL text of a number literal, which SQLite reads as exactly that value.
std::string numberLiteralSql(const Number& n);

} // namespace inst::fn
