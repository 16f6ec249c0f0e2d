#include "Pipes.h"

#include "Registry.h"
#include "SessionState.h"
#include "StateLayer.h"
#include "engine/Clock.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <sqlite3.h>

namespace inst::pipes {

using state::SessionState;
using state::StateStore;
using state::StmtCache;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMessageLimit = 4096;

struct Buffers
{
    std::vector<Item> building;
    size_t buildingBytes = 0;
    std::deque<Item> received;
};

SessionState& stateOf(Session& session)
{
    SessionState* st = state::stateOf(session);
    if (!st) throw oraError(1012);
    return *st;
}

Buffers& buffersOf(SessionState& st)
{
    if (!st.pipeBuffers) st.pipeBuffers = std::make_shared<Buffers>();
    return *static_cast<Buffers*>(st.pipeBuffers.get());
}

std::string pipeName(const std::string& name)
{
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (n.empty() || n.size() > 128) throw OraError(23321, "ORA-23321: Pipename may not be null");
    return n;
}

OraError privilegeError()
{
    return OraError(23322, "ORA-23322: Privilege error accessing pipe");
}

// Items travel as: type, null flag, integer flag, then 8 bytes (numbers and
// dates) or a 4-byte length and the bytes (texts and raws).
void put(std::string& out, const void* data, size_t n)
{
    out.append(static_cast<const char*>(data), n);
}

std::string encode(const std::vector<Item>& items)
{
    std::string out;
    for (const Item& it : items) {
        out += char(it.type);
        out += char(it.isNull ? 1 : 0);
        out += char(it.isInteger ? 1 : 0);
        if (it.isNull) continue;
        switch (it.type) {
        case Item::Number:
            if (it.isInteger)
                put(out, &it.integer, 8);
            else
                put(out, &it.real, 8);
            break;
        case Item::Date:
            put(out, &it.julian, 8);
            break;
        default: {
            const std::uint32_t n = std::uint32_t(it.text.size());
            put(out, &n, 4);
            out += it.text;
        }
        }
    }
    return out;
}

std::deque<Item> decode(const std::string& bytes)
{
    std::deque<Item> items;
    size_t at = 0;
    auto take = [&](void* into, size_t n) {
        if (at + n > bytes.size())
            throw OraError(6556, "ORA-06556: the pipe is empty, cannot fulfill the unpack_message request");
        std::memcpy(into, bytes.data() + at, n);
        at += n;
    };
    while (at + 3 <= bytes.size()) {
        Item it;
        it.type = Item::Type(static_cast<unsigned char>(bytes[at]));
        it.isNull = bytes[at + 1] != 0;
        it.isInteger = bytes[at + 2] != 0;
        at += 3;
        if (!it.isNull) {
            switch (it.type) {
            case Item::Number:
                if (it.isInteger)
                    take(&it.integer, 8);
                else
                    take(&it.real, 8);
                break;
            case Item::Date:
                take(&it.julian, 8);
                break;
            default: {
                std::uint32_t n = 0;
                take(&n, 4);
                it.text.resize(n);
                take(it.text.data(), n);
            }
            }
        }
        items.push_back(std::move(it));
    }
    return items;
}

size_t encodedSize(const Item& it)
{
    return encode({it}).size();
}

struct PipeRow
{
    bool exists = false;
    std::optional<std::int64_t> owner;
    bool isPrivate = false;
    std::int64_t maxSize = 0;
    bool isExplicit = false;
};

PipeRow findPipe(StmtCache& sql, const std::string& name)
{
    PipeRow p;
    SqliteStmt& q = sql("SELECT owner, private, maxsize, explicit FROM \"x$pipe\" WHERE name=?1");
    q.bind(1, name);
    if (q.step()) {
        p.exists = true;
        p.owner = q.optI64(0);
        p.isPrivate = q.i64(1) != 0;
        p.maxSize = q.i64(2);
        p.isExplicit = q.i64(3) != 0;
    }
    q.reset();
    return p;
}

void requireAccess(Session& session, const PipeRow& p)
{
    if (p.exists && p.isPrivate && !session.isSysdba() && p.owner != session.userId()) throw privilegeError();
}

// One short transaction on the store's own connection: pipes never take part
// in a session's transaction.
template <typename F> auto inStore(SessionState& st, F&& f) -> decltype(f(std::declval<StmtCache&>()))
{
    StateStore::Use use = st.store->use();
    StmtCache& sql = st.store->sql(use);
    StatementTransaction tx(use.db(), true);
    if constexpr (std::is_void_v<decltype(f(sql))>) {
        f(sql);
        tx.commit();
    } else {
        auto result = f(sql);
        tx.commit();
        return result;
    }
}

void dropIfEmptyImplicit(StmtCache& sql, const std::string& name)
{
    sql("DELETE FROM \"x$pipe\" WHERE name=?1 AND explicit=0 AND NOT EXISTS "
        "(SELECT 1 FROM \"x$pipemsg\" WHERE pipe=?1)")
        .bind(1, name)
        .run();
}

// Waits for a change of the shared state until the deadline; false when the
// time is up. ORA-01013 after BreakExecution, ORA-00028 after a kill.
bool pause(SessionState& st, std::uint64_t seen, Clock::time_point deadline)
{
    if (st.breakRequested.exchange(false)) throw oraError(1013);
    if (st.killSeen) state::endKilledSession(st);
    const auto now = Clock::now();
    if (now >= deadline) return false;
    const auto step = std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(50));
    st.store->waitChange(seen, std::chrono::duration_cast<std::chrono::milliseconds>(step) +
                                   std::chrono::milliseconds(1));
    return true;
}

Clock::time_point deadlineAfter(double seconds)
{
    const double capped = std::clamp(seconds, 0.0, double(kMaxWait));
    return Clock::now() + std::chrono::milliseconds(std::int64_t(capped * 1000.0));
}

// Shows the session as waiting for an event while f runs.
template <typename F> auto waitingFor(SessionState& st, const char* event, F&& f)
{
    {
        std::lock_guard lock(st.mutex);
        st.published.waitEvent = event;
        st.published.waitSince = julianNow(true);
        st.dirty = true;
    }
    struct Done
    {
        SessionState& st;
        ~Done()
        {
            std::lock_guard lock(st.mutex);
            st.published.waitEvent.clear();
            st.dirty = true;
        }
    } done{st};
    return f();
}

} // namespace

Item Item::varchar2(std::string v)
{
    Item it;
    it.type = Varchar2;
    it.isNull = v.empty();
    it.text = std::move(v);
    return it;
}

Item Item::number(std::int64_t v)
{
    Item it;
    it.type = Number;
    it.integer = v;
    return it;
}

Item Item::number(double v)
{
    Item it;
    it.type = Number;
    it.isInteger = false;
    it.real = v;
    return it;
}

Item Item::date(double julianDay)
{
    Item it;
    it.type = Date;
    it.julian = julianDay;
    return it;
}

Item Item::raw(std::string bytes)
{
    Item it;
    it.type = Raw;
    it.isNull = bytes.empty();
    it.text = std::move(bytes);
    return it;
}

Item Item::null(Type type)
{
    Item it;
    it.type = type;
    it.isNull = true;
    return it;
}

void packMessage(Session& session, const Item& item)
{
    Buffers& b = buffersOf(stateOf(session));
    const size_t size = encodedSize(item);
    if (b.buildingBytes + size > kMessageLimit)
        throw OraError(6558, "ORA-06558: buffer in dbms_pipe package is full. No more items allowed");
    b.building.push_back(item);
    b.buildingBytes += size;
}

void resetBuffer(Session& session)
{
    Buffers& b = buffersOf(stateOf(session));
    b.building.clear();
    b.buildingBytes = 0;
    b.received.clear();
}

int nextItemType(Session& session)
{
    Buffers& b = buffersOf(stateOf(session));
    return b.received.empty() ? 0 : int(b.received.front().type);
}

Item unpackMessage(Session& session)
{
    Buffers& b = buffersOf(stateOf(session));
    if (b.received.empty())
        throw OraError(6556, "ORA-06556: the pipe is empty, cannot fulfill the unpack_message request");
    Item it = std::move(b.received.front());
    b.received.pop_front();
    return it;
}

int createPipe(Session& session, const std::string& nameIn, std::int64_t maxPipeSize, bool isPrivate)
{
    const std::string name = pipeName(nameIn);
    SessionState& st = stateOf(session);
    inStore(st, [&](StmtCache& sql) {
        const PipeRow p = findPipe(sql, name);
        requireAccess(session, p);
        if (p.exists) {
            sql("UPDATE \"x$pipe\" SET explicit=1, maxsize=max(maxsize,?2) WHERE name=?1")
                .bind(1, name)
                .bind(2, maxPipeSize)
                .run();
            return;
        }
        SqliteStmt& ins =
            sql("INSERT INTO \"x$pipe\"(name,owner,private,maxsize,explicit) VALUES (?1,?2,?3,?4,1)");
        ins.bind(1, name);
        if (isPrivate) ins.bind(2, session.userId());
        ins.bind(3, isPrivate ? 1 : 0).bind(4, maxPipeSize).run();
    });
    return 0;
}

int removePipe(Session& session, const std::string& nameIn)
{
    const std::string name = pipeName(nameIn);
    SessionState& st = stateOf(session);
    inStore(st, [&](StmtCache& sql) {
        requireAccess(session, findPipe(sql, name));
        sql("DELETE FROM \"x$pipemsg\" WHERE pipe=?1").bind(1, name).run();
        sql("DELETE FROM \"x$pipe\" WHERE name=?1").bind(1, name).run();
    });
    st.store->notify();
    return 0;
}

void purge(Session& session, const std::string& nameIn)
{
    const std::string name = pipeName(nameIn);
    SessionState& st = stateOf(session);
    inStore(st, [&](StmtCache& sql) {
        requireAccess(session, findPipe(sql, name));
        sql("DELETE FROM \"x$pipemsg\" WHERE pipe=?1").bind(1, name).run();
        dropIfEmptyImplicit(sql, name);
    });
    st.store->notify();
}

int sendMessage(Session& session, const std::string& nameIn, std::int64_t timeoutSeconds,
                std::int64_t maxPipeSize)
{
    const std::string name = pipeName(nameIn);
    SessionState& st = stateOf(session);
    Buffers& b = buffersOf(st);
    const std::string payload = encode(b.building);
    const auto deadline = deadlineAfter(double(timeoutSeconds));
    const int result = waitingFor(st, "pipe put", [&] {
        for (;;) {
            const std::uint64_t seen = st.store->generation();
            const bool sent = inStore(st, [&](StmtCache& sql) {
                const PipeRow p = findPipe(sql, name);
                requireAccess(session, p);
                std::int64_t limit = std::max(p.maxSize, maxPipeSize);
                if (!p.exists)
                    sql("INSERT INTO \"x$pipe\"(name,owner,private,maxsize,explicit) VALUES (?1,NULL,0,?2,0)")
                        .bind(1, name)
                        .bind(2, maxPipeSize)
                        .run();
                else if (limit > p.maxSize)
                    sql("UPDATE \"x$pipe\" SET maxsize=?2 WHERE name=?1").bind(1, name).bind(2, limit).run();
                SqliteStmt& used = sql("SELECT coalesce(sum(bytes),0) FROM \"x$pipemsg\" WHERE pipe=?1");
                used.bind(1, name);
                used.step();
                const std::int64_t inPipe = used.i64(0);
                used.reset();
                // A message larger than the pipe still goes into an empty pipe.
                if (inPipe > 0 && inPipe + std::int64_t(payload.size()) > limit) return false;
                SqliteStmt& ins = sql("INSERT INTO \"x$pipemsg\"(pipe,bytes,payload) VALUES (?1,?2,?3)");
                ins.bind(1, name).bind(2, std::int64_t(payload.size()));
                sqlite3_bind_blob(ins.handle(), 3, payload.data(), int(payload.size()), SQLITE_TRANSIENT);
                ins.run();
                return true;
            });
            if (sent) return int(Success);
            if (!pause(st, seen, deadline)) return int(TimedOut);
        }
    });
    if (result == Success) {
        b.building.clear();
        b.buildingBytes = 0;
        st.store->notify();
        std::lock_guard lock(st.mutex);
        ++st.published.stats[state::MessagesSent];
        st.dirty = true;
    }
    return result;
}

int receiveMessage(Session& session, const std::string& nameIn, std::int64_t timeoutSeconds)
{
    const std::string name = pipeName(nameIn);
    SessionState& st = stateOf(session);
    const auto deadline = deadlineAfter(double(timeoutSeconds));
    std::optional<std::string> payload;
    const int result = waitingFor(st, "pipe get", [&] {
        for (;;) {
            const std::uint64_t seen = st.store->generation();
            payload = inStore(st, [&](StmtCache& sql) -> std::optional<std::string> {
                requireAccess(session, findPipe(sql, name));
                SqliteStmt& next =
                    sql("SELECT id, payload FROM \"x$pipemsg\" WHERE pipe=?1 ORDER BY id LIMIT 1");
                next.bind(1, name);
                if (!next.step()) {
                    next.reset();
                    return std::nullopt;
                }
                const std::int64_t id = next.i64(0);
                const auto* data = static_cast<const char*>(sqlite3_column_blob(next.handle(), 1));
                std::string bytes(data ? data : "", size_t(sqlite3_column_bytes(next.handle(), 1)));
                next.reset();
                sql("DELETE FROM \"x$pipemsg\" WHERE id=?1").bind(1, id).run();
                dropIfEmptyImplicit(sql, name);
                return bytes;
            });
            if (payload) return int(Success);
            if (!pause(st, seen, deadline)) return int(TimedOut);
        }
    });
    if (result == Success) {
        buffersOf(st).received = decode(*payload);
        st.store->notify();
        std::lock_guard lock(st.mutex);
        ++st.published.stats[state::MessagesReceived];
        st.dirty = true;
    }
    return result;
}

std::string uniqueSessionName(Session& session)
{
    SessionState& st = stateOf(session);
    return "ORA$PIPE$" + std::to_string(st.sid) + "$" + std::to_string(st.serial);
}

void sleep(Session& session, double seconds)
{
    SessionState& st = stateOf(session);
    const auto deadline = deadlineAfter(seconds);
    waitingFor(st, "PL/SQL lock timer", [&] {
        while (pause(st, st.store->generation(), deadline)) {
        }
        return 0;
    });
}

} // namespace inst::pipes
