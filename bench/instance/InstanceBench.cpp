// The same queries, catalog reads, inserts and commits through the embedded
// instance (the client's driver path: prepare, execute, fetch into values) and
// on raw SQLite, in one run; the summary prints the time ratio of each pair,
// and what reading a table costs while another session holds changes in it.
#include "Driver.h"
#include "catalog/CatalogLoader.h"
#include "driver/EmbeddedDriver.h"
#include "engine/InstanceAdmin.h"
#include "storage/InstanceRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int kEmployees = 20000;
constexpr int kDepartments = 20;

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
    {"Lookup", "select name from emp where id = 12345", "select name from emp where id = 12345"},
};

// A dictionary view through the instance, and the same catalog rows read from
// the catalog tables of its database file.
const Queries kCatalogRead = {"CatalogRead",
                              "select column_name, data_type, data_length from all_tab_columns where owner = "
                              "'SYS' and table_name = 'EMP' "
                              "order by column_id",
                              "select c.\"NAME\", c.\"TYPE_NAME\", c.\"LENGTH\" from \"SYS.COL$\" c join "
                              "\"SYS.OBJ$\" o on o.\"OBJ#\" = "
                              "c.\"OBJ#\" join \"SYS.USER$\" u on u.\"USER#\" = o.\"OWNER#\" where "
                              "u.\"NAME\" = 'SYS' and o.\"NAME\" = 'EMP' "
                              "order by c.\"COL#\""};

struct World
{
    QTemporaryDir dir;
    std::unique_ptr<ora::Connection> instance;
    sqlite3* raw = nullptr;
    sqlite3* catalog = nullptr; // the instance's own database file, read directly

    World()
    {
        qputenv("ZORV_INSTANCES", QDir(dir.path()).filePath("instances").toUtf8());
        inst::CreateOptions options;
        options.sysPassword = "sys";
        inst::createInstance("BENCH", options);
        instance = connect();
        exec("create table dept (code number(4) primary key, title varchar2(30))");
        exec("create table emp (id number(8) primary key, name varchar2(30), sal number(10,2), dept "
             "number(4))");
        exec("insert into dept select level, 'Department ' || level from dual connect by level <= " +
             std::to_string(kDepartments));
        exec("insert into emp select level, 'Employee ' || level, mod(level * 37, 5000) + 0.5, mod(level, " +
             std::to_string(kDepartments) +
             ") + 1 from dual connect by level <= " + std::to_string(kEmployees));
        instance->commit();

        sqlite3_open(QDir(dir.path()).filePath("raw.db").toUtf8().constData(), &raw);
        rawExec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        // The same shape as the instance's tables: a unique index for the key.
        rawExec("create table dept (code integer, title text)");
        rawExec("create unique index dept_pk on dept (code)");
        rawExec("create table emp (id integer primary key, name text, sal real, dept integer)");
        rawExec("begin");
        for (int i = 1; i <= kDepartments; ++i)
            rawExec("insert into dept values (" + std::to_string(i) + ", 'Department " + std::to_string(i) +
                    "')");
        rawExec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                std::to_string(kEmployees) +
                ") insert into emp select i, 'Employee ' || i, ((i * 37) % 5000) + 0.5, "
                "(i % " +
                std::to_string(kDepartments) + ") + 1 from n");
        rawExec("commit");
        sqlite3_open_v2(inst::databaseFile("BENCH").toUtf8().constData(), &catalog, SQLITE_OPEN_READONLY,
                        nullptr);
    }
    ~World()
    {
        sqlite3_close(catalog);
        sqlite3_close(raw);
    }

    static std::unique_ptr<ora::Connection> connect()
    {
        auto driver = inst::makeEmbeddedDriver();
        ora::LogonParams p;
        p.user = "SYS";
        p.password = "sys";
        p.database = "BENCH";
        p.mode = ora::ConnectMode::SysDba;
        return driver->logon(p);
    }

    void exec(const std::string& sql)
    {
        ora::BindSet none;
        instance->prepare(QString::fromStdString(sql))->execute(none);
    }
    void rawExec(const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); }
};

World& world()
{
    static World w;
    return w;
}

// What a client does with the rows of raw SQLite: copies their values out and
// keeps them, as the instance's client gets them.
using RawValue = std::variant<std::monostate, std::int64_t, double, std::string>;

std::size_t rawQuery(sqlite3* db, sqlite3_stmt* st)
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
    (void)db;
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
    fetchAll(state, *world().instance, q.oracle);
}

void sqliteRead(benchmark::State& state, sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::size_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = rawQuery(db, st));
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

void sqliteQuery(benchmark::State& state, const Queries& q)
{
    sqliteRead(state, world().raw, q.sqlite);
}

void instanceCatalogRead(benchmark::State& state)
{
    fetchAll(state, *world().instance, kCatalogRead.oracle);
}

void sqliteCatalogRead(benchmark::State& state)
{
    sqliteRead(state, world().catalog, kCatalogRead.sqlite);
}

// The scan of the queries above while another session holds uncommitted
// changes in every state.range(0)-th row: the reader sees those rows through
// their before-images.
void instanceScanUnderChanges(benchmark::State& state)
{
    World& w = world();
    auto writer = World::connect();
    ora::BindSet none;
    writer->prepare(QString("update emp set sal = sal + 1 where mod(id, %1) = 0").arg(state.range(0)))
        ->execute(none);
    fetchAll(state, *w.instance, kQueries[0].oracle);
    writer->rollback();
    state.counters["changed"] = double(kEmployees / state.range(0));
}

// Inserts: within one open transaction (commitEach false) or one statement per
// transaction, each followed by its COMMIT; the latter counts commits per second.
void instanceInserts(benchmark::State& state, bool commitEach)
{
    World& w = world();
    w.exec("create table ins (id number(10), name varchar2(30), at date)");
    auto st = w.instance->prepare("insert into ins values (:id, :name, sysdate)");
    std::int64_t id = 0;
    for (auto _ : state) {
        ora::BindSet b;
        b["ID"] = ora::BindVariable{"ID", ora::DataType::Number, ora::BindDirection::In, ora::Value(++id)};
        b["NAME"] = ora::BindVariable{"NAME", ora::DataType::Varchar2, ora::BindDirection::In,
                                      ora::Value("Row name")};
        st->execute(b);
        if (commitEach) w.instance->commit();
    }
    w.instance->commit();
    w.exec("drop table ins");
    if (commitEach) state.counters["commits"] = benchmark::Counter(double(id), benchmark::Counter::kIsRate);
}

void sqliteInserts(benchmark::State& state, bool commitEach)
{
    World& w = world();
    w.rawExec("create table ins (id integer, name text, at real)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(w.raw, "insert into ins values (?1, ?2, julianday('now'))", -1, &st, nullptr);
    std::int64_t id = 0;
    if (!commitEach) w.rawExec("BEGIN IMMEDIATE");
    for (auto _ : state) {
        if (commitEach) w.rawExec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(st, 1, ++id);
        sqlite3_bind_text(st, 2, "Row name", -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
        if (commitEach) w.rawExec("COMMIT");
    }
    if (!commitEach) w.rawExec("COMMIT");
    sqlite3_finalize(st);
    w.rawExec("drop table ins");
    if (commitEach) state.counters["commits"] = benchmark::Counter(double(id), benchmark::Counter::kIsRate);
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

// Keeps the times of the run and prints the ratios after the usual report:
// every Instance/X against Sqlite/X, and the scans under another session's
// changes against the plain scan. CPU time for reads (less disturbed by other
// load), real time for commits (they wait for the disk).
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
            const bool waits = name.find("Commit") != std::string::npos;
            times_[name] = waits ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nTime per iteration (us)\n%-28s %14s %14s %8s\n", "case", "instance", "base", "ratio");
        for (const auto& [name, t] : times_) {
            if (name.rfind("Instance/", 0) != 0) continue;
            const std::string which = name.substr(9);
            const bool underChanges = which.rfind("ScanUnderChanges/", 0) == 0;
            auto base = times_.find(underChanges ? std::string("Instance/Scan") : "Sqlite/" + which);
            if (base == times_.end() || base->second <= 0) continue;
            std::printf("%-28s %14.1f %14.1f %8.2f%s\n", which.c_str(), t, base->second, t / base->second,
                        underChanges ? "  (base: the scan without changes)" : "");
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const Queries& q : kQueries) {
        benchmark::RegisterBenchmark((std::string("Instance/") + q.name).c_str(), instanceQuery, q)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Sqlite/") + q.name).c_str(), sqliteQuery, q)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Instance/CatalogRead", instanceCatalogRead)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/CatalogRead", sqliteCatalogRead)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Instance/ScanUnderChanges", instanceScanUnderChanges)
        ->Arg(kEmployees)
        ->Arg(100)
        ->Arg(10)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Instance/Insert", instanceInserts, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/Insert", sqliteInserts, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Instance/Commit", instanceInserts, true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite/Commit", sqliteInserts, true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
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
