// The same work through the embedded instance and on raw SQLite, in one run; the
// summary prints the time ratio of each pair with its goal where the instance has
// one: queries, catalog reads, the single-row path (lookups, inserts, commits,
// deployment through the script runner), bulk DML with its cost per row, and what
// reading a table costs while another session holds changes in it; an unattended
// zorv_sql run beside the program's start; and what another process's logons and
// writes take while a session writes (its figures beside their goals).
#include "BenchWorld.h"

#include "Driver.h"
#include "catalog/CatalogLoader.h"
#include "engine/InstanceAdmin.h"
#include "storage/InstanceRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace instance_bench {

namespace {

struct Queries
{
    const char* name;
    const char* oracle;
    const char* sqlite;
};

const Queries kQueries[] = {
    {"Scan", "select id, name, sal from emp where sal > 1000",
     "select id, name, sal from emp where sal > 1000"},
    {"Join", "select e.name, d.title from emp e, dept d where d.code = e.dept",
     "select e.name, d.title from emp e, dept d where d.code = e.dept"},
    {"Aggregate", "select dept, count(*), sum(sal), max(sal) from emp group by dept",
     "select dept, count(*), sum(sal), max(sal) from emp group by dept"},
};

// A dictionary view through the instance, and the same catalog rows read from
// the catalog tables of its database file.
const Queries kCatalogRead = {"CatalogRead",
                              "select column_name, data_type, data_length from all_tab_columns where owner = "
                              "'BENCH' and table_name = 'EMP' order by column_id",
                              "select c.\"NAME\", c.\"TYPE_NAME\", c.\"LENGTH\" from \"SYS.COL$\" c join "
                              "\"SYS.OBJ$\" o on o.\"OBJ#\" = c.\"OBJ#\" join \"SYS.USER$\" u on u.\"USER#\" = "
                              "o.\"OWNER#\" where u.\"NAME\" = 'BENCH' and o.\"NAME\" = 'EMP' "
                              "order by c.\"COL#\""};

// What a client does with the rows of raw SQLite: copies their values out and
// keeps them, as the instance's client gets them.
using RawValue = std::variant<std::monostate, std::int64_t, double, std::string>;

std::size_t rawQuery(sqlite3_stmt* st)
{
    std::vector<std::vector<RawValue>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<RawValue> row;
        row.reserve(size_t(sqlite3_column_count(st)));
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                row.emplace_back(std::int64_t(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT:
                row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                break;
            default:
                row.emplace_back();
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return rows.size();
}

void fetchAll(benchmark::State& state, ora::Connection& c, const char* sql)
{
    auto st = c.prepare(sql);
    ora::BindSet none;
    std::vector<ora::Row> rows;
    for (auto _ : state) {
        st->execute(none);
        rows.clear();
        while (st->fetch(1000, rows) > 0) {
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = double(rows.size());
}

void instanceQuery(benchmark::State& state, const Queries& q)
{
    fetchAll(state, *world().driver, q.oracle);
}

void sqliteRead(benchmark::State& state, sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::size_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = rawQuery(st));
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

void sqliteQuery(benchmark::State& state, const Queries& q)
{
    sqliteRead(state, world().raw, q.sqlite);
}

void sqliteCatalogRead(benchmark::State& state)
{
    world();
    sqlite3* db = nullptr;
    sqlite3_open_v2(inst::databaseFile("BENCH").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqliteRead(state, db, kCatalogRead.sqlite);
    sqlite3_close(db);
}

// The scan of the queries above while another session holds uncommitted
// changes in every state.range(0)-th row: the reader sees those rows through
// their before-images.
void instanceScanUnderChanges(benchmark::State& state)
{
    World& w = world();
    auto writer = benchConnection();
    ora::BindSet none;
    writer->prepare(QString("update emp set sal = sal + 1 where mod(id, %1) = 0").arg(state.range(0)))
        ->execute(none);
    fetchAll(state, *w.driver, kQueries[0].oracle);
    writer->rollback();
    state.counters["changed"] = double(kEmployees / state.range(0));
}

// Reading the whole catalog: every session does it after a DDL anywhere.
void catalogLoad(benchmark::State& state)
{
    world();
    sqlite3* db = nullptr;
    sqlite3_open_v2(inst::databaseFile("BENCH").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::size_t objects = 0;
    for (auto _ : state)
        objects = inst::loadCatalog(db)->objects.size();
    sqlite3_close(db);
    state.counters["objects"] = double(objects);
}

// A new instance with its dictionary, as the console's create makes it.
void instanceCreate(benchmark::State& state)
{
    world();
    int n = 0;
    for (auto _ : state) {
        inst::CreateOptions options;
        options.sysPassword = "sys";
        const QString alias = QStringLiteral("NEW%1").arg(++n);
        inst::createInstance(alias, options);
        state.PauseTiming();
        QDir(inst::instanceFolder(alias)).removeRecursively();
        state.ResumeTiming();
    }
}

std::map<std::string, std::string>& goals()
{
    static std::map<std::string, std::string> g;
    return g;
}

std::map<std::string, std::set<std::int64_t>>& perRow()
{
    static std::map<std::string, std::set<std::int64_t>> sizes;
    return sizes;
}

std::map<std::string, std::vector<std::pair<std::string, std::string>>>& figureGoals()
{
    static std::map<std::string, std::vector<std::pair<std::string, std::string>>> g;
    return g;
}

// Keeps the times of the run and prints the ratios after the usual report:
// every Instance/X against Sqlite/X (with X's goal), the scans under another
// session's changes against the plain scan, and the rates of the cases that
// count statements. CPU time for reads (less disturbed by other load), real
// time for what waits for the disk.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the case.
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            times_[name] = r.run_name.time_type.empty() ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            units_[name] = benchmark::GetTimeUnitString(r.time_unit);
            const auto rate = r.counters.find("statements_per_s");
            if (rate != r.counters.end()) rates_[name] = rate->second;
            const auto instance = r.counters.find("instance_ms");
            if (instance != r.counters.end())
                pairs_[name.substr(name.find('/') + 1)] = {instance->second, r.counters.find("base_ms")->second};
            const auto beyond = r.counters.find("beyond_start_ms");
            if (beyond != r.counters.end())
                beyondStart_[name] = {beyond->second, r.counters.find("start_ms")->second};
            if (figureGoals().count(r.run_name.function_name))
                for (const auto& [counter, value] : r.counters)
                    figures_[r.run_name.function_name][counter] = value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-30s %14s %14s %8s  %s\n", "case (time per iteration)", "instance", "base", "ratio",
                    "goal");
        for (const auto& [name, t] : times_) {
            if (name.rfind("Instance/", 0) != 0) continue;
            const std::string which = name.substr(9);
            const bool underChanges = which.rfind("ScanUnderChanges/", 0) == 0;
            auto base = times_.find(underChanges ? std::string("Instance/Scan") : "Sqlite/" + which);
            if (base == times_.end() || base->second <= 0) continue;
            const auto goal = goals().find(which);
            std::printf("%-30s %11.1f %-2s %11.1f %-2s %8.2f  %s\n", which.c_str(), t, units_[name].c_str(),
                        base->second, units_[base->first].c_str(), t / base->second,
                        underChanges ? "(base: the scan without changes)"
                                     : goal == goals().end() ? "" : goal->second.c_str());
        }
        for (const auto& [which, ms] : pairs_) {
            const auto goal = goals().find(which);
            std::printf("%-30s %11.1f ms %11.1f ms %8.2f  %s\n", which.c_str(), ms.first, ms.second,
                        ms.first / ms.second, goal == goals().end() ? "" : goal->second.c_str());
        }
        for (const auto& [name, rate] : rates_)
            std::printf("%-30s %14.0f statements/s\n", name.c_str(), rate);
        for (const auto& [name, ms] : beyondStart_) {
            const auto goal = goals().find(name.substr(name.find('/') + 1));
            std::printf("%-30s %11.1f ms beyond the program's start (%.1f ms)  %s\n", name.c_str(), ms.first,
                        ms.second, goal == goals().end() ? "" : goal->second.c_str());
        }
        printPerRow();
        printFigures();
    }

private:
    // The cost per row of each bulk case at each size, and how it grows.
    void printPerRow()
    {
        for (const auto& [name, sizes] : perRow()) {
            std::vector<std::pair<std::int64_t, double>> instance;
            for (std::int64_t rows : sizes) {
                const std::string arg = "/" + std::to_string(rows);
                const auto mine = times_.find("Instance/" + name + arg);
                const auto raw = times_.find("Sqlite/" + name + arg);
                if (mine == times_.end()) continue;
                // Milliseconds per iteration to nanoseconds per row.
                const double ns = mine->second * 1e6 / double(rows);
                instance.emplace_back(rows, ns);
                std::printf("%-30s %11.0f ns per row, raw %6.0f ns\n", (name + arg).c_str(), ns,
                            raw == times_.end() ? 0.0 : raw->second * 1e6 / double(rows));
            }
            if (instance.size() < 2) continue;
            std::printf("%-30s %11.2f  per row at %lld rows / at %lld  at most 1.5 (linear in rows)\n",
                        (name + " growth").c_str(), instance.back().second / instance.front().second,
                        static_cast<long long>(instance.back().first), static_cast<long long>(instance.front().first));
        }
    }

    void printFigures()
    {
        for (const auto& [name, wanted] : figureGoals()) {
            const auto got = figures_.find(name);
            if (got == figures_.end()) continue;
            for (const auto& [counter, goal] : wanted) {
                const auto value = got->second.find(counter);
                const std::string prefix = counter.substr(0, counter.find('_'));
                const auto failures = got->second.find(prefix + "_failures");
                if (value == got->second.end()) continue;
                std::printf("%-30s %-16s %11.1f  failures %.0f  %s\n", name.c_str(), counter.c_str(), value->second,
                            failures == got->second.end() ? 0.0 : failures->second, goal.c_str());
            }
        }
    }

    std::map<std::string, double> times_;
    std::map<std::string, std::string> units_;
    std::map<std::string, double> rates_;
    std::map<std::string, std::pair<double, double>> beyondStart_; // and the start
    std::map<std::string, std::pair<double, double>> pairs_;       // medians of instance and base
    std::map<std::string, std::map<std::string, double>> figures_;
};

} // namespace

void setGoal(const std::string& name, const std::string& goal)
{
    goals()[name] = goal;
}

void setPerRow(const std::string& name, std::int64_t rows)
{
    perRow()[name].insert(rows);
}

void setFigureGoal(const std::string& caseName, const std::string& counter, const std::string& goal)
{
    figureGoals()[caseName].emplace_back(counter, goal);
}

} // namespace instance_bench

namespace {

// Takes "--name=value" out of the arguments (Google Benchmark refuses options it
// does not know); the value, or `fallback` when it was not given.
std::string takeOption(int& argc, char** argv, const std::string& name, const std::string& fallback)
{
    const std::string option = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(option, 0) != 0) continue;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return arg.substr(option.size());
    }
    return fallback;
}

// --bulk_rows=N[,N...]: the sizes of the bulk DML cases (1 000 000 by default;
// "100000,1000000,10000000" shows how the cost per row grows).
std::vector<std::int64_t> takeBulkRows(int& argc, char** argv)
{
    std::vector<std::int64_t> rows;
    for (const QString& n : QString::fromStdString(takeOption(argc, argv, "bulk_rows", "1000000")).split(','))
        rows.push_back(n.toLongLong());
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace instance_bench;
    const std::vector<std::int64_t> bulkRows = takeBulkRows(argc, argv);
    // --long_statement_s=N: how long the fairness case's statement runs (a minute by default).
    const int longStatementSeconds = std::stoi(takeOption(argc, argv, "long_statement_s", "60"));
    QCoreApplication app(argc, argv);
    for (const Queries& q : kQueries) {
        benchmark::RegisterBenchmark((std::string("Instance/") + q.name).c_str(), instanceQuery, q)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Sqlite/") + q.name).c_str(), sqliteQuery, q)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Instance/CatalogRead", instanceQuery, kCatalogRead)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/CatalogRead", sqliteCatalogRead)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Instance/ScanUnderChanges", instanceScanUnderChanges)
        ->Arg(kEmployees)
        ->Arg(100)
        ->Arg(10)
        ->Unit(benchmark::kMicrosecond);
    registerSingleRowBenchmarks();
    registerDeploymentBenchmarks();
    registerUnattendedRunBenchmarks();
    registerBulkBenchmarks(bulkRows);
    registerFairnessBenchmarks(longStatementSeconds);
    benchmark::RegisterBenchmark("Catalog/Load", catalogLoad)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Catalog/CreateInstance", instanceCreate)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
