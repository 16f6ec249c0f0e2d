// The single-row path through the client layer (TOracleQuery with binds on
// TOracleSession), each case next to raw SQLite doing the same work: a point
// lookup by primary key against a prepared lookup; a one-row INSERT and its
// COMMIT against the same in WAL mode with synchronous=FULL (a durable commit
// each); one-row DML inside an open transaction against raw autocommit
// statements at synchronous=NORMAL.
#include "BenchWorld.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace instance_bench {

namespace {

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
    Update
};

// One row per iteration: committed each time, or all in one open transaction
// committed after the timing.
void instanceDml(benchmark::State& state, Dml dml, bool commitEach)
{
    World& w = world();
    if (dml == Dml::Insert) w.exec("create table ins (id number(10), name varchar2(30), at date)");
    TOracleQuery query;
    query.SetSession(&w.session);
    query.SetSQLText(dml == Dml::Insert ? QStringLiteral("insert into ins values (:id, :name, sysdate)")
                                        : QStringLiteral("update emp set name = :name where id = :id"));
    query.DeclareVariable(QStringLiteral("id"), otInteger);
    query.DeclareVariable(QStringLiteral("name"), otString);
    query.SetVariable(QStringLiteral("name"), ora::Value(QStringLiteral("Row name")));
    std::int64_t n = 0;
    for (auto _ : state) {
        query.SetVariable(QStringLiteral("id"), ora::Value(1 + n++ % kEmployees));
        query.Execute();
        if (commitEach) w.session.Commit();
    }
    w.session.Rollback();
    if (dml == Dml::Insert) w.exec("drop table ins");
}

void sqliteDml(benchmark::State& state, Dml dml, bool commitEach)
{
    // Committing: every commit synced, as the instance's COMMIT is.
    sqlite3* db = commitEach ? openRaw("commit.db", "FULL") : world().raw;
    if (dml == Dml::Insert) rawExec(db, "create table ins (id integer, name text, at real)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       dml == Dml::Insert ? "insert into ins values (?1, ?2, julianday('now'))"
                                          : "update emp set name = ?2 where id = ?1",
                       -1, &st, nullptr);
    std::int64_t n = 0;
    for (auto _ : state) {
        if (commitEach) rawExec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_int64(st, 1, 1 + n++ % kEmployees);
        sqlite3_bind_text(st, 2, "Row name", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
        if (commitEach) rawExec(db, "COMMIT");
    }
    sqlite3_finalize(st);
    if (dml == Dml::Insert) rawExec(db, "drop table ins");
    if (commitEach) sqlite3_close(db);
}

} // namespace

void registerSingleRowBenchmarks()
{
    benchmark::RegisterBenchmark("Instance/PointLookup", instancePointLookup)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/PointLookup", sqlitePointLookup)->Unit(benchmark::kMicrosecond);
    setGoal("PointLookup", "at most 2 (raw: a prepared lookup)");

    benchmark::RegisterBenchmark("Instance/InsertCommit", instanceDml, Dml::Insert, true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite/InsertCommit", sqliteDml, Dml::Insert, true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    setGoal("InsertCommit", "at most 1.3 (raw: WAL, synchronous=FULL)");

    for (const auto& [name, dml] : {std::pair{"InsertInTransaction", Dml::Insert},
                                    std::pair{"UpdateInTransaction", Dml::Update}}) {
        benchmark::RegisterBenchmark((std::string("Instance/") + name).c_str(), instanceDml, dml, false)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Sqlite/") + name).c_str(), sqliteDml, dml, false)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        setGoal(name, "at most 2 (raw: autocommit, synchronous=NORMAL)");
    }
}

} // namespace instance_bench
