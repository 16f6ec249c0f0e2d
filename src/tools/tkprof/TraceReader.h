#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace tkprof {

// What the calls of one kind (parse, execute or fetch) of a statement cost together.
struct CallTotals
{
    std::int64_t count = 0;
    std::int64_t cpu = 0;     // microseconds
    std::int64_t elapsed = 0; // microseconds
    std::int64_t disk = 0;
    std::int64_t query = 0;
    std::int64_t current = 0;
    std::int64_t rows = 0;
    std::int64_t misses = 0;

    CallTotals& operator+=(const CallTotals& other);
};

enum Call
{
    Parse,
    Execute,
    Fetch,
};

// One parse of a statement in a trace file, with the calls made on its cursor until the
// cursor was parsed again.
struct TracedStatement
{
    QString text;
    int depth = 0;
    std::int64_t user = 0;
    int command = 0;
    std::array<CallTotals, 3> calls;

    bool recursive() const { return depth > 0; }
    bool plsql() const { return command == 47; }
};

struct TraceContents
{
    std::vector<TracedStatement> statements; // in the order of the trace
    int lines = 0;
};

// Reads the text of a trace file: "PARSING IN CURSOR #n ..." with the statement up to
// "END OF STMT", and "PARSE #n:", "EXEC #n:" and "FETCH #n:" lines with their values.
// Other lines are passed over.
TraceContents readTrace(const QString& text);

} // namespace tkprof
