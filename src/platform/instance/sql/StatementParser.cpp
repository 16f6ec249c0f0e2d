#include "DdlParser.h"
#include "OraError.h"
#include "Parser.h"

namespace inst::sql {

StatementPtr SqlParser::parseStatementText(std::string_view text)
{
    TokenStream ts(text);
    SqlParser p(ts);
    if (ts.atEnd()) ts.fail(900);
    StatementPtr s = p.parseStatement();
    if (!ts.atEnd()) {
        if (ts.isOp(";")) ts.fail(911);
        ts.fail(933);
    }
    for (size_t i = 0; i < ts.position(); ++i)
        if (ts.at(i).kind == Tok::Bind) s->hasBinds = true;
    return s;
}

StatementPtr SqlParser::parseStatement()
{
    const Token& t = ts_.peek();
    const int pos = t.offset;
    if (t.isOp("(") || t.isWord("SELECT") || t.isWord("WITH")) {
        auto s = std::make_unique<SelectStmt>();
        s->pos = pos;
        s->query = parseQuery();
        return s;
    }
    if (t.kind != Tok::Ident) ts_.fail(900);
    const std::string& w = t.text;
    if (w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "MERGE") return parseDml();
    if (w == "LOCK") return parseLockTable();
    if (w == "COMMIT" || w == "ROLLBACK" || w == "SAVEPOINT" || (w == "SET" && ts_.isWord("TRANSACTION", 1)))
        return parseTransaction();
    DdlParser ddl(ts_, *this);
    if (w == "CREATE") return ddl.parseCreate();
    if (w == "ALTER") return ddl.parseAlter();
    if (w == "DROP") return ddl.parseDrop();
    if (w == "TRUNCATE") return ddl.parseTruncate();
    if (w == "RENAME") return ddl.parseRename();
    if (w == "COMMENT") return ddl.parseComment();
    if (w == "GRANT" || w == "REVOKE") return ddl.parseGrantOrRevoke();
    if (w == "SET" && ts_.isWord("ROLE", 1)) return ddl.parseSetRole();
    if (w == "ANALYZE") return ddl.parseAnalyze();
    if (w == "EXPLAIN") return ddl.parseExplain();
    if (w == "DECLARE" || w == "BEGIN" || w == "CALL") {
        auto s = std::make_unique<PlsqlStmt>();
        s->pos = pos;
        s->unit = w == "CALL" ? PlsqlStmt::Call : PlsqlStmt::Block;
        while (!ts_.atEnd())
            ts_.next();
        s->text = std::string(ts_.text());
        return s;
    }
    ts_.fail(900);
}

} // namespace inst::sql
