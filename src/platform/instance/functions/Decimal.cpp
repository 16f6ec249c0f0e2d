#include "Decimal.h"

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
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        }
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

void appendDecimalText(std::string& out, const Decimal& d)
{
    if (d.isZero()) {
        out += '0';
        return;
    }
    const int length = d.exponent >= d.count ? d.exponent
                       : d.exponent > 0      ? d.count + 1
                                             : 1 - d.exponent + d.count;
    if (length > 40) {
        appendScientific(out, d, -1);
        return;
    }
    if (d.negative) out += '-';
    if (d.exponent <= 0) {
        out += '.';
        out.append(std::size_t(-d.exponent), '0');
        out.append(d.digits, d.count);
        return;
    }
    for (int i = 0; i < d.exponent; ++i)
        out += i < d.count ? d.digits[i] : '0';
    if (d.count > d.exponent) {
        out += '.';
        out.append(d.digits + d.exponent, d.count - d.exponent);
    }
}

Number numberFromDecimal(const Decimal& d)
{
    std::int64_t i = 0;
    if (decimalToInt(d, i)) return Number::of(i);
    return Number::of(decimalToDouble(d));
}

double asDecimal(double v)
{
    return std::isfinite(v) ? decimalToDouble(decimalFromDouble(v)) : v;
}

bool parseNumberText(std::string_view text, Number& out, char decimalChar)
{
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    char buf[128];
    std::string big;
    char* w = buf;
    const bool useBig = n - i + 1 > sizeof buf;
    auto put = [&](char c) {
        if (useBig)
            big += c;
        else
            *w++ = c;
    };
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (negative) put('-');
    int mantissaDigits = 0;
    bool integral = true;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        put(text[i++]);
        ++mantissaDigits;
    }
    if (i < n && text[i] == decimalChar) {
        integral = false;
        put('.');
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            put(text[i++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        integral = false;
        put('e');
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) put(text[i++]);
        int expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            put(text[i++]);
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    const char* first = useBig ? big.data() : buf;
    const char* last = useBig ? big.data() + big.size() : w;
    if (integral) {
        auto [ptr, ec] = std::from_chars(first, last, out.integer);
        if (ec == std::errc{} && ptr == last) {
            out.isInteger = true;
            out.real = double(out.integer);
            return true;
        }
    }
    out.isInteger = false;
    auto [ptr, ec] = std::from_chars(first, last, out.real);
    return ec == std::errc{} && ptr == last;
}

} // namespace inst::fn
