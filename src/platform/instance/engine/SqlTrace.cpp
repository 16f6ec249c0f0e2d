#include "SqlTrace.h"

#include "Compiled.h"
#include "OraError.h"
#include "Session.h"
#include "SystemControl.h"
#include "PasswordMask.h"

#include <chrono>
#include <ctime>
#include <sqlite3.h>

namespace inst {

namespace {

std::int64_t threadCpuMicros()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
#else
    return std::int64_t(std::clock()) * 1000000 / CLOCKS_PER_SEC;
#endif
}

std::int64_t micros(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

std::int64_t wallMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TraceCall::TraceCall(Session& session)
{
    if (!session.sqlTrace()) return;
    session_ = &session;
    nested_ = true;
    depth_ = session.sqlDepth()++;
    last_ = now();
}

TraceCall::TraceCall(Session& session, int cursor, int depth)
{
    if (!session.sqlTrace()) return;
    session_ = &session;
    cursor_ = cursor;
    depth_ = depth;
    last_ = now();
}

TraceCall::~TraceCall()
{
    if (nested_) --session_->sqlDepth();
}

TraceCall::Mark TraceCall::now() const
{
    Mark m;
    m.cpu = threadCpuMicros();
    m.elapsed = micros(std::chrono::steady_clock::now());
    int current = 0, high = 0;
    sqlite3* db = session_->db();
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &current, &high, 0);
    m.hits = current;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &high, 0);
    m.misses = current;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &high, 0);
    m.writes = current;
    return m;
}

void TraceCall::parsed(const Compiled& statement, bool miss, const std::string& text)
{
    if (!session_) return;
    // The trace file shows no password.
    const std::string sql = ora::maskedStatement(text.empty() ? statement.text : text);
    cursor_ = session_->nextTraceCursor();
    const std::string uid = std::to_string(session_->userId());
    const std::string head = "=====================\nPARSING IN CURSOR #" + std::to_string(cursor_) +
                             " len=" + std::to_string(sql.size()) + " dep=" + std::to_string(depth_) +
                             " uid=" + uid + " oct=" + std::to_string(commandNumber(&statement)) +
                             " lid=" + uid + " tim=" + std::to_string(wallMicros()) + "\n" + sql +
                             "\nEND OF STMT\n";
    write("PARSE", 0, miss, head);
}

void TraceCall::executed(std::int64_t rows)
{
    if (session_) write("EXEC", rows, false);
}

void TraceCall::fetched(std::int64_t rows)
{
    if (session_) write("FETCH", rows, false);
}

void TraceCall::write(const char* call, std::int64_t rows, bool miss, std::string prefix)
{
    const Mark m = now();
    // Writing the line is no work of the statement's.
    const Mark before = last_;
    const std::string line =
        std::string(call) + " #" + std::to_string(cursor_) + ":c=" + std::to_string(m.cpu - before.cpu) +
        ",e=" + std::to_string(m.elapsed - before.elapsed) +
        ",p=" + std::to_string(m.misses - before.misses) +
        ",cr=" + std::to_string(m.hits + m.misses - before.hits - before.misses) +
        ",cu=" + std::to_string(m.writes - before.writes) + ",mis=" + (miss ? "1" : "0") +
        ",r=" + std::to_string(rows) + ",dep=" + std::to_string(depth_) +
        ",og=1,tim=" + std::to_string(wallMicros()) + "\n";
    const SqlTraceTarget& target = *session_->sqlTrace();
    try {
        appendTraceFile(*session_, target.spid, target.pid, prefix + line);
    } catch (const OraError&) {
        // A trace that cannot be written does not fail the call.
    }
    last_ = now();
}

} // namespace inst
