#pragma once

#include <memory>
#include <string>

namespace inst {
class Session;
}

// The job queue of a database in this process: a thread that runs due jobs
// (DBMS_JOB and scheduler) in sessions of their own, up to job_queue_processes
// at a time (none at 0). It runs while the process has a client session on
// the database; the last one to end stops it, interrupting the jobs still
// running, which the next queue runs again. Queues of several processes share
// the jobs through SYS.JOB$: a run is claimed there first.
namespace inst::jobs {

// The session events that start and stop a database's queue (job sessions
// themselves do not count).
void clientSessionStarted(Session& session);
void clientSessionEnded(Session& session) noexcept;

// Makes the queue of the session's database look for due jobs now.
void wakeQueue(Session& session);

} // namespace inst::jobs
