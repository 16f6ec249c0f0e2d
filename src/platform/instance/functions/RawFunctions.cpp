#include "FunctionTables.h"
#include "NumberStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace inst::fn {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Text of hex digits as bytes; an odd count reads as if led by a 0. ORA-01465.
std::vector<unsigned char> bytesOfHex(std::string_view hex)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2 + 1);
    std::size_t i = 0;
    if (hex.size() % 2) {
        const int v = hexValue(hex[0]);
        if (v < 0) throw oraError(1465);
        bytes.push_back(static_cast<unsigned char>(v));
        i = 1;
    }
    for (; i < hex.size(); i += 2) {
        const int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) throw oraError(1465);
        bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return bytes;
}

void hexToRaw(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    if (c.type(0) == SQLITE_BLOB) {
        c.setValue(0);
        return;
    }
    const TextArg hex = c.text(0);
    const std::vector<unsigned char> bytes = bytesOfHex(hex.view());
    c.setBlob(bytes.data(), bytes.size());
}

void rawToHex(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    if (c.type(0) != SQLITE_BLOB && c.type(0) != SQLITE_TEXT) throw oraError(932, {"BINARY", "NUMBER"});
    const TextArg text = c.text(0); // a RAW reads as its hex digits
    if (c.type(0) == SQLITE_TEXT) bytesOfHex(text.view());
    std::string& out = c.buffer();
    for (char ch : text.view())
        out += char(std::toupper(static_cast<unsigned char>(ch)));
    c.setText(out);
}

// The server's internal bytes of a value, for VSIZE and DUMP.
struct Internal
{
    int type = 0; // 1 text, 2 number, 12 date, 180 timestamp, 23 raw
    std::vector<unsigned char> bytes;
};

// NUMBER: an exponent byte and base-100 digits, negatives complemented and ended by 102.
std::vector<unsigned char> numberBytes(const Number& n)
{
    const Decimal d = n.decimal();
    if (d.isZero()) return {0x80};
    std::string digits;
    int exponent = d.exponent;
    if (exponent % 2 != 0) {
        digits += '0';
        ++exponent;
    }
    digits.append(d.digits, std::size_t(d.count));
    if (digits.size() % 2) digits += '0';
    const int base100Exponent = exponent / 2 - 1;
    std::vector<unsigned char> bytes;
    bytes.push_back(static_cast<unsigned char>(d.negative ? 62 - base100Exponent : 193 + base100Exponent));
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int pair = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
        bytes.push_back(static_cast<unsigned char>(d.negative ? 101 - pair : pair + 1));
    }
    if (d.negative && bytes.size() < 21) bytes.push_back(102);
    return bytes;
}

std::vector<unsigned char> dateBytes(double jd, bool timestamp)
{
    const DayTime dt = timestamp ? splitJulian(jd) : splitJulianToSecond(jd);
    const DateParts p = partsOf(dt);
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(p.year / 100 + 100),
                                        static_cast<unsigned char>(p.year % 100 + 100),
                                        static_cast<unsigned char>(p.month),
                                        static_cast<unsigned char>(p.day),
                                        static_cast<unsigned char>(p.hour + 1),
                                        static_cast<unsigned char>(p.minute + 1),
                                        static_cast<unsigned char>(p.second + 1)};
    const std::uint32_t nanos = std::uint32_t(dt.millis % 1000) * 1'000'000u;
    if (timestamp && nanos) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(nanos >> shift));
    }
    return bytes;
}

// How the value of argument 0 is held; Unknown-type values by their SQLite type.
enum class Held
{
    ByValue,
    AsDate,
    AsTimestamp,
};

Internal internalOf(const Call& c, Held held)
{
    Internal in;
    if (held != Held::ByValue) {
        in.type = held == Held::AsDate ? 12 : 180;
        in.bytes = dateBytes(c.date(0), held == Held::AsTimestamp);
        return in;
    }
    const bool exactDecimal = isWideValue(c.value(0));
    switch (exactDecimal ? SQLITE_FLOAT : c.type(0)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        in.type = 2;
        in.bytes = numberBytes(c.number(0));
        break;
    case SQLITE_BLOB: {
        in.type = 23;
        const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(c.value(0)));
        in.bytes.assign(data, data + sqlite3_value_bytes(c.value(0)));
        break;
    }
    default: {
        in.type = 1;
        const TextArg text = c.text(0);
        in.bytes.assign(text.view().begin(), text.view().end());
        break;
    }
    }
    return in;
}

template <Held H> void vsize(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    c.setInteger(std::int64_t(internalOf(c, H).bytes.size()));
}

// DUMP(expr [, format [, start [, length]]]): "Typ=2 Len=2: 193,2"; format 8, 10,
// 16 or 17 (characters), plus 1000 to name the character set.
template <Held H> void dump(Call& c)
{
    if (c.isNull(0)) {
        c.setText("NULL");
        return;
    }
    const std::int64_t format = c.count() > 1 && !c.isNull(1) ? c.integer(1) : 10;
    const Internal in = internalOf(c, H);
    const int base = int(format % 1000);
    if (base != 8 && base != 10 && base != 16 && base != 17)
        throw oraError(1428, {numberText(Number::of(format))});
    std::size_t first = 0, count = in.bytes.size();
    if (c.count() > 2 && !c.isNull(2)) {
        const std::int64_t start = c.integer(2);
        const std::int64_t size = std::int64_t(in.bytes.size());
        const std::int64_t from = start > 0 ? start - 1 : start < 0 ? size + start : 0;
        first = std::size_t(std::clamp<std::int64_t>(from, 0, size));
        count = in.bytes.size() - first;
    }
    if (c.count() > 3 && !c.isNull(3))
        count = std::min<std::size_t>(count, std::size_t(std::max<std::int64_t>(c.integer(3), 0)));

    std::string& out = c.buffer();
    out += "Typ=" + std::to_string(in.type) + " Len=" + std::to_string(in.bytes.size());
    if (format >= 1000 && in.type == 1) out += " CharacterSet=AL32UTF8";
    out += ": ";
    char buf[8];
    for (std::size_t i = first; i < first + count; ++i) {
        if (i > first) out += ',';
        const unsigned char b = in.bytes[i];
        if (base == 17 && b >= 0x20 && b < 0x7F)
            std::snprintf(buf, sizeof buf, "%c", b);
        else
            std::snprintf(buf, sizeof buf, base == 8 ? "%o" : base == 10 ? "%u" : "%x", unsigned(b));
        out += buf;
    }
    c.setText(out);
}

void emptyClob(Call& c)
{
    c.setEmptyClob();
}

void emptyBlob(Call& c)
{
    c.setEmptyBlob();
}

const ScalarDef kFunctions[] = {
    {"ora_hextoraw", 1, 1, scalar<hexToRaw>},
    {"ora_rawtohex", 1, 1, scalar<rawToHex>},
    {"ora_vsize", 1, 1, scalar<vsize<Held::ByValue>>},
    {"ora_vsize_date", 1, 1, scalar<vsize<Held::AsDate>>},
    {"ora_vsize_ts", 1, 1, scalar<vsize<Held::AsTimestamp>>},
    {"ora_dump", 1, 4, scalar<dump<Held::ByValue>>},
    {"ora_dump_date", 1, 4, scalar<dump<Held::AsDate>>},
    {"ora_dump_ts", 1, 4, scalar<dump<Held::AsTimestamp>>},
    {"ora_empty_clob", 0, 0, scalar<emptyClob>},
    {"ora_empty_blob", 0, 0, scalar<emptyBlob>},
};

} // namespace

std::span<const ScalarDef> rawFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
