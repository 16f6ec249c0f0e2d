#pragma once

#include "Cursor.h"
#include "SqlCode.h"

#include <memory>
#include <string>
#include <vector>

// Cursors at run time: OPEN, FETCH, CLOSE, cursor FOR loops, cursor variables
// and the attributes %FOUND, %NOTFOUND, %ROWCOUNT, %ISOPEN.
namespace inst::plsql {

EvPtr implicitCursorAttribute(const std::string& attr, int pos);
// An explicit cursor's attribute (def), or a cursor variable's (variable).
EvPtr cursorAttribute(const std::string& attr, TargetPtr variable, std::shared_ptr<CursorDef> def, int pos);
// The row key of the cursor's current row (WHERE CURRENT OF).
EvPtr cursorRowKey(std::shared_ptr<CursorDef> def, int pos);

// Reads the whole result of a query into a new open cursor.
std::shared_ptr<CursorState> openQueryCursor(Frame& f, SqlCode& code);

struct OpenEx : Ex
{
    Flow run(Frame& f) const override;
    std::shared_ptr<CursorDef> def;
    std::vector<EvPtr> args; // per parameter; empty entries take the default
};

// OPEN cursor_variable FOR query | text [USING ...]
struct OpenForEx : Ex
{
    Flow run(Frame& f) const override;
    TargetPtr variable;
    std::shared_ptr<SqlCode> query;
    EvPtr dynamicText;
    std::vector<EvPtr> usingArgs;
};

struct FetchEx : Ex
{
    Flow run(Frame& f) const override;
    std::shared_ptr<CursorDef> def; // or:
    TargetPtr variable;
    std::vector<TargetPtr> into; // one record, or one target per column
    bool bulk = false;
    EvPtr limit;
};

struct CloseEx : Ex
{
    Flow run(Frame& f) const override;
    std::shared_ptr<CursorDef> def;
    TargetPtr variable;
};

// FOR r IN cursor[(args)] LOOP / FOR r IN (query) LOOP
struct ForCursorEx : Ex
{
    Flow run(Frame& f) const override;
    int id = 0;
    std::shared_ptr<CursorDef> def;
    std::vector<EvPtr> args;
    std::shared_ptr<SqlCode> query;
    TargetPtr record;
    ExList body;
};

// Stores one fetched row into INTO targets: a record takes the whole row.
void storeRow(Frame& f, std::vector<Value>& row, const std::vector<TargetPtr>& into);

} // namespace inst::plsql
