#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inst::sql {

enum class Tok
{
    Ident,       // unquoted name, upper-cased
    QuotedIdent, // "Name" as written
    Number,      // 12, 1.5, .5, 1e10
    String,      // 'text' with '' undone; N'..' and q'[..]' too
    Bind,        // :name or :1 (text = name upper-cased, without the colon)
    Op,          // punctuation and operators
    End,
};

struct Token
{
    Tok kind = Tok::End;
    std::string text;
    int offset = 0; // byte offset in the statement text
    int length = 0;
    bool spaceBefore = false; // white space or a comment precedes it

    bool is(Tok k, std::string_view t) const { return kind == k && text == t; }
    bool isOp(std::string_view t) const { return kind == Tok::Op && text == t; }
    bool isWord(std::string_view w) const { return kind == Tok::Ident && text == w; }
};

// Cuts a SQL or PL/SQL text into tokens. Comments and hints are dropped.
// Throws ORA-01756 for an unterminated literal and ORA-00911 for a character
// that starts no token. The last token is always Tok::End.
std::vector<Token> tokenize(std::string_view text);

// Upper case of an unquoted identifier (ASCII and Latin letters).
std::string upperIdent(std::string_view s);

} // namespace inst::sql
