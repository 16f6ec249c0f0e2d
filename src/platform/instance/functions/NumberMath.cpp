#include "NumberMath.h"

#include "DecimalArithmetic.h"
#include "OraError.h"

#include <algorithm>
#include <cmath>

namespace inst::fn {
namespace {

// Each exact as a double.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A value as an integer times 10^-scale.
struct Scaled
{
    Int128 value = 0;
    int scale = 0;
};

// A double of at most 15 significant digits as m * 10^-s with m below 10^15:
// the smallest s whose m gives the double back (so m * 10^-s is its decimal).
bool scaledDouble(double v, Scaled& out)
{
    for (int s = 0; s <= kDoubleDigits; ++s) {
        const double x = v * kPowersOfTen[s];
        if (!(std::fabs(x) < 1e15)) return false;
        const double m = std::nearbyint(x);
        if (m / kPowersOfTen[s] == v) {
            out = {Int128(std::int64_t(m)), s};
            return true;
        }
    }
    return false;
}

bool scaledOf(const Number& n, Scaled& out)
{
    if (n.isInteger) {
        out = {n.integer, 0};
        return true;
    }
    if (!n.isWide && scaledDouble(n.real, out)) return true;
    const Decimal d = n.decimal();
    out.scale = d.fractionDigits();
    return decimalToScaled(d, out.scale, out.value);
}

bool rescale(Scaled& s, int scale)
{
    for (; s.scale < scale; ++s.scale)
        if (__builtin_mul_overflow(s.value, Int128(10), &s.value)) return false;
    return true;
}

// The Number of a scaled result; a quotient of two exact doubles is the nearest
// double, so 15 digits or less need no decimal digits written out.
Number numberOf(const Scaled& r)
{
    if (r.scale <= kDoubleDigits && r.value > -Int128(1000000000000000) && r.value < Int128(1000000000000000)) {
        const auto m = std::int64_t(r.value);
        const auto unit = std::int64_t(kPowersOfTen[r.scale]);
        if (m % unit == 0) return Number::of(m / unit);
        return Number::of(double(m) / kPowersOfTen[r.scale]);
    }
    return numberFromScaled(r.value, r.scale);
}

} // namespace

Number addNumbers(const Number& a, const Number& b)
{
    if (a.isInteger && b.isInteger) {
        std::int64_t r = 0;
        if (!__builtin_add_overflow(a.integer, b.integer, &r)) return Number::of(r);
    }
    Scaled x, y;
    if (scaledOf(a, x) && scaledOf(b, y)) {
        const int scale = std::max(x.scale, y.scale);
        Scaled r{0, scale};
        if (rescale(x, scale) && rescale(y, scale) && !__builtin_add_overflow(x.value, y.value, &r.value))
            return numberOf(r);
    }
    return numberFromDecimal(decimalSum(a.decimal(), b.decimal()));
}

Number subtractNumbers(const Number& a, const Number& b)
{
    return addNumbers(a, negateNumber(b));
}

Number multiplyNumbers(const Number& a, const Number& b)
{
    if (a.isInteger && b.isInteger) {
        std::int64_t r = 0;
        if (!__builtin_mul_overflow(a.integer, b.integer, &r)) return Number::of(r);
    }
    Scaled x, y;
    if (scaledOf(a, x) && scaledOf(b, y)) {
        Scaled r{0, x.scale + y.scale};
        if (!__builtin_mul_overflow(x.value, y.value, &r.value)) return numberOf(r);
    }
    return numberFromDecimal(decimalProduct(a.decimal(), b.decimal()));
}

Number divideNumbers(const Number& a, const Number& b)
{
    if (b.isInteger ? b.integer == 0 : b.asDouble() == 0 && !b.isWide) throw oraError(1476);
    if (a.isInteger && b.isInteger && b.integer != -1 && a.integer % b.integer == 0)
        return Number::of(a.integer / b.integer);
    return numberFromDecimal(decimalQuotient(a.decimal(), b.decimal()));
}

Number negateNumber(const Number& n)
{
    if (n.isInteger && n.integer != INT64_MIN) return Number::of(-n.integer);
    if (!n.isInteger && !n.isWide) return Number::of(-n.real);
    Decimal d = n.decimal();
    d.negative = !d.negative;
    return numberFromDecimal(d);
}

int compareNumbers(const Number& a, const Number& b)
{
    if (a.isInteger && b.isInteger) return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    // Integers and doubles keep their order as doubles: a double of 15 digits that
    // is no integer lies below 10^15, where every integer is exact.
    if (!a.isWide && !b.isWide) {
        const double x = a.asDouble(), y = b.asDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return compareDecimals(a.decimal(), b.decimal());
}

} // namespace inst::fn
