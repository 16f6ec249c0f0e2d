#include "Lexer.h"

#include "OraError.h"

#include <QString>

namespace inst::sql {

namespace {

// The longest name the server accepts, in bytes.
constexpr size_t kMaxIdentifier = 128;

bool isIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isIdentPart(unsigned char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char closingQuote(char open)
{
    switch (open) {
    case '[':
        return ']';
    case '{':
        return '}';
    case '(':
        return ')';
    case '<':
        return '>';
    default:
        return open;
    }
}

class Lexer
{
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        bool space = false;
        while (true) {
            space = skipBlanks() || space;
            if (i_ >= s_.size()) break;
            Token t = next();
            t.spaceBefore = space;
            space = false;
            out.push_back(std::move(t));
        }
        Token end;
        end.offset = int(s_.size());
        end.spaceBefore = true;
        out.push_back(end);
        return out;
    }

private:
    bool skipBlanks()
    {
        bool skipped = false;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++i_;
            } else if (c == '-' && peek(1) == '-') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
            } else if (c == '/' && peek(1) == '*') {
                const size_t end = s_.find("*/", i_ + 2);
                i_ = end == std::string_view::npos ? s_.size() : end + 2;
            } else {
                break;
            }
            skipped = true;
        }
        return skipped;
    }

    char peek(size_t n) const { return i_ + n < s_.size() ? s_[i_ + n] : '\0'; }

    Token make(Tok kind, std::string text, size_t start)
    {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        t.offset = int(start);
        t.length = int(i_ - start);
        return t;
    }

    Token next()
    {
        const size_t start = i_;
        const char c = s_[i_];
        const unsigned char uc = static_cast<unsigned char>(c);

        if ((c == 'q' || c == 'Q') && peek(1) == '\'') return quoteLiteral(start, 1);
        if ((c == 'n' || c == 'N') && (peek(1) == 'q' || peek(1) == 'Q') && peek(2) == '\'')
            return quoteLiteral(start, 2);
        if ((c == 'n' || c == 'N') && peek(1) == '\'') {
            ++i_;
            return stringLiteral(start);
        }
        if (isIdentStart(uc)) {
            while (i_ < s_.size() && isIdentPart(static_cast<unsigned char>(s_[i_])))
                ++i_;
            if (i_ - start > kMaxIdentifier) throw oraError(972, {}, int(start));
            return make(Tok::Ident, upperIdent(s_.substr(start, i_ - start)), start);
        }
        if (isDigit(c) || (c == '.' && isDigit(peek(1)))) return number(start);
        if (c == '\'') return stringLiteral(start);
        if (c == '"') {
            const size_t end = s_.find('"', i_ + 1);
            if (end == std::string_view::npos) throw oraError(1740, {}, int(start));
            if (end == i_ + 1) throw oraError(1741, {}, int(start));
            if (end - i_ - 1 > kMaxIdentifier) throw oraError(972, {}, int(start));
            i_ = end + 1;
            return make(Tok::QuotedIdent, std::string(s_.substr(start + 1, end - start - 1)), start);
        }
        if (c == ':' && (isIdentStart(static_cast<unsigned char>(peek(1))) || isDigit(peek(1)))) {
            ++i_;
            while (i_ < s_.size() && isIdentPart(static_cast<unsigned char>(s_[i_])))
                ++i_;
            return make(Tok::Bind, upperIdent(s_.substr(start + 1, i_ - start - 1)), start);
        }
        if (c == ':' && peek(1) == '"') {
            const size_t end = s_.find('"', i_ + 2);
            if (end == std::string_view::npos) throw oraError(1740, {}, int(start));
            i_ = end + 1;
            return make(Tok::Bind, std::string(s_.substr(start + 2, end - start - 2)), start);
        }
        static const char* const twoChar[] = {"||", "<>", "!=", "^=", "~=", "<=", ">=", ":=", "=>", "..", "**", "<<",
                                              ">>"};
        for (const char* op : twoChar) {
            if (c == op[0] && peek(1) == op[1]) {
                i_ += 2;
                return make(Tok::Op, op, start);
            }
        }
        static const std::string_view single = "(),.;+-*/=<>@%|:!";
        if (single.find(c) != std::string_view::npos) {
            ++i_;
            return make(Tok::Op, std::string(1, c), start);
        }
        throw oraError(911, {}, int(start));
    }

    Token number(size_t start)
    {
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
        // "1..10" is a range, not the number "1."
        if (i_ < s_.size() && s_[i_] == '.' && peek(1) != '.') {
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
            if (j < s_.size() && isDigit(s_[j])) {
                i_ = j;
                while (i_ < s_.size() && isDigit(s_[i_]))
                    ++i_;
            }
        }
        std::string text(s_.substr(start, i_ - start));
        // Binary float and double suffixes are accepted and dropped.
        if (i_ < s_.size() && (s_[i_] == 'f' || s_[i_] == 'F' || s_[i_] == 'd' || s_[i_] == 'D') &&
            !(i_ + 1 < s_.size() && isIdentPart(static_cast<unsigned char>(s_[i_ + 1]))))
            ++i_;
        return make(Tok::Number, std::move(text), start);
    }

    Token stringLiteral(size_t start)
    {
        ++i_; // opening quote
        std::string value;
        while (true) {
            if (i_ >= s_.size()) throw oraError(1756, {}, int(start));
            const char c = s_[i_++];
            if (c == '\'') {
                if (i_ < s_.size() && s_[i_] == '\'') {
                    value += '\'';
                    ++i_;
                    continue;
                }
                break;
            }
            value += c;
        }
        return make(Tok::String, std::move(value), start);
    }

    Token quoteLiteral(size_t start, size_t prefix)
    {
        i_ += prefix + 1; // q'
        if (i_ >= s_.size()) throw oraError(1756, {}, int(start));
        const char close = closingQuote(s_[i_]);
        ++i_;
        std::string value;
        while (true) {
            if (i_ + 1 >= s_.size()) throw oraError(1756, {}, int(start));
            if (s_[i_] == close && s_[i_ + 1] == '\'') {
                i_ += 2;
                break;
            }
            value += s_[i_++];
        }
        return make(Tok::String, std::move(value), start);
    }

    std::string_view s_;
    size_t i_ = 0;
};

} // namespace

std::vector<Token> tokenize(std::string_view text)
{
    return Lexer(text).run();
}

std::string upperIdent(std::string_view s)
{
    bool ascii = true;
    std::string out(s);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
        else if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    if (ascii) return out;
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toUpper().toStdString();
}

} // namespace inst::sql
