#include "Diagnostics.h"

#include "Utf8.h"

#include <algorithm>
#include <cstdio>

namespace inst::plsql {

namespace {

struct PlsText
{
    int number;
    const char* text;
};

const PlsText kPlsTexts[] = {
    {103, "Encountered the symbol \"%s\""},
    {201, "identifier '%s' must be declared"},
    {221, "'%s' is not a procedure or is undefined"},
    {222, "no function with name '%s' exists in this scope"},
    {231, "function '%s' may not be used in SQL"},
    {302, "component '%s' must be declared"},
    {306, "wrong number or types of arguments in call to '%s'"},
    {307, "too many declarations of '%s' match this call"},
    {313, "'%s' not declared in this scope"},
    {320, "the declaration of the type of this expression is incomplete or malformed"},
    {323, "subprogram or cursor '%s' is declared in a package specification and must be defined in the package body"},
    {328, "A subprogram body must be defined for the forward declaration of %s."},
    {363, "expression '%s' cannot be used as an assignment target"},
    {371, "at most one declaration for '%s' is permitted"},
    {372, "In a procedure, RETURN statement cannot contain an expression"},
    {376, "illegal EXIT/CONTINUE statement; it must appear inside a loop"},
    {382, "expression is of wrong type"},
    {383, "type mismatch found at '%s' inside an IN or NOT IN clause"},
    {385, "type mismatch found at '%s' in SELECT...INTO statement"},
    {394, "wrong number of values in the INTO list of a FETCH statement"},
    {403, "expression '%s' cannot be used as an INTO-target of a SELECT/FETCH statement"},
    {410, "duplicate fields in RECORD,TABLE or argument list are not permitted"},
    {428, "an INTO clause is expected in this SELECT statement"},
    {456, "item '%s' is not a cursor"},
    {483, "exception '%s' may appear at most once in an exception handler in this block"},
    {488, "'%s' must be a type"},
    {494, "coercion into multiple record targets not supported"},
    {503, "RETURN <value> statement required for this return from function"},
    {504, "type %s is malformed because it is a non-REF mutually recursive type"},
    {701, "illegal ORACLE error number %s for PRAGMA EXCEPTION_INIT"},
    {703, "multiple instances of named argument in list"},
    {904, "insufficient privilege to access object %s"},
    {905, "object %s is invalid"},
};

std::string fill(const char* pattern, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next < args.size()) out += args[next];
            ++next;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int messageNumberOf(const std::string& text)
{
    // "PLS-00201: ..." and "PL/SQL: ORA-00942: ..." carry their number; the
    // "Statement ignored" rows have none.
    size_t at = text.find("PLS-");
    if (at == std::string::npos) at = text.find("ORA-");
    if (at == std::string::npos || at + 9 > text.size()) return 0;
    return std::atoi(text.substr(at + 4, 5).c_str());
}

} // namespace

SourceNumbering::SourceNumbering(std::string_view text, int base) : text_(text), base_(base)
{
    lineStarts_.push_back(base);
    for (size_t i = size_t(base); i < text.size(); ++i)
        if (text[i] == '\n') lineStarts_.push_back(int(i) + 1);
}

void SourceNumbering::locate(int offset, int& line, int& column) const
{
    if (offset < base_) offset = base_;
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const size_t index = size_t(it - lineStarts_.begin()) - 1;
    line = int(index) + 1;
    const int start = lineStarts_[index];
    const size_t end = std::min(text_.size(), size_t(offset));
    column = int(fn::utf8::length(text_.substr(size_t(start), end - size_t(start)))) + 1;
}

void Diagnostics::add(int offset, std::string text)
{
    errors_.push_back({offset, std::move(text), 0, 0, 0});
}

void Diagnostics::statementIgnored(const SemanticError& cause, int statementOffset, bool sqlStatement)
{
    add(cause.offset, cause.text);
    add(statementOffset, sqlStatement ? "PL/SQL: SQL Statement ignored" : "PL/SQL: Statement ignored");
}

void Diagnostics::itemIgnored(const SemanticError& cause, int declarationOffset)
{
    add(cause.offset, cause.text);
    add(declarationOffset, "PL/SQL: Item ignored");
}

std::vector<CompileError> Diagnostics::numbered(const SourceNumbering& numbering) const
{
    std::vector<CompileError> out = errors_;
    for (CompileError& e : out) {
        numbering.locate(e.offset, e.line, e.position);
        e.messageNumber = messageNumberOf(e.text);
    }
    return out;
}

void semanticError(int offset, std::string text)
{
    throw SemanticError{offset, std::move(text)};
}

std::string plsMessage(int number, const std::vector<std::string>& args)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "PLS-%05d: ", number);
    for (const PlsText& t : kPlsTexts)
        if (t.number == number) return prefix + fill(t.text, args);
    return prefix + (args.empty() ? std::string() : args[0]);
}

OraError blockCompileError(const std::vector<CompileError>& errors)
{
    std::string text;
    for (const CompileError& e : errors) {
        if (!text.empty()) text += "\n";
        text += "ORA-06550: line " + std::to_string(e.line) + ", column " + std::to_string(e.position) + ":\n" +
                e.text;
    }
    return OraError(6550, text, errors.empty() ? -1 : errors.front().offset);
}

} // namespace inst::plsql
