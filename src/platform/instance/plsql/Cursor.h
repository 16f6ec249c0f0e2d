#pragma once

#include "Code.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inst::plsql {

struct SqlCode;

// A declared cursor: its parameters, its query and where its state lives.
struct CursorDef
{
    std::string name;
    std::vector<ParamInfo> params;
    std::vector<TargetPtr> paramTargets; // where OPEN stores the arguments
    std::shared_ptr<SqlCode> query;      // empty until a package body gives it
    TypeRef rowType;
    TargetPtr state; // the variable that holds the open cursor
    bool forUpdate = false;
};

// An open cursor: explicit cursors, cursor FOR loops, cursor variables and
// dynamic queries. The rows are read when the cursor opens, which gives the
// server's read consistency (the loop's own changes do not show in it).
class CursorState
{
public:
    std::vector<std::string> columnNames;
    std::vector<SqlType> columnTypes;
    TypeRef rowType;
    std::vector<std::vector<Value>> rows;
    std::vector<Value> rowKeys; // per row, for WHERE CURRENT OF
    size_t next = 0;
    bool open = false;
    std::int64_t rowCount = 0;
    std::optional<bool> found; // NULL before the first fetch
    Value currentKey;

    // The next row, or false at the end (%NOTFOUND).
    bool fetch(std::vector<Value>& row);
    void close();
};

// The cursor state behind a cursor variable's value; ORA-01001 when closed or none.
CursorState& openCursorOf(const Value& v);

} // namespace inst::plsql
