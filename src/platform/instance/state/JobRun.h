#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace inst {
class Instance;
class Session;
} // namespace inst

// One run of a job of the queue (DBMS_JOB or scheduler): the run is claimed in
// SYS.JOB$ (so that no other runner of any process takes it), WHAT runs in a
// session of its own as the job's user and is committed, then the job's row
// records the outcome: the next date from its interval, failures (broken after
// 16), the scheduler's state and run log.
namespace inst::jobs {

// What a runner shares with whoever may have to stop the run.
struct RunSlot
{
    std::mutex mutex;
    Session* session = nullptr; // the job's session while WHAT runs
    std::atomic<bool> shuttingDown{false};
    // Interrupts the running WHAT; the run is left to be redone.
    void stopForShutdown();
};

enum class RunResult
{
    NotRun, // not due, or another runner has it
    Succeeded,
    Failed,
};

struct RunOutcome
{
    RunResult result = RunResult::NotRun;
    int error = 0;
    std::string message;
};

// Runs the job now if it is due (or, forced, whatever its state) and no one
// runs it already; a run of the queue (not forced) only while job_queue_processes
// is above 0.
RunOutcome runJob(const std::shared_ptr<Instance>& instance, std::int64_t job, bool forced, RunSlot& slot);

// The number of failures after which a DBMS_JOB job is broken.
inline constexpr int kMaxJobFailures = 16;

} // namespace inst::jobs
