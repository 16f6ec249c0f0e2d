#include "FixedSupport.h"
#include "Publisher.h"
#include "SessionState.h"
#include "Utf8.h"
#include "engine/Session.h"

#include <algorithm>

namespace inst::state {

namespace {

using V = FixedValue;

// How many publications of this process the reading snapshot holds.
std::int64_t seenFlushes(FixedContext& ctx)
{
    SqliteStmt& q = ctx.sql("SELECT value FROM \"x$instance\" WHERE name=?1");
    q.bind(1, ctx.state.store->publisher().flushKey());
    const std::int64_t n = q.step() ? q.i64(0) : 0;
    q.reset();
    return n;
}

const char* const N = "NUMBER";
const char* const R8 = "RAW(8)";

struct StatementRow
{
    std::uint32_t hash = 0;
    SqlWork work;
    double lastActive = 0;
};

// The shared statement cache with what this process has not published yet.
std::vector<StatementRow> readStatements(FixedContext& ctx)
{
    const std::int64_t seen = seenFlushes(ctx);
    std::map<std::uint32_t, StatementRow> rows;
    SqliteStmt& q =
        ctx.sql("SELECT hash,text,command,parsing_user,parsing_schema,first_load,last_active,executions,"
                "parse_calls,loads,rows_processed,buffer_gets,disk_reads,sorts FROM \"x$sql\"");
    while (q.step()) {
        StatementRow r;
        r.hash = std::uint32_t(q.i64(0));
        SqlWork& w = r.work;
        w.text = q.text(1);
        w.command = int(q.i64(2));
        w.parsingUser = q.i64(3);
        w.parsingSchema = q.i64(4);
        w.firstSeen = q.real(5);
        r.lastActive = q.real(6);
        w.executions = q.i64(7);
        w.parseCalls = q.i64(8);
        w.loads = q.i64(9);
        w.rows = q.i64(10);
        w.bufferGets = q.i64(11);
        w.diskReads = q.i64(12);
        w.sorts = q.i64(13);
        rows[r.hash] = std::move(r);
    }
    q.reset();
    for (const auto& [hash, w] : ctx.state.store->publisher().pendingSql(seen)) {
        auto [it, fresh] = rows.try_emplace(hash);
        StatementRow& r = it->second;
        if (fresh) {
            r.hash = hash;
            r.work = w;
        } else {
            r.work.executions += w.executions;
            r.work.parseCalls += w.parseCalls;
            r.work.loads += w.loads;
            r.work.rows += w.rows;
            r.work.bufferGets += w.bufferGets;
            r.work.diskReads += w.diskReads;
            r.work.sorts += w.sorts;
        }
        r.lastActive = nowJulian();
    }
    std::vector<StatementRow> out;
    out.reserve(rows.size());
    for (auto& [hash, r] : rows)
        out.push_back(std::move(r));
    return out;
}

std::string firstChars(const std::string& text, size_t n)
{
    return text.substr(0, fn::utf8::offsetOf(text, n));
}

void sqlAreaRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const StatementRow& r : readStatements(ctx)) {
        const SqlWork& w = r.work;
        const std::int64_t memory = 4096 + std::int64_t(w.text.size()) * 4;
        out.push_back({
            V::text(firstChars(w.text, 1000)),
            V::text(w.text),
            V::num(memory),
            V::num(memory / 4),
            V::num(memory / 2),
            V::num(w.sorts),
            V::num(1),
            V::num(1),
            V::num(w.rows),
            V::num(w.executions),
            V::num(std::max<std::int64_t>(w.loads, 1)),
            V::text(formatJulian(w.firstSeen, "YYYY-MM-DD/HH24:MI:SS")),
            V::num(0),
            V::num(w.parseCalls),
            V::num(w.diskReads),
            V::num(w.bufferGets),
            V::num(w.rows),
            V::num(w.command),
            V::text("ALL_ROWS"),
            V::num(w.parsingUser),
            V::num(w.parsingSchema),
            V::bytes(addressBytes(Address::Statement, r.hash)),
            V::num(r.hash),
            V::num(0),
            V::date(r.lastActive),
        });
    }
}

// The text of a statement in pieces of 64 characters; line breaks become
// blanks unless they are kept.
void sqlTextRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const StatementRow& r : readStatements(ctx)) {
        const std::string& text = r.work.text;
        size_t at = 0;
        int piece = 0;
        while (at < text.size()) {
            const std::string part = firstChars(text.substr(at), 64);
            out.push_back({V::bytes(addressBytes(Address::Statement, r.hash)), V::num(r.hash),
                           V::num(r.work.command), V::num(piece++), V::text(part)});
            at += part.size();
        }
    }
}

// Objects the statements used, with their names from the catalog.
struct CachedObject
{
    ObjId id = 0;
    std::string owner, name;
    int type = 0;
    std::int64_t loads = 0, executions = 0;
};

std::vector<CachedObject> readObjects(FixedContext& ctx)
{
    const std::int64_t seen = seenFlushes(ctx);
    std::map<ObjId, ObjectWork> work;
    SqliteStmt& q = ctx.sql("SELECT obj, loads, executions FROM \"x$objcache\"");
    while (q.step())
        work[q.i64(0)] = ObjectWork{q.i64(1), q.i64(2)};
    q.reset();
    for (const auto& [id, w] : ctx.state.store->publisher().pendingObjects(seen)) {
        work[id].loads += w.loads;
        work[id].executions += w.executions;
    }
    std::vector<CachedObject> out;
    const Catalog& cat = ctx.session.catalog();
    for (const auto& [id, w] : work) {
        const CatObject* o = cat.object(id);
        if (!o) continue;
        out.push_back({id, o->owner, o->name, o->type, w.loads, w.executions});
    }
    return out;
}

const char* namespaceOfType(int type)
{
    switch (type) {
    case kIndex:
        return "INDEX";
    case kPackageBody:
        return "BODY";
    case kTrigger:
        return "TRIGGER";
    default:
        return "TABLE/PROCEDURE";
    }
}

// The library cache holds these kinds of objects; others show as not loaded.
const char* typeName(int type)
{
    switch (type) {
    case kIndex:
    case kTable:
    case kView:
    case kSynonym:
    case kSequence:
    case kProcedure:
    case kFunction:
    case kPackage:
    case kPackageBody:
    case kTrigger:
        return objectTypeName(type);
    default:
        return "NOT LOADED";
    }
}

double ratio(std::int64_t hits, std::int64_t all)
{
    return all ? double(hits) / double(all) : 1.0;
}

void libraryCacheRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    struct Counts
    {
        std::int64_t gets = 0, hits = 0, pins = 0, pinHits = 0, reloads = 0;
    };
    std::map<std::string, Counts> spaces;
    for (const char* n :
         {"SQL AREA", "TABLE/PROCEDURE", "BODY", "TRIGGER", "INDEX", "CLUSTER", "OBJECT", "PIPE"})
        spaces[n];
    for (const StatementRow& r : readStatements(ctx)) {
        Counts& c = spaces["SQL AREA"];
        const std::int64_t loads = std::max<std::int64_t>(r.work.loads, 1);
        c.gets += r.work.parseCalls;
        c.hits += std::max<std::int64_t>(0, r.work.parseCalls - loads);
        c.pins += r.work.executions;
        c.pinHits += std::max<std::int64_t>(0, r.work.executions - loads);
        c.reloads += loads - 1;
    }
    for (const CachedObject& o : readObjects(ctx)) {
        Counts& c = spaces[namespaceOfType(o.type)];
        const std::int64_t loads = std::max<std::int64_t>(o.loads, 1);
        c.gets += o.executions;
        c.hits += std::max<std::int64_t>(0, o.executions - loads);
        c.pins += o.executions;
        c.pinHits += std::max<std::int64_t>(0, o.executions - loads);
        c.reloads += loads - 1;
    }
    for (const auto& [name, c] : spaces)
        out.push_back({V::text(name), V::num(c.gets), V::num(c.hits), V::real(ratio(c.hits, c.gets)),
                       V::num(c.pins), V::num(c.pinHits), V::real(ratio(c.pinHits, c.pins)),
                       V::num(c.reloads), V::num(0), V::num(0), V::num(0), V::num(0), V::num(0), V::num(0)});
}

void objectCacheRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    std::map<ObjId, int> locks;
    SqliteStmt& q = ctx.sql("SELECT obj, count(*) FROM \"x$tablock\" GROUP BY obj");
    while (q.step())
        locks[q.i64(0)] = int(q.i64(1));
    q.reset();
    for (const CachedObject& o : readObjects(ctx)) {
        const auto l = locks.find(o.id);
        out.push_back({V::text(o.owner), V::text(o.name), V::null(), V::text(namespaceOfType(o.type)),
                       V::text(typeName(o.type)), V::num(1024 + 512 * std::max<std::int64_t>(o.loads, 1)),
                       V::num(std::max<std::int64_t>(o.loads, 1)), V::num(o.executions),
                       V::num(l == locks.end() ? 0 : l->second), V::num(0), V::text("NO")});
    }
}

// Buffers of the cache: each table and index that statements used holds a
// share that grows with its use.
void bufferRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    constexpr std::int64_t kMaxBuffers = 20000;
    std::int64_t total = 0;
    for (const CachedObject& o : readObjects(ctx)) {
        if (o.type != kTable && o.type != kIndex) continue;
        const std::int64_t blocks = std::min<std::int64_t>(4 + 2 * o.executions, 400);
        for (std::int64_t b = 0; b < blocks && total < kMaxBuffers; ++b, ++total)
            out.push_back({V::num(1), V::num(o.id * 1000 + b), V::num(b == 0 ? 4 : 1), V::text("xcur"),
                           V::num(o.id), V::text("N")});
    }
}

void pgaRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    std::int64_t inUse = 0, max = 0, processes = 0;
    for (const SessionRow& s : readSessions(ctx)) {
        inUse += s.stats[SessionPgaMemory];
        max += s.stats[SessionPgaMemoryMax];
        ++processes;
    }
    const std::int64_t target = 209715200;
    auto add = [&](const char* name, std::int64_t value, const char* unit) {
        out.push_back({V::text(name), V::num(value), unit ? V::text(unit) : V::null()});
    };
    add("aggregate PGA target parameter", target, "bytes");
    add("aggregate PGA auto target", target - inUse > target / 10 ? target - inUse : target / 10, "bytes");
    add("global memory bound", target / 5, "bytes");
    add("total PGA inuse", inUse, "bytes");
    add("total PGA allocated", inUse + processes * 262144, "bytes");
    add("maximum PGA allocated", max + processes * 262144, "bytes");
    add("over allocation count", 0, nullptr);
    add("process count", processes, nullptr);
    add("cache hit percentage", 100, "percent");
}

} // namespace

void addStatementTables(std::vector<FixedTable>& tables)
{
    const std::string common =
        "x.SHARABLE_MEM, x.PERSISTENT_MEM, x.RUNTIME_MEM, x.SORTS, x.LOADED_VERSIONS, "
        "x.OPEN_VERSIONS, x.FETCHES, x.EXECUTIONS, x.LOADS, x.FIRST_LOAD_TIME, "
        "x.INVALIDATIONS, x.PARSE_CALLS, x.DISK_READS, x.BUFFER_GETS, x.ROWS_PROCESSED, "
        "x.COMMAND_TYPE, x.OPTIMIZER_MODE, x.PARSING_USER_ID, x.PARSING_SCHEMA_ID, x.ADDRESS, "
        "x.HASH_VALUE, ";
    tables.push_back({"X$SQLAREA",
                      {{"SQL_TEXT", "VARCHAR2(1000)"},
                       {"SQL_FULLTEXT", "CLOB"},
                       {"SHARABLE_MEM", N},
                       {"PERSISTENT_MEM", N},
                       {"RUNTIME_MEM", N},
                       {"SORTS", N},
                       {"LOADED_VERSIONS", N},
                       {"OPEN_VERSIONS", N},
                       {"FETCHES", N},
                       {"EXECUTIONS", N},
                       {"LOADS", N},
                       {"FIRST_LOAD_TIME", "VARCHAR2(19)"},
                       {"INVALIDATIONS", N},
                       {"PARSE_CALLS", N},
                       {"DISK_READS", N},
                       {"BUFFER_GETS", N},
                       {"ROWS_PROCESSED", N},
                       {"COMMAND_TYPE", N},
                       {"OPTIMIZER_MODE", "VARCHAR2(10)"},
                       {"PARSING_USER_ID", N},
                       {"PARSING_SCHEMA_ID", N},
                       {"ADDRESS", R8},
                       {"HASH_VALUE", N},
                       {"CHILD_NUMBER", N},
                       {"LAST_ACTIVE_TIME", "DATE"}},
                      sqlAreaRows,
                      {{"V$SQLAREA", "The shared statement cache, one row per statement text",
                        "x.SQL_TEXT, x.SQL_FULLTEXT, " + common + "1 VERSION_COUNT, x.LAST_ACTIVE_TIME"},
                       {"V$SQL", "The shared statement cache, one row per child cursor",
                        "x.SQL_TEXT, x.SQL_FULLTEXT, " + common + "x.CHILD_NUMBER, x.LAST_ACTIVE_TIME"}}});
    tables.push_back({"X$SQLTEXT",
                      {{"ADDRESS", R8},
                       {"HASH_VALUE", N},
                       {"COMMAND_TYPE", N},
                       {"PIECE", N},
                       {"SQL_TEXT", "VARCHAR2(64)"}},
                      sqlTextRows,
                      {{"V$SQLTEXT", "Statement texts in pieces, line breaks as blanks",
                        "x.ADDRESS, x.HASH_VALUE, x.COMMAND_TYPE, x.PIECE, "
                        "CAST(TRANSLATE(x.SQL_TEXT, CHR(10) || CHR(13) || CHR(9), '   ') AS VARCHAR2(64)) SQL_TEXT"},
                       {"V$SQLTEXT_WITH_NEWLINES", "Statement texts in pieces, with their line breaks"}}});
    tables.push_back({"X$LIBRARYCACHE",
                      {{"NAMESPACE", "VARCHAR2(64)"},
                       {"GETS", N},
                       {"GETHITS", N},
                       {"GETHITRATIO", N},
                       {"PINS", N},
                       {"PINHITS", N},
                       {"PINHITRATIO", N},
                       {"RELOADS", N},
                       {"INVALIDATIONS", N},
                       {"DLM_LOCK_REQUESTS", N},
                       {"DLM_PIN_REQUESTS", N},
                       {"DLM_PIN_RELEASES", N},
                       {"DLM_INVALIDATION_REQUESTS", N},
                       {"DLM_INVALIDATIONS", N}},
                      libraryCacheRows,
                      {{"V$LIBRARYCACHE", "Library cache activity per namespace"}}});
    tables.push_back({"X$DB_OBJECT_CACHE",
                      {{"OWNER", "VARCHAR2(128)"},
                       {"NAME", "VARCHAR2(1000)"},
                       {"DB_LINK", "VARCHAR2(64)"},
                       {"NAMESPACE", "VARCHAR2(28)"},
                       {"TYPE", "VARCHAR2(28)"},
                       {"SHARABLE_MEM", N},
                       {"LOADS", N},
                       {"EXECUTIONS", N},
                       {"LOCKS", N},
                       {"PINS", N},
                       {"KEPT", "VARCHAR2(3)"}},
                      objectCacheRows,
                      {{"V$DB_OBJECT_CACHE", "Objects in the library cache"}}});
    tables.push_back({"X$BH",
                      {{"FILE#", N},
                       {"BLOCK#", N},
                       {"CLASS#", N},
                       {"STATUS", "VARCHAR2(10)"},
                       {"OBJD", N},
                       {"DIRTY", "VARCHAR2(1)"}},
                      bufferRows,
                      {{"V$BH", "Buffers of the buffer cache"}}});
    tables.push_back({"X$PGASTAT",
                      {{"NAME", "VARCHAR2(64)"}, {"VALUE", N}, {"UNIT", "VARCHAR2(12)"}},
                      pgaRows,
                      {{"V$PGASTAT", "Program global area memory"}}});
}

} // namespace inst::state
