#pragma once

#include "Decimal.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

// How a NUMBER lives in SQLite: an INTEGER, a REAL, or for an exact decimal a
// TEXT that no number text looks like (so NUMERIC affinity leaves it alone) and
// that sorts in numeric order among exact decimals; as a TEXT it sorts above
// every INTEGER and REAL, which comparisons and sorts allow for (NumberOrder.h).
// Since each value has one form, equality is SQLite's own.
namespace inst::fn {

// The text of any decimal, zero too (then it sorts between the negative and the
// positive ones).
std::string encodeWide(const Decimal& d);
// false when the text is no exact decimal.
bool decodeWide(std::string_view text, Decimal& out);
// A TEXT value that is an exact decimal.
bool isWideValue(sqlite3_value* value);

// ORA-01426 beyond the range of NUMBER.
void resultNumber(sqlite3_context* context, const Number& n);
void bindNumber(sqlite3_stmt* statement, int index, const Number& n);
// The SQL text of a number literal, which SQLite reads as exactly that value.
std::string numberLiteralSql(const Number& n);

} // namespace inst::fn
