// A deployment through the script runner's routines, timed whole: the script's text
// loaded into the statement store, its pending rows read back, and each statement run
// with its status written back (one durable commit per statement). Next to the same
// work on raw SQLite: the rows stored in one transaction, then each statement and its
// status update in one synced transaction.
#include "BenchWorld.h"

#include "ScriptExecution.h"
#include "ScriptLoader.h"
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

// The script as its file has it: each statement followed by a separator line.
QStringList scriptLines()
{
    QStringList lines;
    for (int i = 1; i <= kStatements; ++i)
        lines << QString::fromStdString(statement(i)) << QStringLiteral("/");
    return lines;
}

void runner(benchmark::State& state)
{
    World& w = world();
    static const bool made = [&w] {
        w.exec("create table deployed (n number(10), label varchar2(30))");
        return true;
    }();
    (void)made;
    const QStringList lines = scriptLines();
    TOracleQuery query;
    query.SetSession(&w.session);
    ScriptLoader::Settings load;
    load.session = &w.session;
    load.script = kScript;
    load.owner = QStringLiteral("BENCH");
    ScriptExecution::Settings settings;
    settings.session = &w.session;
    settings.logonUser = QStringLiteral("BENCH");
    ScriptStore::Filter pending;
    pending.script = kScript;
    pending.status = QStringLiteral("N");
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScriptStore::remove(w.session, {kScript});
        w.exec("delete from deployed");
        w.driver->commit();
        w.session.Commit();
        state.ResumeTiming();
        if (ScriptLoader::load(lines, load).stored != kStatements) ++failed;
        for (const ScriptStore::Row& row : ScriptStore::rows(w.session, pending))
            if (!ScriptExecution::runRow(query, row, settings).succeeded) ++failed;
    }
    state.counters["statements_per_s"] =
        benchmark::Counter(double(state.iterations()) * kStatements, benchmark::Counter::kIsRate);
    if (failed > 0) state.SkipWithError("statements failed");
}

sqlite3_stmt* prepared(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
}

void rawSqlite(benchmark::State& state)
{
    sqlite3* db = openRaw("deploy.db", "FULL");
    rawExec(db,
            "create table exs (script_name text not null, script_counter integer not null, script_stat text, "
            "script_cont text, script_err text, script_owner text, script_date real)");
    rawExec(db, "create unique index uk_exs on exs (script_name, script_owner, script_counter)");
    rawExec(db, "create index exs1 on exs (script_name, script_counter)");
    rawExec(db, "create table deployed (n integer, label text)");
    std::vector<std::string> texts;
    for (int i = 1; i <= kStatements; ++i)
        texts.push_back(statement(i));
    sqlite3_stmt* insert =
        prepared(db, "insert into exs values ('BENCH', ?1, 'N', ?2, null, 'BENCH', julianday('now'))");
    sqlite3_stmt* list = prepared(db, "select rowid, script_cont from exs where script_name = 'BENCH' and "
                                      "script_stat = 'N' order by script_counter");
    sqlite3_stmt* status =
        prepared(db, "update exs set script_stat = ?1, script_err = null where rowid = ?2");
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rawExec(db, "delete from exs; delete from deployed;");
        state.ResumeTiming();
        rawExec(db, "begin");
        for (int i = 0; i < kStatements; ++i) {
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, texts[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        rawExec(db, "commit");
        std::vector<std::pair<sqlite3_int64, std::string>> rows;
        while (sqlite3_step(list) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(list, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
        sqlite3_reset(list);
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
    for (sqlite3_stmt* statement : {insert, list, status})
        sqlite3_finalize(statement);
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
    setGoal("Deploy",
            "at most 2 (raw: the rows stored in one transaction, then each statement and its status "
            "in one synced commit)");
}

} // namespace instance_bench
