#pragma once

#include "Decimal.h"

// Arithmetic on NUMBERs as the server does it: on decimal values. Sums,
// differences and products are exact until the result's form rounds them (15
// significant digits below 2^63, 38 above); a quotient is exact to 18 digits or
// more before that rounding. Every result is in its one form (Decimal.h).
namespace inst::fn {

Number addNumbers(const Number& a, const Number& b);
Number subtractNumbers(const Number& a, const Number& b);
Number multiplyNumbers(const Number& a, const Number& b);
// ORA-01476 for a zero divisor.
Number divideNumbers(const Number& a, const Number& b);
Number negateNumber(const Number& n);
// -1, 0 or 1.
int compareNumbers(const Number& a, const Number& b);

} // namespace inst::fn
