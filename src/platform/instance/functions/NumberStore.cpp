#include "NumberStore.h"

#include "OraError.h"

#include <cmath>

namespace inst::fn {
namespace {

constexpr char kNegative = '\x1e';
constexpr char kPositive = '\x1f';
constexpr char kNegativeEnd = '~'; // after the complemented digits: a shorter negative sorts higher
constexpr int kLargestExponent = 126; // NUMBER holds less than 10^126
// The exponent of a number below 1 in magnitude: a mark that sorts below the
// digits of the exponents 0 and above (positive numbers) or above their codes
// (negative ones), then three digits.
constexpr char kSmallPositive = '/';
constexpr char kSmallNegative = ':';

void appendThreeDigits(std::string& out, int value)
{
    out += char('0' + value / 100);
    out += char('0' + value / 10 % 10);
    out += char('0' + value % 10);
}

// The exponent in an order that makes the whole text sort by value: a larger
// exponent sorts higher for positive numbers and lower for negative ones.
void appendExponent(std::string& out, int exponent, bool negative)
{
    if (exponent >= 0) return appendThreeDigits(out, negative ? 999 - exponent : exponent);
    out += negative ? kSmallNegative : kSmallPositive;
    appendThreeDigits(out, negative ? -exponent : exponent + 999);
}

int threeDigits(std::string_view text)
{
    return (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

void checkRange(const Number& n)
{
    if (n.isWide ? n.wide.exponent > kLargestExponent : !(std::fabs(n.real) < 1e126)) throw oraError(1426);
}

// A double that is not in its form (an integer, or of more than 15 digits) put into it.
Number inForm(const Number& n)
{
    if (n.isInteger || n.isWide) return n;
    if (n.real == std::trunc(n.real) && std::fabs(n.real) < 9.2e18) return Number::of(std::int64_t(n.real));
    if (std::fabs(n.real) >= 9.2e18) return numberFromDecimal(decimalFromDouble(n.real));
    return n;
}

} // namespace

std::string encodeWide(const Decimal& d)
{
    std::string out;
    out.reserve(std::size_t(d.count) + 6);
    out += d.negative ? kNegative : kPositive;
    if (d.isZero()) return out; // between the negative and the positive ones
    appendExponent(out, d.exponent, d.negative);
    for (int i = 0; i < d.count; ++i)
        out += d.negative ? char('9' - (d.digits[i] - '0')) : d.digits[i];
    if (d.negative) out += kNegativeEnd;
    return out;
}

bool decodeWide(std::string_view text, Decimal& out)
{
    if (text.size() < 5 || (text[0] != kNegative && text[0] != kPositive)) return false;
    out = Decimal{};
    out.negative = text[0] == kNegative;
    std::size_t digitsAt = 4;
    if (text[1] == kSmallPositive || text[1] == kSmallNegative) {
        const int code = threeDigits(text.substr(2));
        out.exponent = out.negative ? -code : code - 999;
        digitsAt = 5;
    } else {
        const int code = threeDigits(text.substr(1));
        out.exponent = out.negative ? 999 - code : code;
    }
    const std::size_t end = out.negative ? text.size() - 1 : text.size();
    for (std::size_t i = digitsAt; i < end && out.count < Decimal::kMaxDigits; ++i)
        out.digits[out.count++] = out.negative ? char('9' - (text[i] - '0')) : text[i];
    return out.count > 0;
}

bool isWideValue(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_bytes(value) < 5) return false;
    const char first = *reinterpret_cast<const char*>(sqlite3_value_text(value));
    return first == kNegative || first == kPositive;
}

void resultNumber(sqlite3_context* context, const Number& given)
{
    if (given.isInteger) return sqlite3_result_int64(context, given.integer);
    checkRange(given);
    const Number n = inForm(given);
    if (n.isInteger) return sqlite3_result_int64(context, n.integer);
    if (!n.isWide) return sqlite3_result_double(context, n.real);
    const std::string text = encodeWide(n.wide);
    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void bindNumber(sqlite3_stmt* statement, int index, const Number& given)
{
    const Number n = inForm(given);
    if (n.isInteger) {
        sqlite3_bind_int64(statement, index, n.integer);
    } else if (n.isWide) {
        const std::string text = encodeWide(n.wide);
        sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_double(statement, index, n.real);
    }
}

std::string numberLiteralSql(const Number& n)
{
    if (n.isInteger) return std::to_string(n.integer);
    std::string text;
    appendDecimalText(text, n.decimal());
    // SQLite's reading of a decimal fraction can miss the nearest double; the
    // library's own does not (a constant call, evaluated once per statement).
    if (!n.isWide) return "ora_number_literal('" + text + "')";
    return "'" + encodeWide(n.wide) + "'"; // holds no quote

}

} // namespace inst::fn
