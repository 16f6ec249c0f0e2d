// Bulk DML of a whole table, each statement with its COMMIT inside the timing,
// through the instance and on raw SQLite: INSERT ... SELECT of a table of n rows
// into an empty one, UPDATE of every row and DELETE of every row. The raw
// database is in WAL mode with synchronous=FULL, as durable as the instance's
// COMMIT. Between rounds (untimed) each case's table is put back as its
// statement needs it. After each round the counters show the database file, its
// WAL and the free pages in it: the WAL is checkpointed and free pages are used
// again rather than the file growing round by round. The summary prints each
// case's cost per row at every size.
#include "BenchWorld.h"

#include "RawSqlite.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "storage/InstanceRoot.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <set>
#include <sqlite3.h>
#include <string>

namespace instance_bench {

namespace {

constexpr double kMb = 1024.0 * 1024.0;

const char* const kTable = "(id number(10) primary key, name varchar2(40), created date)";
const char* const kRawTable = "(id integer primary key, name text, created real)";

enum class Bulk
{
    InsertSelect, // into an empty table
    UpdateAll,
    DeleteAll,
};

std::string suffix(std::int64_t n)
{
    return std::to_string(n);
}

// The statement of a case on the table of n rows (the same text on both sides).
std::string statement(Bulk bulk, std::int64_t n)
{
    switch (bulk) {
    case Bulk::InsertSelect:
        return "insert into dst" + suffix(n) + " select * from src" + suffix(n);
    case Bulk::UpdateAll:
        return "update upd" + suffix(n) + " set name = 'Name updated', created = created + 1";
    case Bulk::DeleteAll:
        return "delete from del" + suffix(n);
    }
    return {};
}

sqlite3* rawBulk()
{
    static sqlite3* db = openRaw("bulk.db", "FULL");
    return db;
}

// The tables of n rows in the instance and in the raw database, made once:
// repetitions of a case run on the same tables.
void makeTables(std::int64_t n)
{
    static std::set<std::int64_t> made;
    if (!made.insert(n).second) return;
    World& w = world();
    const std::string src = "src" + suffix(n);
    w.exec("create table " + src + " " + kTable);
    w.exec("insert into " + src + " select level, 'Name of row ' || level, date '2024-01-01' + mod(level, 3650) "
           "from dual connect by level <= " + std::to_string(n));
    for (const char* table : {"dst", "upd", "del"})
        w.exec("create table " + std::string(table) + suffix(n) + " " + kTable);
    w.exec("insert into upd" + suffix(n) + " select * from " + src);
    w.driver->commit();
    sqlite3* raw = rawBulk();
    bench_support::rawExec(raw, ("create table " + src + " " + kRawTable).c_str());
    bench_support::rawExec(raw, ("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                                 std::to_string(n) + ") insert into " + src +
                                 " select i, 'Name of row ' || i, 2460310.5 + i % 3650 from n")
                                    .c_str());
    for (const char* table : {"dst", "upd", "del"})
        bench_support::rawExec(raw, ("create table " + std::string(table) + suffix(n) + " " + kRawTable).c_str());
    bench_support::rawExec(raw, ("insert into upd" + suffix(n) + " select * from " + src).c_str());
}

double fileMb(const QString& path)
{
    return double(QFileInfo(path).size()) / kMb;
}

// Pages on the free list of a database file, in MB.
double freeMb(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select freelist_count * page_size from pragma_freelist_count, pragma_page_size", -1,
                       &st, nullptr);
    const double bytes = sqlite3_step(st) == SQLITE_ROW ? double(sqlite3_column_int64(st, 0)) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return bytes / kMb;
}

void reportFiles(benchmark::State& state, const QString& path)
{
    state.counters["db_mb"] = fileMb(path);
    state.counters["wal_mb"] = fileMb(path + "-wal");
    state.counters["free_mb"] = freeMb(path);
}

// What the round before a case's statement needs, and what it leaves to undo.
std::string before(Bulk bulk, std::int64_t n)
{
    return bulk == Bulk::DeleteAll ? "insert into del" + suffix(n) + " select * from src" + suffix(n) : std::string();
}

std::string after(Bulk bulk, std::int64_t n)
{
    return bulk == Bulk::InsertSelect ? "delete from dst" + suffix(n) : std::string();
}

void instanceBulk(benchmark::State& state, Bulk bulk)
{
    const std::int64_t n = state.range(0);
    World& w = world();
    makeTables(n);
    TOracleQuery query;
    query.SetSession(&w.session);
    auto untimed = [&](const std::string& sql) {
        if (sql.empty()) return;
        query.SetSQLText(QString::fromStdString(sql));
        query.Execute();
        w.session.Commit();
    };
    for (auto _ : state) {
        state.PauseTiming();
        untimed(before(bulk, n));
        state.ResumeTiming();
        query.SetSQLText(QString::fromStdString(statement(bulk, n)));
        query.Execute();
        w.session.Commit();
        state.PauseTiming();
        if (query.RowsProcessed() != n) state.SkipWithError("rows went missing");
        reportFiles(state, inst::databaseFile("BENCH"));
        untimed(after(bulk, n));
        state.ResumeTiming();
    }
}

void sqliteBulk(benchmark::State& state, Bulk bulk)
{
    const std::int64_t n = state.range(0);
    world();
    makeTables(n);
    sqlite3* raw = rawBulk();
    for (auto _ : state) {
        state.PauseTiming();
        if (!before(bulk, n).empty()) bench_support::rawExec(raw, before(bulk, n).c_str());
        state.ResumeTiming();
        bench_support::rawExec(raw, "BEGIN IMMEDIATE");
        bench_support::rawExec(raw, statement(bulk, n).c_str());
        bench_support::rawExec(raw, "COMMIT");
        state.PauseTiming();
        if (sqlite3_changes(raw) != n) state.SkipWithError("rows went missing");
        reportFiles(state, QString::fromUtf8(sqlite3_db_filename(raw, "main")));
        if (!after(bulk, n).empty()) bench_support::rawExec(raw, after(bulk, n).c_str());
        state.ResumeTiming();
    }
}

} // namespace

void registerBulkBenchmarks(const std::vector<std::int64_t>& rows)
{
    for (const auto& [name, bulk] : {std::pair{"InsertSelect", Bulk::InsertSelect},
                                     std::pair{"UpdateAll", Bulk::UpdateAll}, std::pair{"DeleteAll", Bulk::DeleteAll}}) {
        for (std::int64_t n : rows) {
            benchmark::RegisterBenchmark((std::string("Instance/") + name).c_str(), instanceBulk, bulk)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(2);
            benchmark::RegisterBenchmark((std::string("Sqlite/") + name).c_str(), sqliteBulk, bulk)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(2);
            setGoal(std::string(name) + "/" + std::to_string(n),
                    "at most 3 (raw: the same statement and COMMIT, WAL, synchronous=FULL)");
            setPerRow(std::string(name), n);
        }
    }
}

} // namespace instance_bench
