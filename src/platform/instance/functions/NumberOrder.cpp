#include "NumberOrder.h"

#include "FunctionTables.h"
#include "NumberMath.h"
#include "NumberStore.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace inst::fn {
namespace {

Number infinity(bool negative)
{
    return Number::of(negative ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity());
}

// The bound of the integer and double forms next to an exact decimal n.
Number fastBound(const Number& n, bool up)
{
    const Decimal& d = n.wide;
    const Decimal highest = decimalFromInt(INT64_MAX), lowest = decimalFromInt(INT64_MIN);
    if (compareDecimals(d, highest) > 0) return up ? infinity(false) : Number::of(INT64_MAX);
    if (compareDecimals(d, lowest) < 0) return up ? Number::of(INT64_MIN) : infinity(true);
    // Within 64 bits an exact decimal is no integer: its neighbours are the
    // integer next to it and the value of 15 digits next to it.
    const Number whole = numberFromDecimal(cutTowardInfinity(d, 0, up));
    const Number short15 = numberFromDecimal(cutTowardInfinity(d, kDoubleDigits - d.exponent, up));
    const int c = compareNumbers(whole, short15);
    return (up ? c < 0 : c > 0) ? whole : short15;
}

void setBound(Call& c, bool up)
{
    if (c.isNull(0)) return c.setNull();
    const Number n = c.number(0);
    if (!n.isWide) return c.setNumber(n);
    const Number bound = fastBound(n, up);
    // An infinity stands for "no such value": past every number.
    if (!bound.isInteger && std::isinf(bound.real)) return c.setDouble(bound.real);
    c.setNumber(bound);
}

void floorBound(Call& c)
{
    setBound(c, false);
}

void ceilingBound(Call& c)
{
    setBound(c, true);
}

// ora_num_key(x): x as a text in the exact decimals' order, for MIN and MAX.
void orderKey(Call& c)
{
    if (c.isNull(0)) return c.setNull();
    if (isWideValue(c.value(0))) return c.setValue(0);
    c.setText(orderText(c.number(0)));
}

// ora_num_unkey(k): the number of such a text.
void fromOrderKey(Call& c)
{
    if (c.isNull(0)) return c.setNull();
    sqlite3_value* key = c.value(0);
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(key)),
                                std::size_t(sqlite3_value_bytes(key)));
    Decimal d;
    if (!decodeWide(text, d)) d = Decimal{}; // the text of zero has no digits
    c.setNumber(numberFromDecimal(d));
}

// ora_num_cmp(a, b): -1, 0 or 1.
void compare(Call& c)
{
    if (c.anyNull()) return c.setNull();
    c.setInteger(compareNumbers(c.number(0), c.number(1)));
}

const ScalarDef kFunctions[] = {
    {"ora_num_floor", 1, 1, scalar<floorBound>}, {"ora_num_ceil", 1, 1, scalar<ceilingBound>},
    {"ora_num_key", 1, 1, scalar<orderKey>},     {"ora_num_unkey", 1, 1, scalar<fromOrderKey>},
    {"ora_num_cmp", 2, 2, scalar<compare>},
};

} // namespace

Number fastFloor(const Number& n)
{
    return n.isWide ? fastBound(n, false) : n;
}

Number fastCeiling(const Number& n)
{
    return n.isWide ? fastBound(n, true) : n;
}

std::string orderText(const Number& n)
{
    return encodeWide(n.decimal());
}

std::span<const ScalarDef> numberOrderFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
