/*
 * Ties a client session to the state it shares with other sessions. sessionStarted builds a
 * SessionState, hands it as a raw pointer to SQL functions on the session's SQLite connection and
 * attaches it to the publisher; sessionClosing takes it apart again. In between, callStarted and
 * callEnded bracket a call: the outermost pair resets the per-call fields, marks where the call's
 * changes begin, undoes them on failure and adds the work done to the published statistics. The
 * SQL functions read and fill the same SessionState while a statement runs. Here `published` is
 * written under the state's mutex.
 */
#include "FixedTables.h"
#include "HeldRecords.h"
#include "JobQueue.h"
#include "ProcessIdentity.h"
#include "Publisher.h"
#include "Registry.h"
#include "StateSchema.h"
#include "SessionState.h"
#include "StateLayer.h"
#include "Undo.h"
#include "UndoImage.h"
#include "UniqueKeys.h"
#include "engine/Clock.h"
#include "engine/Compiled.h"
#include "engine/Session.h"
#include "engine/SystemControl.h"
#include "engine/WriteHold.h"
#include "PasswordMask.h"

#include <algorithm>
#include <mutex>
#include <sqlite3.h>

namespace inst::state {

namespace {

// The pointer is the `st` given at registration, so a function that uses this must be registered
// with a SessionState as its user data.
SessionState* stateArg(sqlite3_context* ctx)
{
    return static_cast<SessionState*>(sqlite3_user_data(ctx));
}

// The functions the capture triggers and the translations call.
void registerFunctions(sqlite3* db, SessionState* st)
{
    // SQLITE_DIRECTONLY bars a function from triggers and views. The functions registered with
    // plain SQLITE_UTF8 must stay without it, or a trigger that calls them would fail.
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    sqlite3_create_function(
        db, "eng_tx_on", 0, SQLITE_UTF8, st,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            const SessionState* s = stateArg(ctx);
            // A break ends the write here (a held write is not interrupted).
            if (s->breakRequested && s->inWrite) {
                const std::string text = oraError(1013).text();
                sqlite3_result_error(ctx, text.c_str(), int(text.size()));
                return;
            }
            // Gives 1 when a transaction is open and a write is under way, else 0.
            sqlite3_result_int(ctx, s->xid != 0 && s->inWrite);
        },
        nullptr, nullptr);
    // Whether another open transaction holds one of the tables: a write that
    // holds the database meets others' row and key locks only there.
    sqlite3_create_function(
        db, "eng_tx_contended", -1, SQLITE_UTF8, st,
        [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
            // Takes any number of table ids and stops at the first one another transaction holds;
            // with no arguments the answer is 0.
            const SessionState* s = stateArg(ctx);
            bool held = false;
            for (int i = 0; i < argc && !held; ++i)
                held = s->heldByOthers.count(sqlite3_value_int64(argv[i])) != 0;
            sqlite3_result_int(ctx, held);
        },
        nullptr, nullptr);
    sqlite3_create_function(
        db, "eng_tx_xid", 0, SQLITE_UTF8, st,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, stateArg(ctx)->xid); },
        nullptr, nullptr);
    sqlite3_create_function(
        db, "eng_tx_me", 0, SQLITE_UTF8, st,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, stateArg(ctx)->xid); },
        nullptr, nullptr);
    sqlite3_create_function(
        db, "eng_tx_conflict", 4, SQLITE_UTF8, st,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            // The SQL error carries nothing but the ORA-00054 text, so the details are left in the
            // session's `conflict` for the code that handles the failed statement. The next
            // outermost call clears them.
            Conflict c;
            c.kind = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            c.holder = sqlite3_value_int64(argv[1]);
            c.obj = sqlite3_value_int64(argv[2]);
            c.rid = sqlite3_value_int64(argv[3]);
            // A conflict on row key 17 gets mode 6; one with row key 0 gets mode 4.
            c.mode = c.rid ? 6 : 4;
            stateArg(ctx)->conflict = c;
            const std::string text = oraError(54).text();
            // SQLite copies the message, so the local string may go out of scope, and the error
            // ends the running statement.
            sqlite3_result_error(ctx, text.c_str(), int(text.size()));
        },
        nullptr, nullptr);
    sqlite3_create_function(
        db, "eng_tx_lockrow", -1, flags, st,
        [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
            SessionState* s = stateArg(ctx);
            // Arguments come in pairs whose second value is the row key, and lockedRows keeps them
            // flat in that order. For example (10, 7, 11, NULL) adds 10 and 7 and skips the second
            // pair.
            for (int i = 0; i + 1 < argc; i += 2) {
                if (sqlite3_value_type(argv[i + 1]) == SQLITE_NULL)
                    continue; // an outer-joined side without row
                s->lockedRows.push_back(sqlite3_value_int64(argv[i]));
                s->lockedRows.push_back(sqlite3_value_int64(argv[i + 1]));
            }
            sqlite3_result_null(ctx);
        },
        nullptr, nullptr);
    registerKeyHash(db);
    registerUndoImage(db);
}

// The statements a session keeps (its cursor cache, as V$OPEN_CURSOR lists it).
constexpr size_t kCachedCursors = 50;

// Moves a statement to the end of the session's cursor list.
struct CursorNote
{
    bool loaded = false;  // it was not there: the statement was loaded for the session
    bool changed = false; // the list is another than before
};

// Made once per statement: the list is published again whenever it changes.
std::string cursorLine(std::uint32_t hash, const std::string& text)
{
    // Tab separates the hash from the text and a newline ends the entry, so neither may stay in
    // the text. Hash 42 with "SELECT 1", a line break and "FROM dual" becomes 42, a tab, "SELECT 1
    // FROM dual" and a newline.
    std::string shown = text.substr(0, 60);
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    std::replace(shown.begin(), shown.end(), '\t', ' ');
    return std::to_string(hash) + "\t" + shown + "\n";
}

// The list runs from least to most recently used. A statement that is already last returns at once
// with both flags false, so repeating it does not make the list be published again.
CursorNote noteCursor(SessionState& st, std::uint32_t hash, const std::string& text)
{
    if (!st.cursors.empty() && st.cursors.back().hash == hash) return {};
    auto it = std::find_if(st.cursors.begin(), st.cursors.end(),
                           [&](const OpenCursor& c) { return c.hash == hash; });
    const bool fresh = it == st.cursors.end();
    // A known entry is moved out before its slot is erased, which keeps its line and its open
    // count.
    OpenCursor entry = fresh ? OpenCursor{hash, cursorLine(hash, text), 0} : std::move(*it);
    if (!fresh) st.cursors.erase(it);
    st.cursors.push_back(std::move(entry));
    // At 51 entries the least recently used one with an open count of 0 goes; entries still open
    // are passed over.
    if (st.cursors.size() > kCachedCursors) {
        auto old = std::find_if(st.cursors.begin(), st.cursors.end(),
                                [](const OpenCursor& c) { return c.open == 0; });
        if (old != st.cursors.end()) st.cursors.erase(old);
    }
    return {fresh, true};
}

std::string cursorList(const SessionState& st)
{
    std::string out;
    for (const OpenCursor& c : st.cursors)
        out += c.line;
    return out;
}

} // namespace

void StateLayer::sessionStarted(Session& session)
{
    auto store = StateStore::of(session.instance().databasePath());
    store->attachRegistry(session.db());
    auto st = std::make_shared<SessionState>(session, store);
    // The functions keep the raw pointer, so the state has to live for as long as this connection
    // can call them.
    registerFunctions(session.db(), st.get());
    registerFixedTables(session.db(), st.get());
    createHeldTables(session.db());
    enterSession(*st);
    session.setLayerState(st);
    storeBeforeCommits(*st);
    store->publisher().attach(st.get());
    store->publisher().watchWal(session.db());
    jobs::clientSessionStarted(session);
}

void StateLayer::sessionClosing(Session& session) noexcept
{
    SessionState* st = stateOf(session);
    if (!st) return;
    // Detaching comes first, so the publisher has let go of the state before the rest of it is
    // taken down.
    st->store->publisher().detach(st);
    st->store->publisher().publishPendingWork();
    // A session already marked ended does not leave a second time.
    if (!st->ended) leaveSession(*st);
    stopStoringBeforeCommits(*st);
    Publisher::unwatchWal(session.db());
    st->sql.clear();
    jobs::clientSessionEnded(session);
}

void StateLayer::callStarted(Session& session, const std::string& text)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    // Calls nest, and a nested one only adds to two counters, leaving the outer call's mark, text
    // and start values alone. Starts and ends must be paired: a missing end would make the next
    // client call count as recursive.
    if (++st->callDepth > 1) {
        std::lock_guard lock(st->mutex);
        ++st->published.stats[RecursiveCalls];
        ++st->published.stats[ExecuteCount];
        return;
    }
    // A kill from another process may not have reached the publisher yet.
    CallNotices notices;
    // The notices are read only when something has arrived since the last look. A kill found here
    // is kept in killSeen before requireLive runs, so it already counts for this call.
    if (!st->ended && !st->killSeen && st->noticesSince(st->noticesSeen)) notices = readCallNotices(*st);
    if (notices.killed) st->killSeen = true;
    requireLive(*st);
    if (notices.trace) {
        forgetTraceRequest(*st);
        st->settings["sql_trace"] = *notices.trace ? "TRUE" : "FALSE";
        showSqlTrace(*st, *notices.trace);
    }
    st->breakRequested = false;
    st->conflict.reset();
    st->inWrite = false;
    session.writeHold().changes().disarmAll();
    st->lockedRows.clear();
    // Changes of this call get ticks above the mark. With a mark of 12 and a tick of 15 at the
    // end, a failure undoes what came after 12; a tick still at 12 means there is nothing to undo.
    st->callMark = st->tick;
    // What is shared and traced never shows a password.
    if (text != st->callSource) {
        st->callText = ora::maskedStatement(text);
        st->callHash = sqlHash(st->callText);
        st->callSource = text;
    }
    const ConnectionWork w = connectionWork(st->db());
    // Gets are cache hits plus misses, reads are misses alone. From 100 hits and 20 misses to 150
    // and 25, callEnded reports 175 - 120 = 55 gets and 5 reads.
    st->callStartedGets = w.cacheHits + w.cacheMisses;
    st->callStartedReads = w.cacheMisses;
    st->callStartedAt = julianNow(true);
    std::lock_guard lock(st->mutex);
    Published& p = st->published;
    p.active = true;
    p.callTime = st->callStartedAt;
    // Must come before sqlHash is overwritten, or the previous statement's hash would be lost.
    p.prevHash = p.sqlHash;
    p.sqlHash = st->callHash;
    ++p.stats[UserCalls];
    ++p.stats[ExecuteCount];
    ++p.stats[ParseCountTotal];
    ++p.stats[SqlNetRoundtrips];
    p.stats[BytesReceivedFromClient] += std::int64_t(text.size()) + 120;
    st->dirty = true;
    // The trace switch of this call: where its trace lines go, or none.
    if (p.sqlTrace != (session.sqlTrace() != nullptr))
        session.setSqlTrace(p.sqlTrace ? std::optional<SqlTraceTarget>(SqlTraceTarget{
                                             serverProcessId(currentProcess().pid, st->sid), st->sid})
                                       : std::nullopt);
}

void StateLayer::callEnded(Session& session, const Compiled* c, std::int64_t rows, bool failed)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    if (--st->callDepth > 0) return;
    // An end without a matching start would leave -1 here; the reset lets the next call count as
    // outermost again.
    st->callDepth = 0;
    // Cleared before the undo below, so eng_tx_on answers 0 while the undo writes.
    st->inWrite = false;
    session.writeHold().changes().disarmAll();
    // A failed call leaves the transaction as it was before the call. Inside
    // a hold its statement's savepoint took its rows back already (the hold's
    // records of earlier calls carry older ticks).
    if (failed && st->xid && st->tick > st->callMark && !st->ended && !session.writeHold().held()) {
        try {
            StatementTransaction tx(session.db(), true);
            undoChanges(session.db(), st->xid, st->callMark, &st->undoSpans, true);
            tx.commit();
            st->store->notify();
        } catch (const std::exception&) {
            // The transaction keeps the changes; a rollback still undoes them.
        }
    }
    if (st->ended) return;
    const ConnectionWork w = st->sampleWork();
    const double now = julianNow(true);
    CursorNote note;
    if (c && !c->text.empty()) {
        note = noteCursor(*st, st->callHash, st->callText);
        SqlWork work;
        work.command = commandNumber(c);
        work.parsingUser = session.userId();
        work.parsingSchema = session.schemaId();
        work.firstSeen = now;
        work.executions = 1;
        work.parseCalls = 1;
        // A statement counts as loaded when the session's cursor list did not hold it; the same
        // flag drives the hard parse count below.
        work.loads = note.loaded ? 1 : 0;
        work.rows = rows;
        work.bufferGets = w.cacheHits + w.cacheMisses - st->callStartedGets;
        work.diskReads = w.cacheMisses - st->callStartedReads;
        Publisher& publisher = st->store->publisher();
        publisher.addSqlWork(st->callHash, work, st->callText);
        publisher.addObjectWork(c->tr.referenced, ObjectWork{note.loaded ? 1 : 0, 1});
    }
    std::lock_guard lock(st->mutex);
    Published& p = st->published;
    p.active = false;
    p.callTime = now;
    p.command = commandNumber(c);
    if (note.changed) p.cursors = cursorList(*st);
    // The times are in days and a day has 24 * 60 * 60 * 100 = 8640000 centiseconds, so a call of
    // half a second adds 50. Anything under a hundredth of a second adds 0.
    const std::int64_t centiseconds = std::int64_t((now - st->callStartedAt) * 8640000.0);
    p.stats[CpuUsedByThisSession] += centiseconds;
    // The total at the end of this call is the value the next one starts from.
    p.stats[CpuUsedWhenCallStarted] = p.stats[CpuUsedByThisSession];
    p.stats[BytesSentToClient] += 180;
    if (note.loaded) ++p.stats[ParseCountHard];
    if (c && c->kind == ora::StatementKind::Query) {
        ++p.stats[OpenedCursorsCumulative];
        p.stats[OpenedCursorsCurrent] = std::int64_t(st->cursors.size());
    }
    st->dirty = true;
}

// Adds the rows fetched through a cursor to its statement's work. Executions and parses are not
// set here, since callEnded has counted them.
void StateLayer::cursorClosed(Session& session, const Compiled& c, std::int64_t rows)
{
    SessionState* st = stateOf(session);
    if (!st || st->ended) return;
    SqlWork work;
    work.command = commandNumber(&c);
    work.parsingUser = session.userId();
    work.parsingSchema = session.schemaId();
    work.firstSeen = session.systimestamp();
    work.rows = rows;
    // When another statement has run since, the call's hash and masked text belong to that one, so
    // the cursor's own text is masked and hashed anew.
    if (c.text == st->callSource) {
        st->store->publisher().addSqlWork(st->callHash, work, st->callText);
    } else {
        const std::string text = ora::maskedStatement(c.text);
        st->store->publisher().addSqlWork(sqlHash(text), work, text);
    }
    std::lock_guard lock(st->mutex);
    st->published.stats[RowsFetched] += rows;
    st->published.stats[BytesSentToClient] += rows * 64;
    // Integer division: 250 rows count as 1 + 2 = 3 round trips, and a cursor closed without rows
    // still counts as one.
    st->published.stats[SqlNetRoundtrips] += 1 + rows / 100;
    st->dirty = true;
}

// Only raises a flag and notifies the store. A running write meets the flag in eng_tx_on, which
// fails it with ORA-01013; the next outermost call clears it.
void StateLayer::interrupted(Session& session)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    st->breakRequested = true;
    st->store->notify();
}

void installStateLayer()
{
    static std::once_flag once;
    // One object serves all three roles, and call_once keeps a repeated call from replacing it
    // with another layer.
    std::call_once(once, [] {
        auto layer = std::make_shared<StateLayer>();
        setTransactionModel(layer);
        setSessionEvents(layer);
        setSystemControl(layer);
    });
}

} // namespace inst::state
