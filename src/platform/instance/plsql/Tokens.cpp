#include "Tokens.h"

#include "sql/Parser.h"

namespace inst::plsql {

using sql::Tok;
using sql::Token;

namespace {

bool isCursorAttribute(const Token& t)
{
    if (t.kind != Tok::Ident) return false;
    return t.text == "FOUND" || t.text == "NOTFOUND" || t.text == "ROWCOUNT" || t.text == "ISOPEN" ||
           t.text == "BULK_ROWCOUNT";
}

bool isName(const Token& t)
{
    return t.kind == Tok::Ident || t.kind == Tok::QuotedIdent;
}

// Words SQL reserves that PL/SQL leaves free for names (UTL_FILE's FILE,
// DBMS_SQL's COLUMN) and that DML never uses as keywords.
bool isFreeInPlsql(const Token& t)
{
    static const char* const words[] = {"FILE",     "COLUMN",    "COMMENT",  "ACCESS",     "AUDIT",    "NOAUDIT",
                                        "RENAME",   "SUCCESSFUL", "VALIDATE", "ONLINE",     "OFFLINE",  "PRIVILEGES",
                                        "RESOURCE", "MODIFY",    "INCREMENT", "INITIAL",   "MAXEXTENTS", "MLSLABEL"};
    if (t.kind != Tok::Ident) return false;
    for (const char* w : words)
        if (t.text == w) return true;
    return false;
}

} // namespace

std::vector<Token> plsqlTokens(std::string_view text, bool trigger)
{
    std::vector<Token> in = sql::tokenize(text);
    std::vector<Token> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        Token t = in[i];
        const Token* next = i + 1 < in.size() ? &in[i + 1] : nullptr;
        const Token* after = i + 2 < in.size() ? &in[i + 2] : nullptr;
        const bool prevIsDot = !out.empty() && out.back().isOp(".");
        if (isName(t) && next && next->isOp("%") && after && isCursorAttribute(*after) && !after->spaceBefore &&
            !next->spaceBefore) {
            t.kind = Tok::Ident;
            t.text += "%" + after->text;
            t.length = after->offset + after->length - t.offset;
            i += 2;
        } else if (trigger && t.kind == Tok::Bind && next && next->isOp(".")) {
            t.kind = Tok::Ident;
            t.text = ":" + t.text;
        } else if (t.kind == Tok::Ident && !prevIsDot && sql::isReserved(t.text) && next && next->isOp(".") &&
                   after && isName(*after)) {
            t.kind = Tok::QuotedIdent;
        } else if (isFreeInPlsql(t)) {
            t.kind = Tok::QuotedIdent;
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::string_view cursorAttribute(std::string_view name)
{
    const size_t at = name.rfind('%');
    return at == std::string_view::npos ? std::string_view() : name.substr(at + 1);
}

std::string_view cursorOfAttribute(std::string_view name)
{
    const size_t at = name.rfind('%');
    return at == std::string_view::npos ? name : name.substr(0, at);
}

} // namespace inst::plsql
