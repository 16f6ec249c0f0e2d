#pragma once

#include "Decimal.h"

#include <string>

// Ordering NUMBERs across their forms. SQLite orders the integers and doubles
// among themselves by value and the exact decimals (TEXT) among themselves by
// value, but every TEXT above every number. A comparison with a value c is right
// in both parts when the numbers compare with the nearest value of their own
// forms (fastFloor, fastCeiling) and the texts with the text of c in their order
// (orderText); an ORDER BY sorts by the fast floor first, then by the value.
namespace inst::fn {

// The largest integer or double form at most n, the smallest at least n; n
// itself when it is in one of those forms. Beyond the range of 64 bits the
// bound is an infinity (no such value) or the integer at the end of the range.
Number fastFloor(const Number& n);
Number fastCeiling(const Number& n);

// The text of n in the order of the exact decimals' texts, for a value of any form.
std::string orderText(const Number& n);

} // namespace inst::fn
