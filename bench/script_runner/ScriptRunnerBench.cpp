// Statements per second through the script runner's execution routine (each stored
// statement run on the embedded instance, its status and result written back by ROWID,
// and committed) next to the same statements and status updates issued on raw SQLite,
// one transaction per statement, in one run.
#include "ScriptExecution.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "driver/EmbeddedDriver.h"
#include "engine/InstanceAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kStatements = 1000;

std::string statement(const char* table, int n)
{
    return "insert into " + std::string(table) + " (n, label) values (" + std::to_string(n) + ", 'row " +
           std::to_string(n) + "')";
}

struct World
{
    QTemporaryDir dir;
    TOracleSession session;
    sqlite3* raw = nullptr;
    std::vector<ScriptStore::Row> rows;

    World()
    {
        qputenv("ZORV_INSTANCES", QDir(dir.path()).filePath("instances").toUtf8());
        inst::CreateOptions options;
        options.sysPassword = "sys";
        inst::createInstance("BENCH", options);
        inst::registerEmbeddedDriver();
        session.SetLogonUsername("SYS");
        session.SetLogonPassword("sys");
        session.SetLogonDatabase("BENCH");
        session.SetConnectAs(cmSysDBA);
        session.LogOn();
        for (const char* sql :
             {"create user zorv_util identified by zorv_util",
              "create table zorv_util.zorv_exs (script_name varchar2(30) not null, "
              "script_counter number not null, script_stat char(1) default 'N', script_cont long, "
              "script_err varchar2(2000), script_owner varchar2(30), script_date date, "
              "constraint uk_zorv_exs unique (script_name, script_owner, script_counter))",
              "create index zorv_util.zorv_ex1 on zorv_util.zorv_exs (script_name, script_counter)",
              "create table sys.bench_t (n number(10), label varchar2(30))"}) {
            TOracleQuery ddl;
            ddl.SetSession(&session);
            ddl.SetSQLText(QString::fromLatin1(sql));
            ddl.Execute();
        }
        for (int i = 1; i <= kStatements; ++i)
            ScriptStore::insert(session,
                                {QStringLiteral("BENCH"), i,
                                 QString::fromStdString(statement("sys.bench_t", i)), QStringLiteral("SYS")});
        session.Commit();
        ScriptStore::Filter all;
        all.script = QStringLiteral("BENCH");
        rows = ScriptStore::rows(session, all);

        sqlite3_open(QDir(dir.path()).filePath("raw.db").toUtf8().constData(), &raw);
        rawExec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        rawExec(
            "create table exs (script_name text not null, script_counter integer not null, script_stat text, "
            "script_cont text, script_err text, script_owner text, script_date real)");
        rawExec("create unique index uk_exs on exs (script_name, script_owner, script_counter)");
        rawExec("create index exs1 on exs (script_name, script_counter)");
        rawExec("create table bench_t (n integer, label text)");
        rawExec("begin");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "insert into exs values ('BENCH', ?1, 'N', ?2, null, 'SYS', julianday('now'))", -1,
                           &insert, nullptr);
        for (int i = 1; i <= kStatements; ++i) {
            const std::string text = statement("bench_t", i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        rawExec("commit");
    }
    ~World() { sqlite3_close(raw); }

    void rawExec(const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); }

    void resetInstance()
    {
        ScriptStore::reset(session, QStringLiteral("BENCH"), {});
        TOracleQuery clear;
        clear.SetSession(&session);
        clear.SetSQLText(QStringLiteral("delete from sys.bench_t"));
        clear.Execute();
        session.Commit();
    }
};

World& world()
{
    static World w;
    return w;
}

void runner(benchmark::State& state)
{
    World& w = world();
    TOracleQuery query;
    query.SetSession(&w.session);
    ScriptExecution::Settings settings;
    settings.session = &w.session;
    settings.logonUser = QStringLiteral("SYS");
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.resetInstance();
        state.ResumeTiming();
        for (const ScriptStore::Row& row : w.rows)
            if (!ScriptExecution::runRow(query, row, settings).succeeded) ++failed;
    }
    state.SetItemsProcessed(state.iterations() * kStatements);
    if (failed > 0) state.SkipWithError("statements failed");
}

void rawSqlite(benchmark::State& state)
{
    World& w = world();
    std::vector<std::pair<sqlite3_int64, std::string>> rows;
    {
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(w.raw,
                           "select rowid, script_cont from exs where script_name = 'BENCH' "
                           "order by script_counter",
                           -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(list, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
        sqlite3_finalize(list);
    }
    sqlite3_stmt* status = nullptr;
    sqlite3_prepare_v2(w.raw, "update exs set script_stat = ?1, script_err = null where rowid = ?2", -1,
                       &status, nullptr);
    if (rows.size() != std::size_t(kStatements)) {
        state.SkipWithError("the statements are not stored");
        return;
    }
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.rawExec("update exs set script_stat = 'N', script_err = null; delete from bench_t;");
        state.ResumeTiming();
        for (const auto& [rowId, text] : rows) {
            // The statement and its status, committed together.
            sqlite3_exec(w.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (sqlite3_exec(w.raw, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
            sqlite3_bind_text(status, 1, "X", -1, SQLITE_STATIC);
            sqlite3_bind_int64(status, 2, rowId);
            sqlite3_step(status);
            sqlite3_reset(status);
            sqlite3_exec(w.raw, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_finalize(status);
    state.SetItemsProcessed(state.iterations() * kStatements);
    if (failed > 0) state.SkipWithError("statements failed");
}

// Prints statements per second of both and their ratio after the usual report.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            const auto rate = r.counters.find("items_per_second");
            if (rate != r.counters.end()) rates_[r.run_name.function_name] = rate->second;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double runnerRate = rates_["Runner/Execute"];
        const double rawRate = rates_["Sqlite/Execute"];
        if (runnerRate <= 0 || rawRate <= 0) return;
        std::printf("\nstatements per second: runner %.0f, raw SQLite %.0f, raw / runner %.1f\n", runnerRate,
                    rawRate, rawRate / runnerRate);
    }

private:
    std::map<std::string, double> rates_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("Runner/Execute", runner)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite/Execute", rawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
