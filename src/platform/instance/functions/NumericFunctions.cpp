#include "DecimalArithmetic.h"
#include "FunctionTables.h"
#include "NumberMath.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace inst::fn {
namespace {

// Rounding places beyond any NUMBER's digits change nothing.
constexpr std::int64_t kMaxPlaces = 130;

[[noreturn]] void outOfRange(const Number& n)
{
    throw oraError(1428, {numberText(n)});
}

// The library's maths as plain functions of a double (the standard ones are overloaded).
double sqrtOf(double v)
{
    return std::sqrt(v);
}
double lnOf(double v)
{
    return std::log(v);
}
double expOf(double v)
{
    return std::exp(v);
}
double sinOf(double v)
{
    return std::sin(v);
}
double cosOf(double v)
{
    return std::cos(v);
}
double tanOf(double v)
{
    return std::tan(v);
}
double sinhOf(double v)
{
    return std::sinh(v);
}
double coshOf(double v)
{
    return std::cosh(v);
}
double tanhOf(double v)
{
    return std::tanh(v);
}
double atanOf(double v)
{
    return std::atan(v);
}
double asinOf(double v)
{
    return std::asin(v);
}
double acosOf(double v)
{
    return std::acos(v);
}

template <bool Round> void rounding(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Number n = c.number(0);
    const std::int64_t places =
        std::clamp<std::int64_t>(c.count() > 1 ? c.integer(1) : 0, -kMaxPlaces, kMaxPlaces);
    if (n.isInteger && places >= 0) {
        c.setInteger(n.integer);
        return;
    }
    if (!n.isInteger && !std::isfinite(n.real)) throw oraError(1426);
    Decimal d = n.decimal();
    if (Round)
        roundDecimal(d, int(places));
    else
        truncateDecimal(d, int(places));
    c.setNumber(numberFromDecimal(d));
}

// MOD: the sign of m; MOD(m, 0) is m.
void mod(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Number m = c.number(0), n = c.number(1);
    if (n.asDouble() == 0 && !n.isWide) {
        c.setNumber(m);
        return;
    }
    if (m.isInteger && n.isInteger) {
        c.setInteger(n.integer == -1 ? 0 : m.integer % n.integer);
        return;
    }
    c.setNumber(numberFromDecimal(decimalRemainder(m.decimal(), n.decimal())));
}

// REMAINDER: m - n * q with q the nearest integer to m/n (the even one at a tie).
void remainder(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Number m = c.number(0), n = c.number(1);
    if (n.asDouble() == 0 && !n.isWide) throw oraError(1476);
    bool odd = false;
    const Decimal divisor = n.decimal();
    Decimal r = decimalRemainder(m.decimal(), divisor, &odd);
    // r has the sign of m and |r| < |n|: past half of |n|, or at half with an odd
    // quotient, the nearer quotient is one further from zero.
    Decimal twice = decimalSum(r, r);
    twice.negative = false;
    Decimal size = divisor;
    size.negative = false;
    const int half = compareDecimals(twice, size);
    if (!r.isZero() && (half > 0 || (half == 0 && odd))) {
        size.negative = !r.negative;
        r = decimalSum(r, size);
    }
    c.setNumber(numberFromDecimal(r));
}

void absolute(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const Number n = c.number(0);
    c.setNumber(compareNumbers(n, Number::of(std::int64_t(0))) < 0 ? negateNumber(n) : n);
}

void sign(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    c.setInteger(compareNumbers(c.number(0), Number::of(std::int64_t(0))));
}

// CEIL and FLOOR.
template <bool Up> void integral(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const Number n = c.number(0);
    if (n.isInteger)
        c.setNumber(n);
    else
        c.setNumber(numberFromDecimal(cutTowardInfinity(n.decimal(), 0, Up)));
}

// Beyond NUMBER's range: a magnitude of 10^126 and more (a smaller one than
// NUMBER holds is already 0).
bool pastRange(const Number& n)
{
    return !n.isInteger && (n.isWide ? n.wide.exponent > 126 : !(std::fabs(n.real) < 1e126));
}

// m^n for a whole n, by squaring with the server's rounded products, so that
// POWER(2, 100) and POWER(1.05, 10) keep every digit. ORA-01426 past the range.
Number wholePower(Number base, std::int64_t exponent)
{
    const Number one = Number::of(std::int64_t(1));
    std::uint64_t e = exponent < 0 ? 0 - std::uint64_t(exponent) : std::uint64_t(exponent);
    Number result = one;
    while (e != 0) {
        if (e & 1) result = multiplyNumbers(result, base);
        e >>= 1;
        if (e != 0) base = multiplyNumbers(base, base);
        // A power past the range has a reciprocal below it: 0.
        if (pastRange(result) || pastRange(base)) {
            if (exponent < 0) return Number::of(std::int64_t(0));
            throw oraError(1426);
        }
    }
    if (exponent >= 0) return result;
    // A power too small for NUMBER has a reciprocal past the range.
    if (result.isInteger && result.integer == 0) throw oraError(1426);
    return divideNumbers(one, result);
}

void power(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Number m = c.number(0), n = c.number(1);
    if (n.isInteger && !(m.asDouble() == 0 && !m.isWide && n.integer < 0)) {
        c.setNumber(wholePower(m, n.integer));
        return;
    }
    const double base = m.asDouble(), exponent = n.asDouble();
    if ((base < 0 && exponent != std::trunc(exponent)) || (base == 0 && exponent < 0)) outOfRange(m);
    c.setNumber(std::pow(base, exponent));
}

// A function of one number defined from `low` on (SQRT from 0, LN above 0).
template <double (*F)(double), int Low, bool Inclusive> void bounded(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const Number n = c.number(0);
    const double v = n.asDouble();
    if (Inclusive ? v < Low : v <= Low) outOfRange(n);
    c.setNumber(F(v));
}

template <double (*F)(double)> void unary(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    c.setNumber(F(c.real(0)));
}

// ASIN and ACOS: defined on [-1, 1].
template <double (*F)(double)> void arc(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const Number n = c.number(0);
    if (std::fabs(n.asDouble()) > 1) outOfRange(n);
    c.setNumber(F(n.asDouble()));
}

void atan2Function(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    c.setNumber(std::atan2(c.real(0), c.real(1)));
}

// LOG(base, x).
void logarithm(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Number base = c.number(0), x = c.number(1);
    if (base.asDouble() <= 0 || base.asDouble() == 1) outOfRange(base);
    if (x.asDouble() <= 0) outOfRange(x);
    c.setNumber(std::log(x.asDouble()) / std::log(base.asDouble()));
}

void bitAnd(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    c.setInteger(c.integer(0) & c.integer(1));
}

// The operators on NUMBERs (a / b is never integer division).
template <Number (*F)(const Number&, const Number&)> void arithmetic(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    c.setNumber(F(c.number(0), c.number(1)));
}

void negate(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    c.setNumber(negateNumber(c.number(0)));
}

// A number literal of the statement, read with '.' whatever the session's NLS.
void numberLiteral(Call& c)
{
    Number n;
    if (!parseNumberText(c.text(0).view(), n)) throw oraError(1722);
    c.setNumber(n);
}

const ScalarDef kFunctions[] = {
    {"ora_trunc_num", 1, 2, scalar<truncNumber>},
    {"ora_round_num", 1, 2, scalar<roundNumber>},
    {"ora_mod", 2, 2, scalar<mod>},
    {"ora_remainder", 2, 2, scalar<remainder>},
    {"ora_abs", 1, 1, scalar<absolute>},
    {"ora_sign", 1, 1, scalar<sign>},
    {"ora_ceil", 1, 1, scalar<integral<true>>},
    {"ora_floor", 1, 1, scalar<integral<false>>},
    {"ora_power", 2, 2, scalar<power>},
    {"ora_sqrt", 1, 1, scalar<bounded<sqrtOf, 0, true>>},
    {"ora_ln", 1, 1, scalar<bounded<lnOf, 0, false>>},
    {"ora_log", 2, 2, scalar<logarithm>},
    {"ora_exp", 1, 1, scalar<unary<expOf>>},
    {"ora_sin", 1, 1, scalar<unary<sinOf>>},
    {"ora_cos", 1, 1, scalar<unary<cosOf>>},
    {"ora_tan", 1, 1, scalar<unary<tanOf>>},
    {"ora_sinh", 1, 1, scalar<unary<sinhOf>>},
    {"ora_cosh", 1, 1, scalar<unary<coshOf>>},
    {"ora_tanh", 1, 1, scalar<unary<tanhOf>>},
    {"ora_atan", 1, 1, scalar<unary<atanOf>>},
    {"ora_asin", 1, 1, scalar<arc<asinOf>>},
    {"ora_acos", 1, 1, scalar<arc<acosOf>>},
    {"ora_atan2", 2, 2, scalar<atan2Function>},
    {"ora_bitand", 2, 2, scalar<bitAnd>},
    {"ora_add", 2, 2, scalar<arithmetic<addNumbers>>},
    {"ora_sub", 2, 2, scalar<arithmetic<subtractNumbers>>},
    {"ora_mul", 2, 2, scalar<arithmetic<multiplyNumbers>>},
    {"ora_div", 2, 2, scalar<arithmetic<divideNumbers>>},
    {"ora_neg", 1, 1, scalar<negate>},
    {"ora_number_literal", 1, 1, scalar<numberLiteral>},
};

} // namespace

void truncNumber(Call& c)
{
    rounding<false>(c);
}

void roundNumber(Call& c)
{
    rounding<true>(c);
}

std::span<const ScalarDef> numericFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
