#pragma once

#include "Ast.h"
#include "OraError.h"
#include "sql/Parser.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace inst::plsql {

// PLS-00103 at a token: the text the server gives, and where.
struct SyntaxError
{
    int offset = 0;
    std::string message;
};

struct ParseResult
{
    // The unit; after a syntax error it holds what was read before the error
    // (kind, name, and for a trigger its header when that was complete).
    std::unique_ptr<Unit> unit;
    std::optional<SyntaxError> error;
};

// An anonymous block as the client sends it: [DECLARE ...] BEGIN ... END;
ParseResult parseBlockText(std::string_view text);
// A whole CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER statement.
ParseResult parseCreateText(std::string_view text);

// Recursive-descent parser of PL/SQL on the shared token stream; SQL and
// expressions go to the SQL parser. Throws SyntaxError.
class PlParser
{
public:
    PlParser(std::string_view text, bool trigger);

    void parseAnonymous(Unit& unit);
    void parseCreate(Unit& unit);

private:
    // units
    void parseSubprogramUnit(Unit& unit, bool isFunction);
    void parsePackage(Unit& unit, bool body);
    void parseTrigger(Unit& unit);
    void parseTriggerEvents(TriggerHeader& h);
    void parseReferencing(TriggerHeader& h);
    void expectEndOfText();

    // blocks and declarations
    std::unique_ptr<Block> parseBlock(bool declareKeyword);
    void parseBlockTail(Block& b, const std::string& endName);
    void parseDeclarations(std::vector<DeclPtr>& out, bool packageSpec);
    DeclPtr parseDeclaration(bool packageSpec);
    DeclPtr parseCursorDecl();
    DeclPtr parseTypeDecl();
    DeclPtr parseSubtypeDecl();
    DeclPtr parsePragma();
    DeclPtr parseVariableDecl();
    std::shared_ptr<Subprogram> parseSubprogram(bool allowQualifiedName, bool packageSpec);
    std::vector<Param> parseParams(bool cursorParams);
    TypeSpec parseType();
    void parseAuthid(bool& definerRights);
    void parseEndName(const std::string& name);

    // statements
    StmtList parseStatements();
    StmtPtr parseStatement();
    StmtPtr parseIf();
    StmtPtr parseCase();
    StmtPtr parseLoop(std::string label);
    StmtPtr parseWhile(std::string label);
    StmtPtr parseFor(std::string label);
    StmtPtr parseExit(Stmt::Kind kind);
    StmtPtr parseReturn();
    StmtPtr parseRaise();
    StmtPtr parseSqlStatement();
    StmtPtr parseOpen();
    StmtPtr parseFetch();
    StmtPtr parseClose();
    StmtPtr parseExecuteImmediate();
    StmtPtr parseAssignOrCall();
    void parseLoopEnd(const std::string& label);
    std::vector<ExprPtr> parseTargets();

    // helpers
    ExprPtr expression();
    ExprPtr target();
    std::string identifier(std::string_view expected);
    std::vector<std::string> qualifiedName(std::string_view expected);
    void semicolon();
    void expectWord(std::string_view w);
    void expectOp(std::string_view op, const char* expected = nullptr);
    [[noreturn]] void error(std::string_view expected) const;
    [[noreturn]] void errorAt(size_t tokenIndex, std::string_view expected) const;
    // Runs a call into the SQL parser; its errors become PLS-00103.
    template <typename F> auto sqlCall(F&& f) -> decltype(f())
    {
        try {
            return f();
        } catch (const OraError& e) {
            sqlFailure(e);
        }
    }
    [[noreturn]] void sqlFailure(const OraError& e) const;
    size_t tokenAt(int offset) const;

    // Blocks and statements nest at most kMaxNesting deep (PLS-00102), and no
    // deeper than the stack allows.
    static constexpr int kMaxNesting = 255;
    static constexpr const char* kTooDeep = "PLS-00102: parser stack overflow because nesting is too deep";
    class Nesting
    {
    public:
        explicit Nesting(PlParser& p);
        ~Nesting() { --p_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        PlParser& p_;
    };

    std::string text_;
    bool trigger_;
    sql::TokenStream ts_;
    sql::SqlParser sp_;
    int nesting_ = 0;
};

} // namespace inst::plsql
