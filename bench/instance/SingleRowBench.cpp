// The single-row path through the client layer (TOracleQuery with binds on
// TOracleSession), each case next to raw SQLite doing the same work: a point
// lookup by primary key against a prepared lookup; a one-row INSERT and its
// COMMIT; one-row INSERT, UPDATE and DELETE inside a transaction that commits
// every kTransactionRows statements. The raw side writes in WAL mode with
// synchronous=FULL, inside BEGIN ... COMMIT: every commit is synced on both
// sides and inside the timing.
#include "BenchWorld.h"

#include "RawSqlite.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace instance_bench {

namespace {

// Statements per transaction in the cases "inside a transaction".
constexpr int kTransactionRows = 100;
// Rows the delete case takes away before its table is filled again (untimed).
constexpr int kDeletableRows = 100000;

void instancePointLookup(benchmark::State& state)
{
    World& w = world();
    TOracleQuery lookup;
    lookup.SetSession(&w.session);
    lookup.SetSQLText(QStringLiteral("select name from emp where id = :id"));
    lookup.DeclareVariable(QStringLiteral("id"), otInteger);
    std::int64_t n = 0;
    QString name;
    for (auto _ : state) {
        lookup.SetVariable(QStringLiteral("id"), ora::Value(1 + n++ % kEmployees));
        lookup.Execute();
        benchmark::DoNotOptimize(name = lookup.FieldAsString(0));
    }
}

void sqlitePointLookup(benchmark::State& state)
{
    World& w = world();
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(w.raw, "select name from emp where id = ?1", -1, &lookup, nullptr);
    std::int64_t n = 0;
    std::string name;
    for (auto _ : state) {
        sqlite3_bind_int64(lookup, 1, 1 + n++ % kEmployees);
        if (sqlite3_step(lookup) == SQLITE_ROW)
            benchmark::DoNotOptimize(name = reinterpret_cast<const char*>(sqlite3_column_text(lookup, 0)));
        sqlite3_reset(lookup);
    }
    sqlite3_finalize(lookup);
}

enum class Dml
{
    Insert,
    Update,
    Delete
};

// The table a case writes, made anew for it on both sides.
const char* const kTables[] = {"ins", "upd1", "del1"};

std::string table(Dml dml)
{
    return kTables[int(dml)];
}

std::string fill(Dml dml, std::int64_t from)
{
    return "insert into " + table(dml) + " select level + " + std::to_string(from) +
           ", 'Row name', sysdate from dual connect by level <= " + std::to_string(kDeletableRows);
}

std::string rawFill(Dml dml, std::int64_t from)
{
    return "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
           std::to_string(kDeletableRows) + ") insert into " + table(dml) + " select i + " + std::to_string(from) +
           ", 'Row name', julianday('now') from n";
}

// The statement of a case; `key` and `name` are how each side writes its binds.
std::string statement(Dml dml, const std::string& key, const std::string& name)
{
    switch (dml) {
    case Dml::Insert:
        return "insert into ins values (" + key + ", " + name + ", null)";
    case Dml::Update:
        return "update upd1 set name = " + name + " where id = " + key;
    case Dml::Delete:
        return "delete from del1 where id = " + key;
    }
    return {};
}

// The row key of the n-th statement: updates go round the table's rows.
std::int64_t rowKey(Dml dml, std::int64_t n)
{
    return dml == Dml::Update ? 1 + n % kEmployees : n + 1;
}

// The name the n-th statement writes: a value the row did not have, so that
// every UPDATE changes its page (SQLite writes nothing for a row it would
// overwrite with the same bytes).
std::string rowName(std::int64_t n)
{
    return "Row name " + std::to_string(n);
}

// One row per iteration, committed every `commitEvery` statements.
void instanceDml(benchmark::State& state, Dml dml, int commitEvery)
{
    World& w = world();
    w.exec("create table " + table(dml) + " (id number(10) primary key, name varchar2(30), at date)");
    if (dml == Dml::Update) w.exec("insert into upd1 select id, name, sysdate from emp");
    if (dml == Dml::Delete) w.exec(fill(dml, 0));
    w.driver->commit();
    TOracleQuery query;
    query.SetSession(&w.session);
    query.SetSQLText(QString::fromStdString(statement(dml, ":id", ":name")));
    query.DeclareVariable(QStringLiteral("id"), otInteger);
    query.DeclareVariable(QStringLiteral("name"), otString);
    std::int64_t n = 0;
    for (auto _ : state) {
        if (dml == Dml::Delete && n > 0 && n % kDeletableRows == 0) {
            state.PauseTiming();
            w.session.Commit();
            w.exec(fill(dml, n));
            w.driver->commit();
            state.ResumeTiming();
        }
        query.SetVariable(QStringLiteral("id"), ora::Value(rowKey(dml, n)));
        query.SetVariable(QStringLiteral("name"), ora::Value(QString::fromStdString(rowName(n))));
        query.Execute();
        if (++n % commitEvery == 0) w.session.Commit();
    }
    w.session.Commit();
    w.exec("drop table " + table(dml));
}

void sqliteDml(benchmark::State& state, Dml dml, int commitEvery)
{
    // Every commit synced, as the instance's COMMIT is.
    sqlite3* db = openRaw("dml.db", "FULL");
    bench_support::rawExec(db, ("create table " + table(dml) + " (id integer primary key, name text, at real)").c_str());
    if (dml == Dml::Update)
        bench_support::rawExec(db, ("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                                    std::to_string(kEmployees) + ") insert into upd1 select i, 'Employee ' || i, 0 from n")
                                       .c_str());
    if (dml == Dml::Delete) bench_support::rawExec(db, rawFill(dml, 0).c_str());
    sqlite3_stmt* st = bench_support::rawPrepare(db, statement(dml, "?1", "?2").c_str());
    std::int64_t n = 0;
    bench_support::rawExec(db, "BEGIN IMMEDIATE");
    for (auto _ : state) {
        if (dml == Dml::Delete && n > 0 && n % kDeletableRows == 0) {
            state.PauseTiming();
            bench_support::rawExec(db, rawFill(dml, n).c_str());
            state.ResumeTiming();
        }
        sqlite3_bind_int64(st, 1, rowKey(dml, n));
        const std::string name = rowName(n);
        if (dml != Dml::Delete) sqlite3_bind_text(st, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
        if (++n % commitEvery == 0) {
            bench_support::rawExec(db, "COMMIT");
            bench_support::rawExec(db, "BEGIN IMMEDIATE");
        }
    }
    bench_support::rawExec(db, "COMMIT");
    sqlite3_finalize(st);
    bench_support::rawExec(db, ("drop table " + table(dml)).c_str());
    sqlite3_close(db);
}

} // namespace

void registerSingleRowBenchmarks()
{
    benchmark::RegisterBenchmark("Instance/PointLookup", instancePointLookup)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/PointLookup", sqlitePointLookup)->Unit(benchmark::kMicrosecond);
    setGoal("PointLookup", "at most 2 (raw: a prepared lookup)");

    benchmark::RegisterBenchmark("Instance/InsertCommit", instanceDml, Dml::Insert, 1)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite/InsertCommit", sqliteDml, Dml::Insert, 1)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    setGoal("InsertCommit", "at most 1.3 (raw: BEGIN, INSERT, COMMIT; WAL, synchronous=FULL)");

    for (const auto& [name, dml] : {std::pair{"InsertInTransaction", Dml::Insert},
                                    std::pair{"UpdateInTransaction", Dml::Update},
                                    std::pair{"DeleteInTransaction", Dml::Delete}}) {
        benchmark::RegisterBenchmark((std::string("Instance/") + name).c_str(), instanceDml, dml, kTransactionRows)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Sqlite/") + name).c_str(), sqliteDml, dml, kTransactionRows)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        setGoal(name, "at most 3 (raw: the same statements in BEGIN ... COMMIT of " +
                          std::to_string(kTransactionRows) + ", WAL, synchronous=FULL)");
    }
}

} // namespace instance_bench
