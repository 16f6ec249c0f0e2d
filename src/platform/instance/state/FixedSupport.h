#pragma once

#include "FixedTables.h"
#include "Statistics.h"
#include "StmtCache.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace inst::state {

// A session as the fixed tables show it: its registry row, with the live
// state of this process's sessions in place of their published copy.
struct SessionRow
{
    int sid = 0;
    int serial = 0;
    std::int64_t audsid = 0;
    std::int64_t ospid = 0;
    std::int64_t userId = 0;
    std::string username;
    std::int64_t schemaId = 0;
    std::string schemaName;
    std::string osUser, machine, terminal, program, module, action, clientInfo, type;
    double logonTime = 0;
    bool active = false;
    bool killed = false;
    double callTime = 0;
    int command = 0;
    std::uint32_t sqlHash = 0, prevHash = 0;
    std::optional<std::int64_t> waitXid;
    std::string waitKind;
    std::int64_t waitObj = 0, waitRid = 0;
    int waitMode = 0;
    std::string waitEvent;
    double waitSince = 0;
    Counters stats{};
    std::string cursors;
    bool sqlTrace = false;
};
std::vector<SessionRow> readSessions(FixedContext& ctx);

// An open transaction.
struct TransactionRow
{
    std::int64_t xid = 0;
    int sid = 0;
    int usn = 0;
    double startTime = 0;
    std::int64_t undoRecords = 0;
};
std::vector<TransactionRow> readTransactions(FixedContext& ctx);

// The TX lock names of a transaction: ID1 (segment and slot) and ID2.
std::int64_t txId1(const TransactionRow& t);

double nowJulian();
// Whole seconds from a Julian time to now.
std::int64_t secondsSince(double julian);
// A date as text in a fixed format.
std::string formatJulian(double julian, const char* format);

} // namespace inst::state
