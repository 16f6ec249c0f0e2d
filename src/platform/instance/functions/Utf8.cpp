#include "Utf8.h"

namespace inst::fn::utf8 {
namespace {

// Latin Extended-A pairs: upper case at the even (or odd) code point of a block.
bool pairedUpperEven(char32_t c)
{
    return (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
}
bool pairedUpperOdd(char32_t c)
{
    return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
}

} // namespace

std::size_t length(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        n += !isContinuation(static_cast<unsigned char>(c));
    return n;
}

std::size_t charSize(std::string_view s, std::size_t pos)
{
    std::size_t end = pos + 1;
    while (end < s.size() && isContinuation(static_cast<unsigned char>(s[end])))
        ++end;
    return end - pos;
}

std::size_t offsetOf(std::string_view s, std::size_t charIndex)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < charIndex && pos < s.size(); ++i)
        pos += charSize(s, pos);
    return pos < s.size() ? pos : s.size();
}

char32_t decode(std::string_view s, std::size_t& pos)
{
    const unsigned char lead = static_cast<unsigned char>(s[pos]);
    const std::size_t size = charSize(s, pos);
    int expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (expected != int(size)) {
        pos += 1;
        return lead;
    }
    char32_t c = expected == 1 ? lead : lead & (0x7F >> expected);
    for (std::size_t i = 1; i < size; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    pos += size;
    return c;
}

void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t toUpper(char32_t c)
{
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0xFF) return 0x178;
    if (pairedUpperEven(c)) return c & ~char32_t(1);
    if (pairedUpperOdd(c)) return (c & 1) ? c : c - 1;
    if (c == 0x17F) return 'S';
    if ((c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

char32_t toLower(char32_t c)
{
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (pairedUpperEven(c)) return c | 1;
    if (pairedUpperOdd(c)) return (c & 1) ? c + 1 : c;
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

bool isAlnum(char32_t c)
{
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

namespace {

template <typename Map> void appendMapped(std::string& out, std::string_view s, Map map)
{
    out.reserve(out.size() + s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c < 0x80) {
            out += char(map(char32_t(c)));
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = decode(s, pos);
        const char32_t mapped = map(cp);
        if (mapped == cp)
            out.append(s.data() + start, pos - start);
        else
            append(out, mapped);
    }
}

} // namespace

void appendUpper(std::string& out, std::string_view s)
{
    appendMapped(out, s, toUpper);
}

void appendLower(std::string& out, std::string_view s)
{
    appendMapped(out, s, toLower);
}

void appendInitcap(std::string& out, std::string_view s)
{
    bool inWord = false;
    appendMapped(out, s, [&inWord](char32_t c) {
        const bool alnum = isAlnum(c);
        const char32_t mapped = !alnum ? c : inWord ? toLower(c) : toUpper(c);
        inWord = alnum;
        return mapped;
    });
}

std::size_t matchPrefixIgnoringCase(std::string_view s, std::string_view word)
{
    std::size_t ps = 0, pw = 0;
    while (pw < word.size()) {
        if (ps >= s.size()) return 0;
        if (toUpper(decode(s, ps)) != toUpper(decode(word, pw))) return 0;
    }
    return ps;
}

} // namespace inst::fn::utf8
