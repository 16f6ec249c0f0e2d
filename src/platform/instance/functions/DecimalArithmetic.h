#pragma once

#include "Decimal.h"

// Exact arithmetic on decimals of any of NUMBER's values, each result rounded
// once (half away from zero) to the digits a NUMBER keeps: the way the server
// computes, for the values the integer and scaled paths of NumberMath.h cannot
// take.
namespace inst::fn {

Decimal decimalSum(const Decimal& a, const Decimal& b);
Decimal decimalProduct(const Decimal& a, const Decimal& b);
// b is not zero.
Decimal decimalQuotient(const Decimal& a, const Decimal& b);

// a - b * q for the quotient q cut to an integer, exact (the sign of a); b is
// not zero. `quotientOdd` tells whether q is odd.
Decimal decimalRemainder(const Decimal& a, const Decimal& b, bool* quotientOdd = nullptr);

} // namespace inst::fn
