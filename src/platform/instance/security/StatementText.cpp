#include "StatementText.h"

#include <cctype>

namespace inst {

namespace {

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The word starting at `at`, compared without regard to case.
bool wordAt(std::string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    const size_t end = at + word.size();
    return end == text.size() || !isWordChar(text[end]);
}

size_t skipBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// The end of the password that starts at `at`: a quoted name, a literal (after
// VALUES), or a run of characters up to a blank, quote, parenthesis or ";".
size_t passwordEnd(std::string_view text, size_t at)
{
    if (at >= text.size()) return at;
    const char open = text[at];
    if (open == '"' || open == '\'') {
        // Inside a literal a quote is doubled; both forms end at the next lone quote.
        size_t i = at + 1;
        while (i < text.size() && text[i] != open)
            ++i;
        return i < text.size() ? i + 1 : i;
    }
    size_t i = at;
    while (i < text.size() && !isBlank(text[i]) && text[i] != '\'' && text[i] != '"' && text[i] != ';' &&
           text[i] != '(' && text[i] != ')')
        ++i;
    return i;
}

} // namespace

std::string shownStatementText(std::string_view text)
{
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((i > 0 && isWordChar(text[i - 1])) || !wordAt(text, i, "IDENTIFIED")) continue;
        size_t at = skipBlanks(text, i + 10);
        if (at == i + 10 || !wordAt(text, at, "BY")) continue;
        const size_t afterBy = at + 2;
        at = skipBlanks(text, afterBy);
        if (at == afterBy) continue;
        if (wordAt(text, at, "VALUES")) at = skipBlanks(text, at + 6);
        const size_t end = passwordEnd(text, at);
        if (end == at) continue;
        out.append(text.substr(copied, at - copied));
        out += '*';
        copied = end;
        i = end - 1;
    }
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

} // namespace inst
