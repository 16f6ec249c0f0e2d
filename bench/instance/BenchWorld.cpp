#include "BenchWorld.h"

#include "BenchInstance.h"
#include "Driver.h"
#include "TOracleSession.h"
#include "driver/EmbeddedDriver.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace instance_bench {

namespace {

QTemporaryDir& rawFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QStringList setup()
{
    return {"create table bench.dept (code number(4) primary key, title varchar2(30))",
            "create table bench.emp (id number(8) primary key, name varchar2(30), sal number(10,2), "
            "dept number(4))",
            QStringLiteral("insert into bench.dept select level, 'Department ' || level from dual "
                           "connect by level <= %1")
                .arg(kDepartments),
            QStringLiteral("insert into bench.emp select level, 'Employee ' || level, mod(level * 37, 5000) + "
                           "0.5, mod(level, %1) + 1 from dual connect by level <= %2")
                .arg(kDepartments)
                .arg(kEmployees),
            // The script runner's statement store.
            "create user zorv_util identified by zorv_util",
            "create table zorv_util.zorv_exs (script_name varchar2(30) not null, script_counter number not "
            "null, script_stat char(1) default 'N', script_cont long, script_err varchar2(2000), "
            "script_owner varchar2(30), script_date date, "
            "constraint uk_zorv_exs unique (script_name, script_owner, script_counter))",
            "create index zorv_util.zorv_ex1 on zorv_util.zorv_exs (script_name, script_counter)",
            "grant select, insert, update, delete on zorv_util.zorv_exs to bench",
            // The long statement of the fairness case sleeps in a function.
            "grant execute on dbms_lock to bench"};
}

} // namespace

World::World() : session(bench_support::benchUserSession(setup())), driver(benchConnection())
{
    raw = openRaw("raw.db", "NORMAL");
    // The same shape as the instance's tables: a unique index for the key.
    rawExec("create table dept (code integer, title text)");
    rawExec("create unique index dept_pk on dept (code)");
    rawExec("create table emp (id integer primary key, name text, sal real, dept integer)");
    rawExec("begin");
    rawExec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(kDepartments) + ") insert into dept select i, 'Department ' || i from n");
    rawExec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(kEmployees) +
            ") insert into emp select i, 'Employee ' || i, ((i * 37) % 5000) + 0.5, (i % " +
            std::to_string(kDepartments) + ") + 1 from n");
    rawExec("commit");
}

World::~World()
{
    sqlite3_close(raw);
}

void World::exec(const std::string& sql)
{
    ora::BindSet none;
    std::unique_ptr<ora::Statement> st = driver->prepare(QString::fromStdString(sql));
    st->execute(none);
    std::vector<ora::Row> rows;
    while (st->fetch(1000, rows) > 0) {
    }
}

void World::rawExec(const std::string& sql) const
{
    instance_bench::rawExec(raw, sql);
}

World& world()
{
    static World w;
    return w;
}

std::unique_ptr<ora::Connection> benchConnection()
{
    ora::LogonParams p;
    p.user = "BENCH";
    p.password = "bench";
    p.database = "BENCH";
    return inst::makeEmbeddedDriver()->logon(p);
}

sqlite3* openRaw(const std::string& name, const char* synchronous)
{
    sqlite3* db = nullptr;
    sqlite3_open(QDir(rawFolder().path()).filePath(QString::fromStdString(name)).toUtf8().constData(), &db);
    rawExec(db, std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous);
    return db;
}

void rawExec(sqlite3* db, const std::string& sql)
{
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void setPairedCounters(benchmark::State& state, const std::vector<double>& instanceMs,
                       const std::vector<double>& baseMs, int statements)
{
    const double instance = median(instanceMs);
    state.counters["instance_ms"] = instance;
    state.counters["base_ms"] = median(baseMs);
    if (instance > 0) state.counters["statements_per_s"] = statements / (instance / 1000);
}

bool timePair(benchmark::State& state, std::vector<double>& instanceMs, std::vector<double>& baseMs,
              const std::function<double()>& instanceSide, const std::function<double()>& baseSide,
              const char* failure)
{
    const bool baseFirst = instanceMs.size() % 2 == 0;
    const double first = baseFirst ? baseSide() : instanceSide();
    const double second = baseFirst ? instanceSide() : baseSide();
    const double ours = baseFirst ? second : first;
    const double theirs = baseFirst ? first : second;
    if (ours < 0 || theirs < 0) {
        state.SkipWithError(failure);
        return false;
    }
    instanceMs.push_back(ours);
    baseMs.push_back(theirs);
    state.SetIterationTime(ours / 1000);
    return true;
}

} // namespace instance_bench
