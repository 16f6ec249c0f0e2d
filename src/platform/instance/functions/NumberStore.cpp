#include "NumberStore.h"

#include "OraError.h"

#include <cmath>

namespace inst::fn {
namespace {

constexpr char kNegative = '\x1e';
constexpr char kPositive = '\x1f';
constexpr char kNegativeEnd = '~'; // after the complemented digits: a shorter negative sorts higher
constexpr int kLargestExponent = 126; // NUMBER holds less than 10^126

void appendExponent(std::string& out, int exponent)
{
    out += char('0' + exponent / 100);
    out += char('0' + exponent / 10 % 10);
    out += char('0' + exponent % 10);
}

void checkRange(const Number& n)
{
    if (n.isWide ? n.wide.exponent > kLargestExponent : !(std::fabs(n.real) < 1e126)) throw oraError(1426);
}

// A double that is not in its form (an integer, or beyond 2^63) put into it.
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
    out.reserve(std::size_t(d.count) + 5);
    out += d.negative ? kNegative : kPositive;
    appendExponent(out, d.negative ? 999 - d.exponent : d.exponent);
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
    const int exponent = (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    out.exponent = out.negative ? 999 - exponent : exponent;
    const std::size_t end = out.negative ? text.size() - 1 : text.size();
    for (std::size_t i = 4; i < end && out.count < Decimal::kMaxDigits; ++i)
        out.digits[out.count++] = out.negative ? char('9' - (text[i] - '0')) : text[i];
    return true;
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
