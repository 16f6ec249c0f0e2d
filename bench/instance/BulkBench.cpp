// Bulk DML: INSERT ... SELECT of a whole table into another, committed, through
// the instance and on raw SQLite; then the rows are deleted and committed again
// (untimed) for the next round. After each round the counters show the database
// file, its WAL and the free pages in it: the WAL is checkpointed and free pages
// are used again rather than the file growing round by round.
#include "BenchWorld.h"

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

// The source table of n rows in the instance and in the raw database, made
// once: repetitions of a case run on the same tables.
void makeSource(std::int64_t n)
{
    static std::set<std::int64_t> made;
    if (!made.insert(n).second) return;
    World& w = world();
    const std::string src = "src" + std::to_string(n);
    w.exec("create table " + src + " " + kTable);
    w.exec("insert into " + src + " select level, 'Name of row ' || level, date '2024-01-01' + mod(level, 3650) "
           "from dual connect by level <= " + std::to_string(n));
    w.driver->commit();
    w.exec("create table dst" + std::to_string(n) + " " + kTable);
    w.rawExec("create table " + src + " (id integer primary key, name text, created real)");
    w.rawExec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(n) +
              ") insert into " + src + " select i, 'Name of row ' || i, 2460310.5 + i % 3650 from n");
    w.rawExec("create table dst" + std::to_string(n) + " (id integer primary key, name text, created real)");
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

void instanceInsertSelect(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    World& w = world();
    makeSource(n);
    const std::string dst = "dst" + std::to_string(n);
    TOracleQuery query;
    query.SetSession(&w.session);
    for (auto _ : state) {
        query.SetSQLText(QString::fromStdString("insert into " + dst + " select * from src" + std::to_string(n)));
        query.Execute();
        w.session.Commit();
        state.PauseTiming();
        if (query.RowsProcessed() != n) state.SkipWithError("rows went missing");
        reportFiles(state, inst::databaseFile("BENCH"));
        query.SetSQLText(QString::fromStdString("delete from " + dst));
        query.Execute();
        w.session.Commit();
        state.ResumeTiming();
    }
}

void sqliteInsertSelect(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    World& w = world();
    const std::string dst = "dst" + std::to_string(n);
    for (auto _ : state) {
        w.rawExec("BEGIN IMMEDIATE");
        w.rawExec("insert into " + dst + " select * from src" + std::to_string(n));
        w.rawExec("COMMIT");
        state.PauseTiming();
        reportFiles(state, QString::fromUtf8(sqlite3_db_filename(w.raw, "main")));
        w.rawExec("delete from " + dst);
        state.ResumeTiming();
    }
}

} // namespace

void registerBulkBenchmarks(const std::vector<std::int64_t>& rows)
{
    for (std::int64_t n : rows) {
        benchmark::RegisterBenchmark("Instance/InsertSelect", instanceInsertSelect)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
        benchmark::RegisterBenchmark("Sqlite/InsertSelect", sqliteInsertSelect)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
        setGoal("InsertSelect/" + std::to_string(n), "at most 3 (raw: the same statement)");
    }
}

} // namespace instance_bench
