#pragma once

#include "Lexer.h"
#include "Statements.h"

#include <string>
#include <string_view>
#include <vector>

namespace inst::sql {

// A cursor over the tokens of one text. The SQL parser and the PL/SQL parser
// share it, so that PL/SQL can hand embedded SQL and expressions to SqlParser
// and continue after them.
class TokenStream
{
public:
    TokenStream(std::string_view text, std::vector<Token> tokens);
    explicit TokenStream(std::string_view text);

    const Token& peek(int ahead = 0) const;
    const Token& next();
    const Token& at(size_t index) const { return toks_[index]; }
    size_t position() const { return i_; }
    void rewind(size_t pos) { i_ = pos; }
    bool atEnd() const { return peek().kind == Tok::End; }
    std::string_view text() const { return text_; }

    bool isWord(std::string_view w, int ahead = 0) const { return peek(ahead).isWord(w); }
    bool isOp(std::string_view op, int ahead = 0) const { return peek(ahead).isOp(op); }
    bool acceptWord(std::string_view w);
    bool acceptWords(std::initializer_list<std::string_view> words); // all in sequence, or none
    bool acceptOp(std::string_view op);
    // Consumes the word or fails with the given ORA code (00905 missing keyword by default).
    void expectWord(std::string_view w, int code = 905);
    void expectOp(std::string_view op, int code);

    // The statement text from a token's start up to the end of the previous token.
    std::string textFrom(int startOffset) const;
    int lastEnd() const; // byte offset just past the last consumed token

    [[noreturn]] void fail(int code, const std::vector<std::string>& args = {}) const;
    [[noreturn]] void failAt(int code, int offset, const std::vector<std::string>& args = {}) const;
    // For the few codes the shared catalogue does not word: the text is given here.
    [[noreturn]] void failText(int code, const char* message) const;

private:
    std::string text_;
    std::vector<Token> toks_;
    size_t i_ = 0;
};

// True for Oracle's reserved words, which cannot be used as plain identifiers.
bool isReserved(std::string_view word);

// Recursive-descent parser of Oracle SQL. Every parse method starts at the
// stream's current token and leaves the stream after what it parsed.
class SqlParser
{
public:
    explicit SqlParser(TokenStream& ts) : ts_(ts) {}

    // One complete statement: the text must end after it (a trailing ";" gives
    // ORA-00911, other text ORA-00933).
    static StatementPtr parseStatementText(std::string_view text);

    StatementPtr parseStatement();
    ExprPtr parseExpression();
    ExprPtr parseCondition() { return parseExpression(); }
    QueryPtr parseQuery();
    StatementPtr parseDml(); // INSERT, UPDATE, DELETE, MERGE
    TypeName parseTypeName();
    ObjectName parseObjectName(bool allowLink = true);
    // An identifier (plain or quoted); fails with ORA-00904 on a reserved word.
    std::string parseIdentifier(int code = 904);
    // How deeply the text being parsed nests expressions, operator chains and set
    // operations (ORA-03095 past kMaxNesting, or when the stack runs low) and
    // subqueries (ORA-01778 past kMaxSubqueries): the parser, the translator and
    // SQLite all recurse over that depth.
    static constexpr int kMaxNesting = 1000;
    static constexpr int kMaxSubqueries = 255;

    // PL/SQL hooks: SELECT ... INTO targets are allowed when set.
    void setAllowInto(bool on) { allowInto_ = on; }

private:
    friend class DdlParser;

    // expressions
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseNameOrCall();
    ExprPtr parseCall(std::vector<std::string> names, int pos);
    ExprPtr parseCase(int pos);
    ExprPtr parseParenthesized(int pos);
    void parseOver(Expr& call);
    FrameBound parseFrameBound();
    std::vector<OrderItem> parseOrderList();
    ExprPtr finish(ExprPtr e, int pos);

    // queries
    QueryPtr parseQueryExpression();
    QueryPtr parseQueryTerm();
    std::unique_ptr<QueryBlock> parseBlock();
    SelectItem parseSelectItem();
    TableRefPtr parseTableRef();
    TableRefPtr parseTablePrimary();
    std::string parseOptionalAlias(bool tableAlias);
    void parseWith(Query& q);
    void parseForUpdate(Query& q);
    int parseWaitSeconds(); // WAIT n of FOR UPDATE and LOCK TABLE

    // DML
    StatementPtr parseInsert();
    StatementPtr parseUpdate();
    StatementPtr parseDelete();
    StatementPtr parseMerge();
    std::vector<SetClause> parseSetList();
    void parseReturning(Returning& r);
    std::string parseDmlAlias();

    // other statements
    StatementPtr parseTransaction();
    StatementPtr parseLockTable();

    class Nesting
    {
    public:
        explicit Nesting(SqlParser& p) : p_(p), mark_(p.depth_) {}
        ~Nesting() { p_.depth_ = mark_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        void deeper();

    private:
        SqlParser& p_;
        int mark_;
    };

    TokenStream& ts_;
    bool allowInto_ = false;
    int depth_ = 0;
    int subqueries_ = 0;
};

} // namespace inst::sql
