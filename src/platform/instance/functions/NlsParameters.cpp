#include "NlsParameters.h"

#include <cctype>

namespace inst::fn {
namespace {

bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

Nls withNlsParameters(const Nls& session, std::string_view p)
{
    Nls nls = session;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < p.size() && std::isspace(static_cast<unsigned char>(p[i])))
            ++i;
    };
    auto invalid = [] { return oraError(12702); };
    while (true) {
        skipBlanks();
        if (i >= p.size()) break;
        const std::size_t keyStart = i;
        while (i < p.size() && (std::isalnum(static_cast<unsigned char>(p[i])) || p[i] == '_'))
            ++i;
        const std::string_view key = p.substr(keyStart, i - keyStart);
        skipBlanks();
        if (i >= p.size() || p[i] != '=') throw invalid();
        ++i;
        skipBlanks();
        std::string_view value;
        if (i < p.size() && (p[i] == '\'' || p[i] == '"')) {
            const char quote = p[i];
            const std::size_t close = p.find(quote, i + 1);
            if (close == std::string_view::npos) throw invalid();
            value = p.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < p.size() && !std::isspace(static_cast<unsigned char>(p[i])))
                ++i;
            value = p.substr(valueStart, i - valueStart);
        }
        if (sameWord(key, "NLS_DATE_LANGUAGE") || sameWord(key, "NLS_LANGUAGE")) {
            nls.language = std::string(value);
        } else if (sameWord(key, "NLS_NUMERIC_CHARACTERS")) {
            if (value.size() != 2 || value[0] == value[1]) throw invalid();
            nls.decimalChar = value[0];
            nls.groupChar = value[1];
        } else if (sameWord(key, "NLS_CURRENCY")) {
            nls.currency = std::string(value);
        } else {
            throw invalid();
        }
    }
    return nls;
}

} // namespace inst::fn
