#pragma once

#include "Decimal.h"

// Arithmetic on NUMBERs as the server does it: on decimal values, each result
// rounded once to the digits a NUMBER keeps (so 1/3 has 40 digits). Integers and
// values of few digits take paths of 64 and 128 bits; every result is in its one
// form (Decimal.h).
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
