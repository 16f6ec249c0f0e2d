#include "FunctionTables.h"
#include "Like.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace inst::fn {
namespace {

// The longest text the padding functions build (PL/SQL's VARCHAR2 limit).
constexpr std::int64_t kMaxPadLength = 32767;

// SUBSTR: position 0 counts as 1, a negative position counts from the end; a
// length below 1 gives NULL.
template <bool Bytes> void substr(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg arg = c.text(0);
    const std::string_view s = arg.view();
    const std::int64_t position = c.integer(1);
    auto offsetOf = [&](std::int64_t index) {
        return Bytes ? std::size_t(std::min<std::int64_t>(index, std::int64_t(s.size())))
                     : utf8::offsetOf(s, std::size_t(index));
    };
    std::size_t from = 0;
    if (position < 0) {
        const std::int64_t total = Bytes ? std::int64_t(s.size()) : std::int64_t(utf8::length(s));
        if (total + position < 0) {
            c.setNull();
            return;
        }
        from = offsetOf(total + position);
    } else {
        from = offsetOf(position > 0 ? position - 1 : 0);
    }
    if (from >= s.size()) {
        c.setNull();
        return;
    }
    const std::string_view rest = s.substr(from);
    std::size_t length = rest.size(); // characters never outnumber bytes
    if (c.count() > 2) {
        const double wanted = c.real(2);
        if (wanted < 1) {
            c.setNull();
            return;
        }
        length = std::size_t(std::min<double>(double(length), wanted));
    }
    if (!Bytes) {
        c.setText(rest.substr(0, utf8::offsetOf(rest, length)));
        return;
    }
    // A character cut by the byte range becomes blanks, as on the server.
    std::string& out = c.buffer();
    out.assign(rest.substr(0, length));
    std::size_t i = 0;
    while (i < out.size() && utf8::isContinuation(static_cast<unsigned char>(out[i])))
        out[i++] = ' ';
    std::size_t lead = out.size();
    while (lead > i && utf8::isContinuation(static_cast<unsigned char>(out[lead - 1])))
        --lead;
    if (lead > i && static_cast<unsigned char>(out[lead - 1]) >= 0xC0 &&
        lead - 1 + utf8::charSize(rest, lead - 1) > out.size())
        std::fill(out.begin() + std::ptrdiff_t(lead - 1), out.end(), ' ');
    c.setText(out);
}

// INSTR(s, sub [, position [, occurrence]]): overlapping matches count; a negative
// position searches backward from that many characters before the end.
template <bool Bytes> void instr(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg sArg = c.text(0), subArg = c.text(1);
    const std::string_view s = sArg.view(), sub = subArg.view();
    const std::int64_t position = c.count() > 2 ? c.integer(2) : 1;
    const std::int64_t occurrence = c.count() > 3 ? c.integer(3) : 1;
    if (occurrence <= 0) throw oraError(1428, {numberText(Number::of(occurrence))});
    if (position == 0) {
        c.setInteger(0);
        return;
    }
    auto charIndex = [&](std::size_t byte) {
        return Bytes ? std::int64_t(byte) + 1 : std::int64_t(utf8::length(s.substr(0, byte))) + 1;
    };
    auto byteOf = [&](std::int64_t chars) {
        return Bytes ? std::size_t(std::min<std::int64_t>(chars, std::int64_t(s.size())))
                     : utf8::offsetOf(s, std::size_t(chars));
    };
    std::int64_t seen = 0;
    if (position > 0) {
        std::size_t from = byteOf(position - 1);
        if (position - 1 > std::int64_t(s.size())) {
            c.setInteger(0);
            return;
        }
        for (std::size_t at = s.find(sub, from); at != std::string_view::npos; at = s.find(sub, from)) {
            if (++seen == occurrence) {
                c.setInteger(charIndex(at));
                return;
            }
            from = at + (Bytes ? 1 : utf8::charSize(s, at));
        }
    } else {
        const std::int64_t total = Bytes ? std::int64_t(s.size()) : std::int64_t(utf8::length(s));
        const std::int64_t lastStart = total + position;
        if (lastStart < 0) {
            c.setInteger(0);
            return;
        }
        std::size_t from = byteOf(lastStart);
        for (std::size_t at = s.rfind(sub, from); at != std::string_view::npos; at = s.rfind(sub, from)) {
            if (++seen == occurrence) {
                c.setInteger(charIndex(at));
                return;
            }
            if (at == 0) break;
            from = at - 1;
            while (!Bytes && from > 0 && utf8::isContinuation(static_cast<unsigned char>(s[from])))
                --from;
        }
    }
    c.setInteger(0);
}

void length(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const TextArg s = c.text(0);
    c.setInteger(std::int64_t(utf8::length(s.view())));
}

void lengthb(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    if (c.type(0) == SQLITE_BLOB) {
        c.setInteger(sqlite3_value_bytes(c.value(0)));
        return;
    }
    const TextArg s = c.text(0);
    c.setInteger(std::int64_t(s.view().size()));
}

// LENGTH of a LOB: an empty LOB has length 0 (it is not NULL).
void lobLength(Call& c)
{
    const int type = sqlite3_value_type(c.value(0));
    if (type == SQLITE_NULL) {
        c.setNull();
    } else if (type == SQLITE_BLOB) {
        c.setInteger(sqlite3_value_bytes(c.value(0)));
    } else {
        const TextArg s = c.text(0);
        c.setInteger(std::int64_t(utf8::length(s.view())));
    }
}

template <void (*Map)(std::string&, std::string_view)> void mapCase(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const TextArg s = c.text(0);
    std::string& out = c.buffer();
    Map(out, s.view());
    c.setText(out);
}

// LPAD / RPAD: the result is exactly n characters, cut or padded with the pad text.
template <bool Left> void pad(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg sArg = c.text(0);
    const std::string_view s = sArg.view();
    const double wanted = c.real(1);
    if (!(wanted >= 1)) {
        c.setNull();
        return;
    }
    const std::size_t n = std::size_t(std::min<double>(wanted, double(kMaxPadLength)));
    const std::size_t have = utf8::length(s);
    if (have >= n) {
        c.setText(s.substr(0, utf8::offsetOf(s, n)));
        return;
    }
    const TextArg padArg = c.textOr(2, " ");
    const std::string_view padding = padArg.view();
    std::string& out = c.buffer();
    if (!Left) out += s;
    std::size_t missing = n - have;
    std::size_t at = 0;
    while (missing > 0) {
        const std::size_t size = utf8::charSize(padding, at);
        out.append(padding.substr(at, size));
        at += size;
        if (at >= padding.size()) at = 0;
        --missing;
    }
    if (Left) out += s;
    c.setText(out);
}

// Membership in a trim set: a bitmap for ASCII sets, the characters otherwise.
class CharSet
{
public:
    explicit CharSet(std::string_view set)
    {
        for (std::size_t pos = 0; pos < set.size();) {
            const char32_t ch = utf8::decode(set, pos);
            if (ch < 128)
                ascii_[ch] = true;
            else
                others_.push_back(ch);
        }
    }
    bool contains(char32_t ch) const
    {
        return ch < 128 ? ascii_[ch] : std::find(others_.begin(), others_.end(), ch) != others_.end();
    }

private:
    std::array<bool, 128> ascii_{};
    std::vector<char32_t> others_;
};

std::string_view trimmed(std::string_view s, const CharSet& set, bool leading, bool trailing)
{
    std::size_t first = 0, last = s.size();
    if (leading) {
        while (first < last) {
            std::size_t next = first;
            if (!set.contains(utf8::decode(s, next))) break;
            first = next;
        }
    }
    if (trailing) {
        while (last > first) {
            std::size_t start = last - 1;
            while (start > first && utf8::isContinuation(static_cast<unsigned char>(s[start])))
                --start;
            std::size_t next = start;
            if (!set.contains(utf8::decode(s, next))) break;
            last = start;
        }
    }
    return s.substr(first, last - first);
}

template <bool Leading, bool Trailing> void trimSet(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg s = c.text(0);
    const TextArg setArg = c.textOr(1, " ");
    const CharSet set(setArg.view());
    c.setText(trimmed(s.view(), set, Leading, Trailing));
}

bool equalsWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == y;
           });
}

// ora_trim(source [, trim_char [, 'LEADING' | 'TRAILING' | 'BOTH']]).
void trim(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg s = c.text(0);
    const TextArg chArg = c.textOr(1, " ");
    const std::string_view ch = chArg.view();
    if (utf8::length(ch) != 1) throw oraError(30001);
    bool leading = true, trailing = true;
    if (c.count() > 2) {
        const TextArg where = c.text(2);
        if (equalsWord(where.view(), "LEADING"))
            trailing = false;
        else if (equalsWord(where.view(), "TRAILING"))
            leading = false;
        else if (!equalsWord(where.view(), "BOTH"))
            throw oraError(905);
    }
    c.setText(trimmed(s.view(), CharSet(ch), leading, trailing));
}

// REPLACE: a NULL search text leaves the text as it is; a NULL replacement removes.
void replace(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const TextArg sArg = c.text(0);
    const std::string_view s = sArg.view();
    if (c.isNull(1)) {
        c.setText(s);
        return;
    }
    const TextArg fromArg = c.text(1);
    const TextArg toArg = c.textOr(2, {});
    const std::string_view from = fromArg.view(), to = toArg.view();
    std::string& out = c.buffer();
    std::size_t at = 0;
    for (std::size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, at)) {
        out.append(s.substr(at, hit - at));
        out.append(to);
        at = hit + from.size();
    }
    out.append(s.substr(at));
    c.setText(out);
}

// TRANSLATE: characters of `from` without a counterpart in `to` are removed.
void translate(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg sArg = c.text(0), fromArg = c.text(1), toArg = c.text(2);
    const std::string_view s = sArg.view(), from = fromArg.view(), to = toArg.view();
    struct Mapping
    {
        char32_t from;
        char32_t to; // U+FFFFFFFF: remove
    };
    std::vector<Mapping> map;
    std::size_t pf = 0, pt = 0;
    while (pf < from.size()) {
        const char32_t f = utf8::decode(from, pf);
        const char32_t t = pt < to.size() ? utf8::decode(to, pt) : char32_t(0xFFFFFFFF);
        if (std::none_of(map.begin(), map.end(), [f](const Mapping& m) { return m.from == f; }))
            map.push_back({f, t});
    }
    std::string& out = c.buffer();
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        const char32_t ch = utf8::decode(s, pos);
        auto it = std::find_if(map.begin(), map.end(), [ch](const Mapping& m) { return m.from == ch; });
        if (it == map.end())
            out.append(s.substr(start, pos - start));
        else if (it->to != char32_t(0xFFFFFFFF))
            utf8::append(out, it->to);
    }
    c.setText(out);
}

// CHR(n): the character whose UTF-8 bytes, read as one number, are n (as in an
// AL32UTF8 database); a number that is no such sequence is taken as a code point.
void chr(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const std::int64_t n = c.integer(0);
    if (n < 0 || n > 0xFFFFFFFFLL) throw oraError(1428, {numberText(Number::of(n))});
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if ((n >> shift) != 0 || shift == 0) bytes += char((n >> shift) & 0xFF);
    }
    bool valid = bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80;
    if (bytes.size() > 1) {
        std::size_t pos = 0;
        utf8::decode(bytes, pos);
        valid = pos == bytes.size() && utf8::charSize(bytes, 0) == bytes.size();
    }
    if (!valid) {
        bytes.clear();
        if (n > 0x10FFFF) throw oraError(1428, {numberText(Number::of(n))});
        utf8::append(bytes, char32_t(n));
    }
    c.setText(bytes);
}

// ASCII: the first character's UTF-8 bytes read as one number (the inverse of CHR).
void ascii(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const TextArg arg = c.text(0);
    const std::string_view s = arg.view();
    std::int64_t value = 0;
    const std::size_t size = utf8::charSize(s, 0);
    for (std::size_t i = 0; i < size; ++i)
        value = value * 256 + static_cast<unsigned char>(s[i]);
    c.setInteger(value);
}

// CONCAT and ||: NULL counts as empty; NULL only when every part is.
void concat(Call& c)
{
    std::string& out = c.buffer();
    for (int i = 0; i < c.count(); ++i) {
        if (!c.isNull(i)) {
            const TextArg part = c.text(i);
            out.append(part.view());
        }
    }
    c.setText(out);
}

// ora_like(value, pattern [, escape]): NULL when any part is NULL.
void like(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    char32_t escape = 0;
    if (c.count() > 2) {
        const TextArg e = c.text(2);
        if (utf8::length(e.view()) != 1) throw oraError(1425);
        std::size_t pos = 0;
        escape = utf8::decode(e.view(), pos);
    }
    const TextArg value = c.text(0), pattern = c.text(1);
    c.setInteger(likeMatch(value.view(), pattern.view(), escape) ? 1 : 0);
}

const ScalarDef kFunctions[] = {
    {"ora_substr", 2, 3, scalar<substr<false>>},
    {"ora_substrb", 2, 3, scalar<substr<true>>},
    {"ora_instr", 2, 4, scalar<instr<false>>},
    {"ora_instrb", 2, 4, scalar<instr<true>>},
    {"ora_length", 1, 1, scalar<length>},
    {"ora_lengthb", 1, 1, scalar<lengthb>},
    {"ora_length_lob", 1, 1, scalar<lobLength>},
    {"ora_upper", 1, 1, scalar<mapCase<utf8::appendUpper>>},
    {"ora_lower", 1, 1, scalar<mapCase<utf8::appendLower>>},
    {"ora_initcap", 1, 1, scalar<mapCase<utf8::appendInitcap>>},
    {"ora_lpad", 2, 3, scalar<pad<true>>},
    {"ora_rpad", 2, 3, scalar<pad<false>>},
    {"ora_trim", 1, 3, scalar<trim>},
    {"ora_ltrim", 1, 2, scalar<trimSet<true, false>>},
    {"ora_rtrim", 1, 2, scalar<trimSet<false, true>>},
    {"ora_replace", 2, 3, scalar<replace>},
    {"ora_translate", 3, 3, scalar<translate>},
    {"ora_chr", 1, 1, scalar<chr>},
    {"ora_ascii", 1, 1, scalar<ascii>},
    {"ora_concat", 1, -1, scalar<concat>},
    {"ora_like", 2, 3, scalar<like>},
};

} // namespace

std::span<const ScalarDef> stringFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
