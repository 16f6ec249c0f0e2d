#include "OraError.h"
#include "Parser.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace inst::sql {

TokenStream::TokenStream(std::string_view text, std::vector<Token> tokens) : text_(text), toks_(std::move(tokens))
{
}

TokenStream::TokenStream(std::string_view text) : text_(text), toks_(tokenize(text))
{
}

const Token& TokenStream::peek(int ahead) const
{
    const size_t j = std::min(i_ + size_t(ahead), toks_.size() - 1);
    return toks_[j];
}

const Token& TokenStream::next()
{
    const Token& t = toks_[i_];
    if (i_ + 1 < toks_.size()) ++i_;
    return t;
}

bool TokenStream::acceptWord(std::string_view w)
{
    if (!isWord(w)) return false;
    next();
    return true;
}

bool TokenStream::acceptWords(std::initializer_list<std::string_view> words)
{
    int k = 0;
    for (std::string_view w : words) {
        if (!isWord(w, k)) return false;
        ++k;
    }
    i_ += size_t(k);
    return true;
}

bool TokenStream::acceptOp(std::string_view op)
{
    if (!isOp(op)) return false;
    next();
    return true;
}

void TokenStream::expectWord(std::string_view w, int code)
{
    if (!acceptWord(w)) fail(code);
}

void TokenStream::expectOp(std::string_view op, int code)
{
    if (!acceptOp(op)) fail(code);
}

std::string TokenStream::textFrom(int startOffset) const
{
    const int end = lastEnd();
    if (end <= startOffset) return {};
    return text_.substr(size_t(startOffset), size_t(end - startOffset));
}

int TokenStream::lastEnd() const
{
    if (i_ == 0) return 0;
    const Token& t = toks_[i_ - 1];
    // The end token does not advance: after it, the previous real token ends the text.
    if (t.kind == Tok::End) return int(text_.size());
    return t.offset + t.length;
}

void TokenStream::fail(int code, const std::vector<std::string>& args) const
{
    failAt(code, peek().offset, args);
}

void TokenStream::failAt(int code, int offset, const std::vector<std::string>& args) const
{
    throw oraError(code, args, offset);
}

void TokenStream::failText(int code, const char* message) const
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    throw OraError(code, prefix + std::string(message), peek().offset);
}

bool isReserved(std::string_view word)
{
    static const std::unordered_set<std::string_view> words = {
        "ACCESS",     "ADD",       "ALL",      "ALTER",     "AND",       "ANY",        "AS",
        "ASC",        "AUDIT",     "BETWEEN",  "BY",        "CHAR",      "CHECK",      "CLUSTER",
        "COLUMN",     "COMMENT",   "COMPRESS", "CONNECT",   "CREATE",    "CURRENT",    "DATE",
        "DECIMAL",    "DEFAULT",   "DELETE",   "DESC",      "DISTINCT",  "DROP",       "ELSE",
        "EXCLUSIVE",  "EXISTS",    "FILE",     "FLOAT",     "FOR",       "FROM",       "GRANT",
        "GROUP",      "HAVING",    "IDENTIFIED", "IMMEDIATE", "IN",      "INCREMENT",  "INDEX",
        "INITIAL",    "INSERT",    "INTEGER",  "INTERSECT", "INTO",      "IS",         "LEVEL",
        "LIKE",       "LOCK",      "LONG",     "MAXEXTENTS", "MINUS",    "MLSLABEL",   "MODE",
        "MODIFY",     "NOAUDIT",   "NOCOMPRESS", "NOT",     "NOWAIT",    "NULL",       "NUMBER",
        "OF",         "OFFLINE",   "ON",       "ONLINE",    "OPTION",    "OR",         "ORDER",
        "PCTFREE",    "PRIOR",     "PRIVILEGES", "PUBLIC",  "RAW",       "RENAME",     "RESOURCE",
        "REVOKE",     "ROW",       "ROWID",    "ROWNUM",    "ROWS",      "SELECT",     "SESSION",
        "SET",        "SHARE",     "SIZE",     "SMALLINT",  "START",     "SUCCESSFUL", "SYNONYM",
        "SYSDATE",    "TABLE",     "THEN",     "TO",        "TRIGGER",   "UID",        "UNION",
        "UNIQUE",     "UPDATE",    "USER",     "VALIDATE",  "VALUES",    "VARCHAR",    "VARCHAR2",
        "VIEW",       "WHENEVER",  "WHERE",    "WITH",      "CASE",      "WHEN",       "END",
        "ELSIF"};
    return words.count(word) != 0;
}

} // namespace inst::sql
