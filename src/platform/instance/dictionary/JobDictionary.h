#pragma once

#include <string>
#include <vector>

namespace inst {

// The job queue's tables in SYS (jobs of DBMS_JOB and of the scheduler in one
// table, the scheduler's run log) and the views over them: DBA_/ALL_/USER_JOBS,
// DBA_JOBS_RUNNING and the scheduler views. The running views join the live
// session table, so the script runs after the fixed views exist.
std::vector<std::string> jobDictionaryScript();

} // namespace inst
