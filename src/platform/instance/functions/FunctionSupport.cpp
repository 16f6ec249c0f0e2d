/*
 * Reads SQLite argument values as text, numbers or dates for SQL functions, and writes their
 * results back to the SQLite context. Text may be an exact decimal in its stored form, so the text
 * and number readers try decodeWide before taking it as plain characters. Empty text counts as
 * NULL both when Call tests an argument and when it sets a result. Values that cannot be converted
 * leave through a thrown oraError.
 */
#include "FunctionSupport.h"

#include "NumberStore.h"

#include <cmath>

namespace inst::fn {
namespace {

constexpr double kNumberLimit = 1e126; // NUMBER holds less than 10^126

void appendHex(std::string& out, const unsigned char* data, int size)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.reserve(out.size() + std::size_t(size) * 2);
    for (int i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
}

} // namespace

std::string numberText(const Number& n, char decimalChar)
{
    std::string out;
    // Infinities and NaN have no decimal digits, so they are named before decimal() is asked for
    // any.
    if (!n.isInteger && !std::isfinite(n.real)) {
        out = std::isnan(n.real) ? "Nan" : n.real > 0 ? "Inf" : "-Inf";
        return out;
    }
    appendDecimalText(out, n.decimal(), decimalChar);
    return out;
}

TextArg::TextArg(TextArg&& other) noexcept
    : view_(other.view_), converted_(std::move(other.converted_)), owned_(other.owned_)
{
    // A short string can keep its characters inside the object, so a view of the old one would
    // dangle; an unowned view points into SQLite's value and stays as copied.
    if (owned_) view_ = converted_;
}

TextArg::TextArg(sqlite3_value* value, char decimalChar)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        converted_ = numberText(Number::of(std::int64_t(sqlite3_value_int64(value))));
        view_ = converted_;
        owned_ = true;
        break;
    case SQLITE_FLOAT:
        converted_ = numberText(Number::of(sqlite3_value_double(value)), decimalChar);
        view_ = converted_;
        owned_ = true;
        break;
    case SQLITE_TEXT: {
        // The text is fetched before its length because fetching may convert the encoding and so
        // change the byte count.
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        if (bytes > 0) view_ = std::string_view(text, std::size_t(bytes));
        Decimal wide;
        // A stored exact decimal is replaced by its readable digits, so functions never see the
        // sortable encoding.
        if (decodeWide(view_, wide)) {
            appendDecimalText(converted_, wide, decimalChar);
            view_ = converted_;
            owned_ = true;
        }
        break;
    }
    case SQLITE_BLOB: {
        const int bytes = sqlite3_value_bytes(value);
        appendHex(converted_, static_cast<const unsigned char*>(sqlite3_value_blob(value)), bytes);
        if (!converted_.empty()) {
            view_ = converted_;
            owned_ = true;
        }
        break;
    }
    default:
        break;
    }
}

Number checkedNumber(double v)
{
    // The negated test also rejects NaN, which fails every comparison.
    if (!(std::fabs(v) < kNumberLimit)) throw oraError(1426);
    // The bound lies just below 2^63 (about 9.22e18), which keeps the cast defined: 3.0 becomes
    // integer 3, while 2.5 and 1e19 go through Decimal.
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18) return Number::of(std::int64_t(v));
    return numberFromDecimal(decimalFromDouble(v));
}

Number numberOf(sqlite3_value* value, char decimalChar)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Number::of(std::int64_t(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return Number::of(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                    std::size_t(sqlite3_value_bytes(value)));
        Decimal wide;
        if (decodeWide(text, wide)) return numberFromDecimal(wide);
        Number n;
        if (!parseNumberText(text, n, decimalChar)) throw oraError(1722);
        return n;
    }
    case SQLITE_BLOB:
        throw oraError(932, {"NUMBER", "BINARY"});
    default:
        // NULL reads as zero without an error, so callers must detect it beforehand.
        return Number{};
    }
}

int Call::type(int i) const
{
    const int t = sqlite3_value_type(argv_[i]);
    // Only text is tested for length; a blob of zero bytes keeps its type.
    if (t == SQLITE_TEXT && sqlite3_value_bytes(argv_[i]) == 0) return SQLITE_NULL;
    return t;
}

bool Call::anyNull() const
{
    for (int i = 0; i < argc_; ++i) {
        if (isNull(i)) return true;
    }
    return false;
}

Number Call::number(int i) const
{
    return numberOf(argv_[i], decimalChar());
}

std::int64_t Call::integer(int i) const
{
    const Number n = number(i);
    if (n.isInteger) return n.integer;
    // Fractions are cut toward zero: 2.7 gives 2 and -2.7 gives -2.
    const double t = std::trunc(n.real);
    if (!(std::fabs(t) < 9.2e18)) throw oraError(1426);
    return std::int64_t(t);
}

// Numeric arguments are already in the internal date form and pass unchanged; text is parsed with
// the session's date format.
double Call::date(int i) const
{
    switch (sqlite3_value_type(argv_[i])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(argv_[i]);
    case SQLITE_TEXT: {
        const TextArg text(argv_[i]);
        const Nls& n = nls();
        return parseDateText(text.view(), dateModel(n.dateFormat), n, today(), false);
    }
    case SQLITE_BLOB:
        throw oraError(932, {"DATE", "BINARY"});
    default:
        return 0;
    }
}

const DateModel& Call::dateModel(std::string_view format) const
{
    return state().dateModels.get(format);
}

const NumberModel& Call::numberModel(std::string_view format) const
{
    return state().numberModels.get(format);
}

DateParts Call::today() const
{
    return partsFromJulian(session().sysdate());
}

std::string& Call::buffer() const
{
    // The string belongs to the shared state, so a second call wipes what was built after the
    // first.
    std::string& b = state().buffer;
    b.clear();
    return b;
}

void Call::setText(std::string_view text)
{
    if (text.empty())
        sqlite3_result_null(context_);
    else
        sqlite3_result_text64(context_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Call::setNumber(const Number& n)
{
    resultNumber(context_, n);
}

void Call::setNumber(double v)
{
    // Out-of-range results raise 1426 here instead of reaching SQLite.
    resultNumber(context_, checkedNumber(v));
}

void Call::setBlob(const void* data, std::size_t size)
{
    sqlite3_result_blob64(context_, data, size, SQLITE_TRANSIENT);
}

} // namespace inst::fn
