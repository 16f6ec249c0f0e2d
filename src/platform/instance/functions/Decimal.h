#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers as the server sees them: decimal digits, at most 20 base-100 digits
// (40 decimal digits, or 39 when the decimal point splits a pair). A NUMBER is
// kept in one of three forms, each value in exactly one (so that equal values
// are equal in storage, and SQLite tests equality and groups them natively):
// - an integer within 64 bits;
// - a double for any other value of at most 15 significant digits: the double
//   nearest to it, which its shortest round-trip digits give back exactly (a
//   Decimal is that value);
// - an exact decimal for every other value (in SQLite a TEXT that sorts in
//   numeric order among exact decimals and above every other number, see
//   NumberStore.h).
namespace inst::fn {

__extension__ typedef __int128 Int128;

struct Decimal
{
    static constexpr int kMaxDigits = 40;

    bool negative = false;
    int count = 0;    // significant digits; 0 for zero
    int exponent = 0; // value = 0.d1d2...dn * 10^exponent
    char digits[kMaxDigits] = {};

    bool isZero() const { return count == 0; }
    // Digits left of the decimal point (0 when |value| < 1).
    int integerDigits() const { return exponent > 0 ? exponent : 0; }
    // Digits right of the decimal point.
    int fractionDigits() const { return count > exponent ? count - exponent : 0; }
    // The digit at a power of ten (0 for 10^0, -1 for 10^-1); '0' outside the digits.
    char digitAt(int power) const;
};

Decimal decimalFromInt(std::int64_t value);
Decimal decimalFromDouble(double value);
double decimalToDouble(const Decimal& d);
// The value as int64 when it is an integer within range.
bool decimalToInt(const Decimal& d, std::int64_t& out);

// Exact decimal arithmetic on scaled integers: the value times 10^scale.
// false when the value has more fraction digits than `scale` or needs more than 38 digits.
bool decimalToScaled(const Decimal& d, int scale, Int128& out);
Decimal decimalFromScaled(Int128 value, int scale);

// Round half away from zero, or cut, at 10^-places (places may be negative).
void roundDecimal(Decimal& d, int places);
void truncateDecimal(Decimal& d, int places);
// Cut at 10^-places toward +infinity (`up`) or -infinity: CEIL and FLOOR at a place.
Decimal cutTowardInfinity(const Decimal& d, int places, bool up);
// Away from zero by one unit of the last digit.
void addUnitInLastPlace(Decimal& d);
// Multiply by 10^n.
void shiftDecimal(Decimal& d, int n);

// The server's default text of a number (its TM9 model): no exponent up to 64
// characters, no trailing zeros, no leading zero before the point ("-.5").
void appendDecimalText(std::string& out, const Decimal& d, char decimalChar = '.');
// Scientific form "1.5E+07" with the given mantissa fraction digits (-1: as many as needed).
void appendScientific(std::string& out, const Decimal& d, int fractionDigits);

// Significant digits a double form holds.
inline constexpr int kDoubleDigits = 15;

// The significant digits a NUMBER keeps of a value with this exponent: 20
// base-100 digits, one of them a leading zero when the exponent is odd.
inline int numberDigitsAt(int exponent)
{
    return (exponent & 1) == 0 ? 40 : 39;
}

// A NUMBER in one of its three forms (see above).
struct Number
{
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;     // of an exact decimal: the nearest double
    bool isWide = false; // neither integer nor double form: exactly `wide`
    Decimal wide;

    static Number of(std::int64_t v)
    {
        Number n;
        n.isInteger = true;
        n.integer = v;
        n.real = double(v);
        return n;
    }
    static Number of(double v)
    {
        Number n;
        n.real = v;
        return n;
    }
    double asDouble() const { return isInteger ? double(integer) : real; }
    Decimal decimal() const { return isInteger ? decimalFromInt(integer) : isWide ? wide : decimalFromDouble(real); }
};

// The Number a decimal is, in its one form: rounded (half away from zero) to
// the digits a NUMBER keeps; below 10^-130 it is zero.
Number numberFromDecimal(Decimal d);
// The value times 10^scale when that is an integer of at most 38 digits.
bool numberToScaled(const Number& n, int scale, Int128& out);
// The Number a scaled integer stands for (value * 10^-scale).
Number numberFromScaled(Int128 value, int scale);
// Significant digits of a decimal; the digits after them are rounded away.
void roundSignificant(Decimal& d, int digits);
// Rounded to the digits a NUMBER keeps.
void roundToNumber(Decimal& d);
int compareDecimals(const Decimal& a, const Decimal& b);

// Blanks around, sign, digits, decimal point, exponent; nothing else. The value
// is read exactly, then rounded to the digits a NUMBER keeps and takes its form.
bool parseNumberText(std::string_view text, Number& out, char decimalChar = '.');

} // namespace inst::fn
