#include "Like.h"

#include "OraError.h"
#include "Utf8.h"

namespace inst::fn {
namespace {

struct PatternChar
{
    char32_t ch;
    bool wildcard; // an unescaped % or _
    std::size_t next;
};

PatternChar readPattern(std::string_view pattern, std::size_t p, char32_t escape)
{
    std::size_t next = p;
    const char32_t ch = utf8::decode(pattern, next);
    if (escape && ch == escape) {
        if (next >= pattern.size()) throw oraError(1424);
        const char32_t escaped = utf8::decode(pattern, next);
        if (escaped != '%' && escaped != '_' && escaped != escape) throw oraError(1424);
        return {escaped, false, next};
    }
    return {ch, ch == '%' || ch == '_', next};
}

} // namespace

bool likeMatch(std::string_view value, std::string_view pattern, char32_t escape)
{
    if (!escape) {
        // 'x', 'x%', '%x' and '%x%' are plain comparisons and searches.
        const bool leading = !pattern.empty() && pattern.front() == '%';
        std::string_view inner = pattern.substr(leading ? 1 : 0);
        const bool trailing = !inner.empty() && inner.back() == '%';
        if (trailing) inner.remove_suffix(1);
        if (inner.find_first_of("%_") == std::string_view::npos) {
            if (leading && trailing) return value.find(inner) != std::string_view::npos;
            if (leading) return value.ends_with(inner);
            if (trailing) return value.starts_with(inner);
            return value == inner;
        }
    }
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t v = 0, p = 0;
    std::size_t starPattern = kNone, starValue = 0;
    while (v < value.size()) {
        if (p < pattern.size()) {
            const PatternChar pc = readPattern(pattern, p, escape);
            if (pc.wildcard && pc.ch == '%') {
                starPattern = p = pc.next;
                starValue = v;
                continue;
            }
            std::size_t vNext = v;
            const char32_t vc = utf8::decode(value, vNext);
            if ((pc.wildcard && pc.ch == '_') || pc.ch == vc) {
                v = vNext;
                p = pc.next;
                continue;
            }
        }
        if (starPattern == kNone) return false;
        // Let the last % take one more character and try again from there.
        starValue += utf8::charSize(value, starValue);
        v = starValue;
        p = starPattern;
    }
    while (p < pattern.size()) {
        const PatternChar pc = readPattern(pattern, p, escape);
        if (!(pc.wildcard && pc.ch == '%')) return false;
        p = pc.next;
    }
    return true;
}

} // namespace inst::fn
