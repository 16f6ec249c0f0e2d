// Statements per second through the script runner's execution routine: each
// stored statement run on the instance, its status and result written back by
// ROWID and committed (a durable commit per statement); next to the same
// statements and status updates on raw SQLite, one synced transaction per
// statement.
#include "BenchWorld.h"

#include "ScriptExecution.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace instance_bench {

namespace {

constexpr int kStatements = 1000;
const QString kScript = QStringLiteral("BENCH");

std::string statement(int n)
{
    return "insert into deployed (n, label) values (" + std::to_string(n) + ", 'row " + std::to_string(n) + "')";
}

std::vector<ScriptStore::Row> storedScript()
{
    World& w = world();
    w.exec("create table deployed (n number(10), label varchar2(30))");
    for (int i = 1; i <= kStatements; ++i)
        ScriptStore::insert(w.session, {kScript, i, QString::fromStdString(statement(i)), QStringLiteral("BENCH")});
    w.session.Commit();
    ScriptStore::Filter all;
    all.script = kScript;
    return ScriptStore::rows(w.session, all);
}

void runner(benchmark::State& state)
{
    World& w = world();
    static const std::vector<ScriptStore::Row> rows = storedScript();
    TOracleQuery query;
    query.SetSession(&w.session);
    ScriptExecution::Settings settings;
    settings.session = &w.session;
    settings.logonUser = QStringLiteral("BENCH");
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScriptStore::reset(w.session, {kScript});
        w.exec("delete from deployed");
        w.driver->commit();
        w.session.Commit();
        state.ResumeTiming();
        for (const ScriptStore::Row& row : rows)
            if (!ScriptExecution::runRow(query, row, settings).succeeded) ++failed;
    }
    state.counters["statements_per_s"] =
        benchmark::Counter(double(state.iterations()) * kStatements, benchmark::Counter::kIsRate);
    if (failed > 0) state.SkipWithError("statements failed");
}

void rawSqlite(benchmark::State& state)
{
    sqlite3* db = openRaw("deploy.db", "FULL");
    rawExec(db, "create table exs (script_name text not null, script_counter integer not null, script_stat text, "
                "script_cont text, script_err text, script_owner text, script_date real)");
    rawExec(db, "create unique index uk_exs on exs (script_name, script_owner, script_counter)");
    rawExec(db, "create index exs1 on exs (script_name, script_counter)");
    rawExec(db, "create table deployed (n integer, label text)");
    rawExec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into exs values ('BENCH', ?1, 'N', ?2, null, 'BENCH', julianday('now'))", -1,
                       &insert, nullptr);
    for (int i = 1; i <= kStatements; ++i) {
        const std::string text = statement(i);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    rawExec(db, "commit");

    std::vector<std::pair<sqlite3_int64, std::string>> rows;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "select rowid, script_cont from exs order by script_counter", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(list, 0), reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
    sqlite3_finalize(list);
    sqlite3_stmt* status = nullptr;
    sqlite3_prepare_v2(db, "update exs set script_stat = ?1, script_err = null where rowid = ?2", -1, &status,
                       nullptr);
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rawExec(db, "update exs set script_stat = 'N', script_err = null; delete from deployed;");
        state.ResumeTiming();
        for (const auto& [rowId, text] : rows) {
            // The statement and its status, committed together.
            rawExec(db, "BEGIN IMMEDIATE");
            if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
            sqlite3_bind_text(status, 1, "X", -1, SQLITE_STATIC);
            sqlite3_bind_int64(status, 2, rowId);
            sqlite3_step(status);
            sqlite3_reset(status);
            rawExec(db, "COMMIT");
        }
    }
    sqlite3_finalize(status);
    sqlite3_close(db);
    state.counters["statements_per_s"] =
        benchmark::Counter(double(state.iterations()) * kStatements, benchmark::Counter::kIsRate);
    if (failed > 0) state.SkipWithError("statements failed");
}

} // namespace

void registerDeploymentBenchmarks()
{
    benchmark::RegisterBenchmark("Instance/Deploy", runner)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite/Deploy", rawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    setGoal("Deploy", "at least 2000 statements/s through the runner");
}

} // namespace instance_bench
