#include "Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace inst::fn {
namespace {

constexpr int kNoisyDigits = 15;

void stripTrailingZeros(Decimal& d)
{
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0) {
        d.negative = false;
        d.exponent = 0;
    }
}

// Reads "d.ddde+xx" as written by std::to_chars in scientific form.
void readScientific(Decimal& d, const char* first, const char* last)
{
    d.count = 0;
    const char* p = first;
    for (; p < last && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < Decimal::kMaxDigits) d.digits[d.count++] = *p;
    }
    int exp = 0;
    if (p < last) std::from_chars(p + 1 + (p[1] == '+'), last, exp);
    d.exponent = exp + 1;
    stripTrailingZeros(d);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

char Decimal::digitAt(int power) const
{
    const int i = exponent - 1 - power;
    return i >= 0 && i < count ? digits[i] : '0';
}

Decimal decimalFromInt(std::int64_t value)
{
    Decimal d;
    if (value == 0) return d;
    d.negative = value < 0;
    const std::uint64_t magnitude = d.negative ? ~std::uint64_t(value) + 1 : std::uint64_t(value);
    auto [end, ec] = std::to_chars(d.digits, d.digits + Decimal::kMaxDigits, magnitude);
    d.count = int(end - d.digits);
    d.exponent = d.count;
    stripTrailingZeros(d);
    return d;
}

Decimal decimalFromDouble(double value)
{
    if (value == 0 || !std::isfinite(value)) return Decimal{};
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18) return decimalFromInt(std::int64_t(value));
    Decimal d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    readScientific(d, buf, res.ptr);
    if (d.count > kNoisyDigits) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kNoisyDigits - 1);
        readScientific(d, buf, res.ptr);
    }
    d.negative = value < 0 && d.count > 0;
    return d;
}

double decimalToDouble(const Decimal& d)
{
    if (d.isZero()) return 0;
    char buf[Decimal::kMaxDigits + 16];
    char* p = buf;
    if (d.negative) *p++ = '-';
    std::memcpy(p, d.digits, d.count);
    p += d.count;
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, d.exponent - d.count).ptr;
    double out = 0;
    std::from_chars(buf, p, out);
    return out;
}

bool decimalToInt(const Decimal& d, std::int64_t& out)
{
    if (d.fractionDigits() > 0 || d.exponent > 19) return false;
    std::uint64_t magnitude = 0;
    for (int power = d.exponent - 1; power >= 0; --power) {
        const unsigned digit = unsigned(d.digitAt(power) - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    const std::uint64_t limit = d.negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    if (magnitude > limit) return false;
    out = d.negative ? std::int64_t(~magnitude + 1) : std::int64_t(magnitude);
    return true;
}

bool decimalToScaled(const Decimal& d, int scale, Int128& out)
{
    if (d.fractionDigits() > scale || d.exponent + scale > 38) return false;
    Int128 v = 0;
    for (int power = d.exponent - 1; power >= -scale; --power)
        v = v * 10 + (d.digitAt(power) - '0');
    out = d.negative ? -v : v;
    return true;
}

Decimal decimalFromScaled(Int128 value, int scale)
{
    Decimal d;
    if (value == 0) return d;
    d.negative = value < 0;
    unsigned __int128 magnitude = d.negative ? -static_cast<unsigned __int128>(value) : value;
    char reversed[Decimal::kMaxDigits];
    int n = 0;
    while (magnitude > 0 && n < Decimal::kMaxDigits) {
        reversed[n++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    }
    for (int i = 0; i < n; ++i)
        d.digits[i] = reversed[n - 1 - i];
    d.count = n;
    d.exponent = n - scale;
    stripTrailingZeros(d);
    return d;
}

void roundDecimal(Decimal& d, int places)
{
    const int keep = d.exponent + places;
    if (d.isZero() || keep >= d.count) return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) addUnitInLastPlace(d);
    stripTrailingZeros(d);
}

void addUnitInLastPlace(Decimal& d)
{
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9')
        d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits[0] = '1';
        d.count = 1;
        ++d.exponent;
    }
    stripTrailingZeros(d);
}

void truncateDecimal(Decimal& d, int places)
{
    const int keep = d.exponent + places;
    if (d.isZero() || keep >= d.count) return;
    d.count = keep < 0 ? 0 : keep;
    stripTrailingZeros(d);
}

Decimal cutTowardInfinity(const Decimal& d, int places, bool up)
{
    Decimal cut = d;
    truncateDecimal(cut, places);
    if (compareDecimals(cut, d) == 0 || d.negative == up) return cut;
    // Something was cut from a value that must move away from zero.
    if (cut.isZero()) {
        cut.negative = d.negative;
        cut.digits[0] = '1';
        cut.count = 1;
        cut.exponent = 1 - places;
        return cut;
    }
    while (cut.count < cut.exponent + places)
        cut.digits[cut.count++] = '0';
    addUnitInLastPlace(cut);
    return cut;
}

void shiftDecimal(Decimal& d, int n)
{
    if (!d.isZero()) d.exponent += n;
}

void appendScientific(std::string& out, const Decimal& d, int fractionDigits)
{
    if (d.negative) out += '-';
    out += d.isZero() ? '0' : d.digits[0];
    const int shown = fractionDigits < 0 ? (d.count > 1 ? d.count - 1 : 1) : fractionDigits;
    if (shown > 0) {
        out += '.';
        for (int i = 1; i <= shown; ++i)
            out += i < d.count ? d.digits[i] : '0';
    }
    const int exp = d.isZero() ? 0 : d.exponent - 1;
    out += 'E';
    out += exp < 0 ? '-' : '+';
    const int magnitude = exp < 0 ? -exp : exp;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
}

void appendDecimalText(std::string& out, const Decimal& d, char decimalChar)
{
    if (d.isZero()) {
        out += '0';
        return;
    }
    const int length = d.exponent >= d.count ? d.exponent
                       : d.exponent > 0      ? d.count + 1
                                             : 1 - d.exponent + d.count;
    if (length > 64) {
        appendScientific(out, d, -1);
        return;
    }
    if (d.negative) out += '-';
    if (d.exponent <= 0) {
        out += decimalChar;
        out.append(std::size_t(-d.exponent), '0');
        out.append(d.digits, d.count);
        return;
    }
    for (int i = 0; i < d.exponent; ++i)
        out += i < d.count ? d.digits[i] : '0';
    if (d.count > d.exponent) {
        out += decimalChar;
        out.append(d.digits + d.exponent, d.count - d.exponent);
    }
}

namespace {

Number exactNumber(const Decimal& d)
{
    Number n;
    n.isWide = true;
    n.wide = d;
    n.real = decimalToDouble(d);
    return n;
}

constexpr int kSmallestExponent = -129; // NUMBER holds nothing nearer to zero than 10^-130

} // namespace

void roundSignificant(Decimal& d, int digits)
{
    roundDecimal(d, digits - d.exponent);
}

void roundToNumber(Decimal& d)
{
    roundSignificant(d, numberDigitsAt(d.exponent));
}

int compareDecimals(const Decimal& a, const Decimal& b)
{
    const int signA = a.isZero() ? 0 : a.negative ? -1 : 1;
    const int signB = b.isZero() ? 0 : b.negative ? -1 : 1;
    if (signA != signB) return signA < signB ? -1 : 1;
    if (signA == 0) return 0;
    int magnitude = 0;
    if (a.exponent != b.exponent) {
        magnitude = a.exponent < b.exponent ? -1 : 1;
    } else {
        for (int i = 0; i < std::max(a.count, b.count) && magnitude == 0; ++i) {
            const char da = i < a.count ? a.digits[i] : '0', db = i < b.count ? b.digits[i] : '0';
            if (da != db) magnitude = da < db ? -1 : 1;
        }
    }
    return signA * magnitude;
}

Number numberFromDecimal(Decimal d)
{
    std::int64_t i = 0;
    if (decimalToInt(d, i)) return Number::of(i);
    roundToNumber(d);
    if (d.exponent < kSmallestExponent) return Number::of(std::int64_t(0));
    if (decimalToInt(d, i)) return Number::of(i);
    // A fraction of at most 15 digits lies below 10^15: the double form.
    if (d.count <= kDoubleDigits && d.fractionDigits() > 0) return Number::of(decimalToDouble(d));
    return exactNumber(d);
}

bool numberToScaled(const Number& n, int scale, Int128& out)
{
    if (n.isInteger && scale >= 0 && scale <= 18) {
        static constexpr std::int64_t kPowers[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000};
        out = Int128(n.integer) * kPowers[scale];
        return true;
    }
    return decimalToScaled(n.decimal(), scale, out);
}

Number numberFromScaled(Int128 value, int scale)
{
    if (scale == 0 && value >= Int128(INT64_MIN) && value <= Int128(INT64_MAX)) return Number::of(std::int64_t(value));
    return numberFromDecimal(decimalFromScaled(value, scale));
}

bool parseNumberText(std::string_view text, Number& out, char decimalChar)
{
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    Decimal d;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }
    // Digits are kept from the first significant one; the position of the
    // decimal point gives the exponent.
    int mantissaDigits = 0;
    int pointShift = 0; // digits before the point, counted from the first significant one
    bool seenPoint = false;
    char firstDropped = 0; // beyond the digits a Decimal holds: decides the rounding
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == decimalChar && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++mantissaDigits;
        if (c == '0' && d.count == 0) {
            if (seenPoint) --pointShift;
            continue;
        }
        if (d.count < Decimal::kMaxDigits)
            d.digits[d.count++] = c;
        else if (firstDropped == 0)
            firstDropped = c;
        if (!seenPoint) ++pointShift;
    }
    if (mantissaDigits == 0) return false;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        int expDigits = 0;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits)
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        if (expDigits == 0) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return false;
    if (!d.isZero()) d.exponent = int(std::clamp<long>(pointShift + exponent, -100000, 100000));
    // The digit after the ones kept rounds only when all of them stay (a value
    // of 39 digits rounds at the last digit kept).
    if (firstDropped >= '5' && numberDigitsAt(d.exponent) == Decimal::kMaxDigits) addUnitInLastPlace(d);
    stripTrailingZeros(d);
    out = numberFromDecimal(d);
    return true;
}

} // namespace inst::fn
