#pragma once

#include "OraError.h"

#include <string>
#include <string_view>
#include <vector>

namespace inst::plsql {

// One row of the compile errors (ALL_ERRORS, SYS.ERROR$).
struct CompileError
{
    int offset = 0;      // byte offset in the text that was compiled
    std::string text;    // "PLS-00201: identifier 'X' must be declared"
    int line = 0;        // numbered as the server numbers the unit's lines
    int position = 0;
    int messageNumber = 0;
};

// A construct that does not compile: the compiler records it and goes on.
struct SemanticError
{
    int offset = 0;
    std::string text;
};

// Line and column of a byte offset, counting line 1 from `base`: the unit
// keyword for stored units, the PL/SQL block for triggers, 0 for anonymous blocks.
class SourceNumbering
{
public:
    SourceNumbering(std::string_view text, int base);
    void locate(int offset, int& line, int& column) const;

private:
    std::string_view text_;
    int base_;
    std::vector<int> lineStarts_;
};

class Diagnostics
{
public:
    void add(int offset, std::string text);
    // A statement whose part failed: the cause, then "PL/SQL: Statement ignored".
    void statementIgnored(const SemanticError& cause, int statementOffset, bool sqlStatement);
    void itemIgnored(const SemanticError& cause, int declarationOffset);
    bool empty() const { return errors_.empty(); }
    std::vector<CompileError> numbered(const SourceNumbering& numbering) const;

private:
    std::vector<CompileError> errors_;
};

[[noreturn]] void semanticError(int offset, std::string text);
// "PLS-00201: identifier 'X' must be declared" and friends, by number.
std::string plsMessage(int number, const std::vector<std::string>& args = {});

// The client's error for an anonymous block that does not compile:
// "ORA-06550: line l, column c:" before each error, offset of the first.
OraError blockCompileError(const std::vector<CompileError>& errors);

} // namespace inst::plsql
