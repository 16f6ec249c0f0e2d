#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <functional>
#include <vector>

struct sqlite3;
namespace benchmark {
class State;
}
class TOracleSession;
namespace ora {
class Connection;
}

namespace instance_bench {

constexpr int kEmployees = 20000;
constexpr int kDepartments = 20;

// What the cases of a run share, made once: the instance BENCH, whose user BENCH
// owns EMP (ID primary key, NAME, SAL, DEPT) and DEPT, and a raw SQLite database
// in the run's folder (WAL, synchronous=NORMAL) with the same tables and rows.
struct World
{
    World();
    ~World();

    TOracleSession& session; // BENCH through the client layer
    std::unique_ptr<ora::Connection> driver; // BENCH through the client's driver
    sqlite3* raw = nullptr;

    // A statement through the driver connection; the rows of a query are read.
    void exec(const std::string& sql);
    void rawExec(const std::string& sql) const;
};

World& world();

// Another session of BENCH, through the driver.
std::unique_ptr<ora::Connection> benchConnection();
// A raw SQLite database of its own in the run's folder: WAL, with the given
// synchronous level.
sqlite3* openRaw(const std::string& name, const char* synchronous);
void rawExec(sqlite3* db, const std::string& sql);

// The case's goal against its reference, printed beside the ratio.
void setGoal(const std::string& name, const std::string& goal);
// A bulk case (Instance/<name>/<rows> beside Sqlite/<name>/<rows>): the summary
// prints its cost per row at each size and how that grows to the largest.
void setPerRow(const std::string& name, std::int64_t rows);
// A counter of a case that the summary prints beside its goal.
void setFigureGoal(const std::string& caseName, const std::string& counter, const std::string& goal);

double median(std::vector<double> values);
// A case that runs the instance and its reference in each iteration: the medians of
// their milliseconds (counters instance_ms and base_ms, whose ratio the summary
// prints) and the instance's statements per second.
void setPairedCounters(benchmark::State& state, const std::vector<double>& instanceMs,
                       const std::vector<double>& baseMs, int statements);
// One iteration of such a case: both sides timed in milliseconds (negative when a side
// failed), the reference first every other iteration so neither always meets a warm
// cache. False, with the case skipped as `failure`, when a side failed.
bool timePair(benchmark::State& state, std::vector<double>& instanceMs, std::vector<double>& baseMs,
              const std::function<double()>& instanceSide, const std::function<double()>& baseSide,
              const char* failure);

void registerSingleRowBenchmarks();
void registerDeploymentBenchmarks();
// An unattended zorv_sql run next to the program's start.
void registerUnattendedRunBenchmarks();
// INSERT ... SELECT, UPDATE and DELETE of a whole table of each number of rows.
void registerBulkBenchmarks(const std::vector<std::int64_t>& rows);
// Logons and writes of another process while a session writes without pause
// or runs one long statement (of `longStatementSeconds`).
void registerFairnessBenchmarks(int longStatementSeconds);

} // namespace instance_bench
