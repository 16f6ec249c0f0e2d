#pragma once

#include "Parser.h"

namespace inst::sql {

// Parser of DDL and administrative statements; uses SqlParser for the
// expressions and queries they contain.
class DdlParser
{
public:
    DdlParser(TokenStream& ts, SqlParser& p) : ts_(ts), p_(p) {}

    StatementPtr parseCreate();
    StatementPtr parseAlter();
    StatementPtr parseDrop();
    StatementPtr parseTruncate();
    StatementPtr parseRename();
    StatementPtr parseComment();
    StatementPtr parseGrantOrRevoke();
    StatementPtr parseAnalyze();
    StatementPtr parseExplain();
    StatementPtr parseSetRole();

private:
    StatementPtr parseCreateTable(int pos, bool temporary);
    StatementPtr parseCreateView(int pos, bool orReplace, bool force);
    StatementPtr parseCreateIndex(int pos, bool unique, bool bitmap);
    StatementPtr parseSequence(int pos, StmtKind kind);
    StatementPtr parseCreateSynonym(int pos, bool orReplace, bool isPublic);
    StatementPtr parseUser(int pos, StmtKind kind);
    StatementPtr parseCreateRole(int pos);
    StatementPtr parseCreateDbLink(int pos, bool isPublic);
    StatementPtr parseAlterTable(int pos);
    StatementPtr parseAlterIndex(int pos);
    StatementPtr parseAlterSession(int pos);
    StatementPtr parseAlterSystem(int pos);
    StatementPtr parseTablespace(int pos, StmtKind kind, bool temporary);
    StatementPtr parseRollbackSegment(int pos, StmtKind kind);
    StatementPtr parseAlterDatabase(int pos);
    StatementPtr plsqlUnit(int pos, int unit, std::string unitType);

    ColumnSpec parseColumnSpec(bool typeOptional);
    bool parseInlineConstraint(ColumnSpec& col);
    bool startsOutOfLineConstraint() const;
    ConstraintSpec parseOutOfLineConstraint();
    void parseConstraintState(ConstraintSpec& c);
    std::vector<std::string> parseColumnList();
    std::string parsePassword();
    long long parseSize();
    // A number literal; ORA-01426 when it is beyond every number.
    long double numberLiteral();
    // Skips physical attributes (TABLESPACE, STORAGE (...), PCTFREE n, LOGGING, ...);
    // a tablespace name found is returned through the pointer.
    void skipPhysical(std::string* tablespace = nullptr, bool* organizationIndex = nullptr,
                      long long* initialExtent = nullptr);
    void skipBalanced();
    void parseStorage(std::vector<std::pair<std::string, long long>>& out);
    std::string restOfText();

    TokenStream& ts_;
    SqlParser& p_;
};

} // namespace inst::sql
