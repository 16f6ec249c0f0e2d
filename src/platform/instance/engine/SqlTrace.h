#pragma once

#include <cstdint>
#include <string>

namespace inst {

class Session;
struct Compiled;

// Where a traced session writes: the trace file of its server process.
struct SqlTraceTarget
{
    std::string spid;
    std::int64_t pid = 0;
};

// One statement of a traced session in its trace file: "PARSING IN CURSOR" with the
// text, then a PARSE, EXEC or FETCH line per call with what the call cost since the
// last line (c cpu and e elapsed microseconds, p disk reads, cr consistent and cu
// current page gets, mis library-cache misses, r rows, dep the recursion depth, tim a
// timestamp). SQL that runs inside the statement (PL/SQL, triggers) is one level
// deeper. A session without trace measures nothing: the object is then inactive.
class TraceCall
{
public:
    // A statement that is parsed now, one level below the statement running.
    explicit TraceCall(Session& session);
    // A fetch from the cursor of a statement traced before.
    TraceCall(Session& session, int cursor, int depth);
    ~TraceCall();
    TraceCall(const TraceCall&) = delete;
    TraceCall& operator=(const TraceCall&) = delete;

    explicit operator bool() const { return session_ != nullptr; }

    // The statement's text is `text` when given (SQL inside PL/SQL keeps its own).
    void parsed(const Compiled& statement, bool miss, const std::string& text = {});
    void executed(std::int64_t rows);
    void fetched(std::int64_t rows);

    int cursor() const { return cursor_; }
    int depth() const { return depth_; }

private:
    struct Mark
    {
        std::int64_t cpu = 0;
        std::int64_t elapsed = 0;
        std::int64_t hits = 0;
        std::int64_t misses = 0;
        std::int64_t writes = 0;
    };
    Mark now() const;
    void write(const char* call, std::int64_t rows, bool miss, std::string prefix = {});

    Session* session_ = nullptr;
    bool nested_ = false; // the session's depth counts this statement
    int depth_ = 0;
    int cursor_ = 0;
    Mark last_;
};

// The cursor and depth of a query that a traced call opened, for the FETCH lines of its
// later fetches.
struct TracedCursor
{
    Session* session = nullptr;
    int cursor = 0;
    int depth = 0;
};

} // namespace inst
