#include "HeldRecords.h"

#include "ChangeRecords.h"
#include "SessionState.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "engine/WriteHold.h"
#include "storage/Sqlite.h"

namespace inst::state {

namespace {

// Transaction numbers the session reserves at once: x$txn's counter is
// written once per this many transactions begun held.
constexpr std::int64_t kHeldXidBlock = 64;

} // namespace

bool keepsAside(const SessionState& st)
{
    return st.transactionAside && st.session.writeHold().held();
}

std::string recordTable(const SessionState& st, const std::string& table)
{
    return keepsAside(st) ? "temp." + sqlIdent(table + "_held") : "main." + sqlIdent(table);
}

std::int64_t reserveHeldXid(SessionState& st)
{
    SqliteStmt& counter = st.sql("SELECT seq FROM main.sqlite_sequence WHERE name='x$txn'");
    const bool known = counter.step();
    const std::int64_t top = known ? counter.i64(0) : 0;
    counter.reset();
    if (!known) return 0;
    // The block is still the session's when nobody took a number after it (and
    // its reservation was not rolled back): the counter stands at its end.
    if (top != st.heldXidsEnd || st.nextHeldXid > st.heldXidsEnd) {
        st.sql("UPDATE main.sqlite_sequence SET seq=seq+?1 WHERE name='x$txn'").bind(1, kHeldXidBlock).run();
        st.nextHeldXid = top + 1;
        st.heldXidsEnd = top + kHeldXidBlock;
    }
    return st.nextHeldXid++;
}

void storeHeldRecords(SessionState& st)
{
    if (!st.recordsAside) return;
    StatementTransaction tx(st.db(), true);
    st.sql("INSERT INTO main.\"x$txn\" SELECT * FROM temp.\"x$txn_held\"").run();
    // Should the lock be in data.db already, the held entry has its mode now.
    st.sql("INSERT INTO main.\"x$tablock\" SELECT * FROM temp.\"x$tablock_held\" WHERE 1 ON CONFLICT(obj,xid) DO "
           "UPDATE SET mode=excluded.mode, changed=max(changed,excluded.changed)")
        .run();
    for (const char* held : {"DELETE FROM temp.\"x$txn_held\"", "DELETE FROM temp.\"x$tablock_held\""})
        st.sql(held).run();
    tx.commit();
    st.transactionAside = false;
}

void storeBeforeCommits(SessionState& st)
{
    st.session.writeHold().beforeCommit([&st] {
        storeHeldRecords(st);
        st.recordsAside = false;
        recordChanges(st);
    });
}

void stopStoringBeforeCommits(SessionState& st)
{
    st.session.writeHold().beforeCommit({});
}

} // namespace inst::state
