#pragma once

#include "Code.h"
#include "Cursor.h"

#include <memory>
#include <string>
#include <vector>

namespace inst::plsql {

// Dynamic SQL: the text is parsed and run at run time; bind placeholders take
// the given values by position (the first appearance of each name).
struct DynamicResult
{
    std::int64_t rowsProcessed = 0;
    std::vector<std::vector<Value>> rows; // a query's rows (at most two are read for INTO)
    std::vector<Value> returning;         // DML RETURNING values
    bool isQuery = false;
};

// Runs SQL or a PL/SQL block. `binds` are IN values; for a PL/SQL block the
// values its OUT binds end with replace them.
DynamicResult runDynamic(Frame& f, const std::string& text, std::vector<Value>& binds, size_t maxRows);

// The distinct bind names of a dynamic text in the order its values are given.
std::vector<std::string> dynamicBindNames(Frame& f, const std::string& text);

// OPEN c FOR text: the rows of a dynamic query.
std::shared_ptr<CursorState> openDynamicCursor(Frame& f, const std::string& text, const std::vector<Value>& binds);

struct ExecuteImmediateEx : Ex
{
    Flow run(Frame& f) const override;
    EvPtr text;
    std::vector<TargetPtr> into;
    std::vector<EvPtr> usingValues;   // IN and IN OUT
    std::vector<TargetPtr> usingOut;  // OUT and IN OUT (empty entries for IN)
    std::vector<TargetPtr> returningInto;
};

} // namespace inst::plsql
