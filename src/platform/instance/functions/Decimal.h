#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers as the server sees them: decimal digits. The instance stores doubles and
// 64-bit integers; a Decimal is the decimal value a double stands for (its
// shortest round-trip digits, at most 15 significant digits when the double
// carries binary noise), so that rounding, formatting and sums behave as on
// decimal NUMBERs.
namespace inst::fn {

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
__extension__ typedef __int128 Int128;
// false when the value has more fraction digits than `scale` or needs more than 38 digits.
bool decimalToScaled(const Decimal& d, int scale, Int128& out);
Decimal decimalFromScaled(Int128 value, int scale);

// Round half away from zero, or cut, at 10^-places (places may be negative).
void roundDecimal(Decimal& d, int places);
void truncateDecimal(Decimal& d, int places);
// Multiply by 10^n.
void shiftDecimal(Decimal& d, int n);

// The server's default text of a number: no exponent up to 40 characters, no
// trailing zeros, no leading zero before the point ("-.5").
void appendDecimalText(std::string& out, const Decimal& d);
// Scientific form "1.5E+07" with the given mantissa fraction digits (-1: as many as needed).
void appendScientific(std::string& out, const Decimal& d, int fractionDigits);

// A NUMBER as the instance stores it: an exact integer when it is one within 64
// bits, else a double.
struct Number
{
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;

    static Number of(std::int64_t v) { return {true, v, double(v)}; }
    static Number of(double v) { return {false, 0, v}; }
    double asDouble() const { return isInteger ? double(integer) : real; }
    Decimal decimal() const { return isInteger ? decimalFromInt(integer) : decimalFromDouble(real); }
};

// The Number a decimal is: an integer when it is one within 64 bits.
Number numberFromDecimal(const Decimal& d);
// The double a computation gives, as the decimal it stands for (0.3/0.1 is 3).
double asDecimal(double v);

// Blanks around, sign, digits, decimal point, exponent; nothing else.
bool parseNumberText(std::string_view text, Number& out, char decimalChar = '.');

} // namespace inst::fn
