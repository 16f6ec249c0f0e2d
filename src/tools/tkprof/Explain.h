#pragma once

#include "Report.h"

class TOracleSession;

namespace tkprof {

// The explain user's table of plans for one run: ZORV_TKPROF_PLAN, created when it is
// missing and then dropped again when the run ends.
class PlanTable
{
public:
    explicit PlanTable(TOracleSession& session);
    ~PlanTable();
    PlanTable(const PlanTable&) = delete;
    PlanTable& operator=(const PlanTable&) = delete;

private:
    TOracleSession& session_;
    bool created_ = false;
};

// Explains statements on a session of the explain user: EXPLAIN PLAN into the plan
// table, read back and rolled back; a statement that cannot be explained gets its error.
Explainer sessionExplainer(TOracleSession& session);

} // namespace tkprof
