#include "ExpectedSymbols.h"

namespace inst::plsql {

std::string encounteredMessage(std::string_view symbol, std::string_view expected)
{
    std::string out = "PLS-00103: Encountered the symbol \"" + std::string(symbol) +
                      "\" when expecting one of the following:\n\n";
    constexpr size_t kWidth = 70;
    std::string line = "  ";
    size_t start = 0;
    while (start < expected.size()) {
        size_t end = expected.find(' ', start);
        if (end == std::string_view::npos) end = expected.size();
        // Items in angle brackets hold blanks of their own.
        if (expected[start] == '<') {
            const size_t close = expected.find('>', start);
            if (close != std::string_view::npos) end = close + 1;
        }
        const std::string_view item = expected.substr(start, end - start);
        if (line.size() > 2 && line.size() + 1 + item.size() > kWidth) {
            out += line + "\n";
            line = "  ";
        }
        line += " ";
        line += item;
        start = end + 1;
    }
    out += line;
    return out;
}

std::string symbolText(const sql::Token& t)
{
    switch (t.kind) {
    case sql::Tok::End:
        return "end-of-file";
    case sql::Tok::Bind:
        return ":" + t.text;
    default:
        return t.text;
    }
}

std::string lowerSymbol(std::string_view word)
{
    std::string s(word);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string_view expectedForSqlError(int oraCode)
{
    switch (oraCode) {
    case 936:
        return kExpectExpression;
    case 907:
        return ") , * & = - + < / > at in is mod remainder not rem <> or != or ~= >= <= <> and or like between ||";
    case 906:
        return "(";
    case 917:
        return ",";
    case 925:
        return kExpectInto;
    case 923:
        return "from into bulk";
    case 928:
        return "select with";
    case 971:
        return "set";
    case 902:
        return kExpectType;
    case 903:
    case 904:
        return kExpectIdentifier;
    case 911:
    case 900:
        return kExpectStatement;
    default:
        return kExpectSemicolon;
    }
}

} // namespace inst::plsql
