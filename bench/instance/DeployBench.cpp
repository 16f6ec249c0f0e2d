// A deployment through the script runner's routines, timed whole: the script's text
// loaded into the statement store, its pending rows read back, and each statement run
// with its status written back (one durable commit per statement). Next to the same
// work on raw SQLite: the rows stored in one transaction, then each statement and its
// status update in one synced transaction. Each iteration runs both, in turns first, so
// that both meet the same load of the machine.
#include "BenchWorld.h"
#include "ScriptExecution.h"
#include "ScriptLoader.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace instance_bench {

namespace {

constexpr int kStatements = 1000;
constexpr int kRuns = 5;
const QString kScript = QStringLiteral("BENCH");

std::string statement(int n)
{
    return "insert into deployed (n, label) values (" + std::to_string(n) + ", 'row " + std::to_string(n) +
           "')";
}

// The script as its file has it: each statement followed by a separator line.
QStringList scriptLines()
{
    QStringList lines;
    for (int i = 1; i <= kStatements; ++i)
        lines << QString::fromStdString(statement(i)) << QStringLiteral("/");
    return lines;
}

// The runner's load and execution of all rows on the instance BENCH.
class RunnerDeployment
{
public:
    RunnerDeployment() : w_(world()), lines_(scriptLines())
    {
        w_.exec("create table deployed (n number(10), label varchar2(30))");
        query_.SetSession(&w_.session);
        load_.session = &w_.session;
        load_.script = kScript;
        load_.owner = QStringLiteral("BENCH");
        settings_.session = &w_.session;
        settings_.logonUser = QStringLiteral("BENCH");
        pending_.script = kScript;
        pending_.status = QStringLiteral("N");
    }
    ~RunnerDeployment()
    {
        ScriptStore::remove(w_.session, {kScript});
        w_.exec("drop table deployed");
        w_.session.Commit();
    }

    void reset()
    {
        ScriptStore::remove(w_.session, {kScript});
        w_.exec("delete from deployed");
        w_.driver->commit();
        w_.session.Commit();
    }
    // False when a statement failed.
    bool run()
    {
        bool ran = ScriptLoader::load(lines_, load_).stored == kStatements;
        for (const ScriptStore::Row& row : ScriptStore::rows(w_.session, pending_))
            ran = ScriptExecution::runRow(query_, row, settings_).succeeded && ran;
        return ran;
    }

private:
    World& w_;
    const QStringList lines_;
    TOracleQuery query_;
    ScriptLoader::Settings load_;
    ScriptExecution::Settings settings_;
    ScriptStore::Filter pending_;
};

sqlite3_stmt* prepared(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
}

// The same on raw SQLite (WAL, synchronous=FULL).
class RawDeployment
{
public:
    RawDeployment() : db_(openRaw("deploy.db", "FULL"))
    {
        rawExec(
            db_,
            "create table exs (script_name text not null, script_counter integer not null, script_stat text, "
            "script_cont text, script_err text, script_owner text, script_date real)");
        rawExec(db_, "create unique index uk_exs on exs (script_name, script_owner, script_counter)");
        rawExec(db_, "create index exs1 on exs (script_name, script_counter)");
        rawExec(db_, "create table deployed (n integer, label text)");
        for (int i = 1; i <= kStatements; ++i)
            texts_.push_back(statement(i));
        insert_ =
            prepared(db_, "insert into exs values ('BENCH', ?1, 'N', ?2, null, 'BENCH', julianday('now'))");
        list_ = prepared(db_, "select rowid, script_cont from exs where script_name = 'BENCH' and "
                              "script_stat = 'N' order by script_counter");
        status_ = prepared(db_, "update exs set script_stat = ?1, script_err = null where rowid = ?2");
    }
    ~RawDeployment()
    {
        for (sqlite3_stmt* statement : {insert_, list_, status_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    void reset() { rawExec(db_, "delete from exs; delete from deployed;"); }
    bool run()
    {
        rawExec(db_, "begin");
        for (int i = 0; i < kStatements; ++i) {
            sqlite3_bind_int(insert_, 1, i + 1);
            sqlite3_bind_text(insert_, 2, texts_[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
        }
        rawExec(db_, "commit");
        std::vector<std::pair<sqlite3_int64, std::string>> rows;
        while (sqlite3_step(list_) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(list_, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(list_, 1)));
        sqlite3_reset(list_);
        bool ran = true;
        for (const auto& [rowId, text] : rows) {
            // The statement and its status, committed together.
            rawExec(db_, "BEGIN IMMEDIATE");
            ran = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && ran;
            sqlite3_bind_text(status_, 1, "X", -1, SQLITE_STATIC);
            sqlite3_bind_int64(status_, 2, rowId);
            sqlite3_step(status_);
            sqlite3_reset(status_);
            rawExec(db_, "COMMIT");
        }
        return ran;
    }

private:
    sqlite3* db_;
    std::vector<std::string> texts_;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    sqlite3_stmt* status_ = nullptr;
};

// Milliseconds of one run; negative when a statement failed.
template <typename Deployment> double timed(Deployment& deployment)
{
    deployment.reset();
    QElapsedTimer clock;
    clock.start();
    const bool ran = deployment.run();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return ran ? ms : -1;
}

void deploy(benchmark::State& state)
{
    RunnerDeployment runner;
    RawDeployment raw;
    std::vector<double> instance, base;
    for (auto _ : state)
        if (!timePair(state, instance, base, [&] { return timed(runner); }, [&] { return timed(raw); },
                      "statements failed"))
            return;
    setPairedCounters(state, instance, base, kStatements);
}

} // namespace

void registerDeploymentBenchmarks()
{
    benchmark::RegisterBenchmark("Paired/Deploy", deploy)
        ->UseManualTime()
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    setGoal("Deploy",
            "at most 2 (raw: the rows stored in one transaction, then each statement and its status "
            "in one synced commit)");
}

} // namespace instance_bench
