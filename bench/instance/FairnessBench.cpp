// Writers of several processes take turns: what a second process's logons and
// one-row writes (each with its COMMIT) take while a session of this process
//   - sends single-row UPDATEs one right after another without COMMIT (Stream), or
//   - runs one UPDATE for a long time (LongStatement: a row a second, through a
//     function that sleeps),
// and what a monitor's queries of V$SESSION and V$LOCK take meanwhile. The second
// process is zorv_instance_bench_client. The counters give the 50th and 99th
// percentile and the longest time of each, in milliseconds, and the failures;
// the summary prints them beside their goals.
#include "BenchWorld.h"

#include "Driver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace instance_bench {

namespace {

// A row the second process writes: no one else touches it.
const char* const kOtherRow = "update emp set sal = sal + 1 where id = 20000";

struct Samples
{
    std::vector<double> ms;
    int failures = 0;

    double percentile(double p) const
    {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t at = size_t(std::ceil(p * double(sorted.size()))) - 1;
        return sorted[std::min(at, sorted.size() - 1)];
    }
    void report(benchmark::State& state, const std::string& name) const
    {
        state.counters[name + "_p50_ms"] = percentile(0.5);
        state.counters[name + "_p99_ms"] = percentile(0.99);
        state.counters[name + "_max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
        state.counters[name + "_failures"] = failures;
    }
};

// The second process: its rounds' logon and write times.
class Client
{
public:
    Client(const std::string& mode, int rounds, int pauseMs, const QString& sql = {})
    {
        process_.setProgram(QStringLiteral(ZORV_INSTANCE_BENCH_CLIENT));
        process_.setArguments({"BENCH", "BENCH", "bench", QString::fromStdString(mode), QString::number(rounds),
                               QString::number(pauseMs), sql});
        process_.start();
        process_.waitForReadyRead(30000);
        ready_ = process_.readLine().trimmed() == "ready";
    }

    // Waits for the process to end and collects its rounds.
    void finish(Samples& logons, Samples& writes, int timeoutMs)
    {
        if (!process_.waitForFinished(timeoutMs)) process_.kill();
        const QList<QByteArray> lines = process_.readAllStandardOutput().split('\n');
        int rounds = 0;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (f.size() != 4 || f[0] != "round") continue;
            ++rounds;
            if (f[1].toDouble() > 0) logons.ms.push_back(f[1].toDouble());
            if (f[2].toDouble() > 0) writes.ms.push_back(f[2].toDouble());
            if (f[3].toInt() != 0) ++writes.failures;
        }
        if (!ready_ || process_.exitCode() != 0 || rounds == 0) ++logons.failures;
    }

private:
    QProcess process_;
    bool ready_ = false;
};

// Another session of this process that keeps asking V$SESSION and V$LOCK.
class Monitor
{
public:
    Monitor()
        : thread_([this] {
              ora::LogonParams p;
              p.user = "SYS";
              p.password = "sys";
              p.database = "BENCH";
              p.mode = ora::ConnectMode::SysDba;
              std::unique_ptr<ora::Connection> c = ora::currentDriver()->logon(p);
              ora::BindSet none;
              while (!stop_) {
                  for (const char* sql : {"select count(*) from v$session", "select count(*) from v$lock"}) {
                      QElapsedTimer t;
                      t.start();
                      try {
                          std::vector<ora::Row> rows;
                          std::unique_ptr<ora::Statement> st = c->prepare(sql);
                          st->execute(none);
                          while (st->fetch(100, rows) > 0) {
                          }
                      } catch (const EOracleError&) {
                          ++samples_.failures;
                      }
                      samples_.ms.push_back(double(t.nsecsElapsed()) / 1e6);
                  }
                  QThread::msleep(50);
              }
          })
    {
    }
    Samples stop()
    {
        stop_ = true;
        thread_.join();
        return samples_;
    }

private:
    std::atomic<bool> stop_{false};
    Samples samples_;
    std::thread thread_;
};

// Single-row UPDATEs one right after another, without COMMIT, until stopped.
void streamUpdates(std::atomic<bool>& stop, std::atomic<std::int64_t>& updates, std::atomic<int>& failures)
{
    std::unique_ptr<ora::Connection> c = benchConnection();
    std::unique_ptr<ora::Statement> st = c->prepare("update emp set name = :n where id = :id");
    std::int64_t n = 0;
    while (!stop) {
        ora::BindSet b;
        b[QStringLiteral("N")] = {QStringLiteral("N"), ora::DataType::Varchar2, ora::BindDirection::In,
                                  ora::Value(QStringLiteral("Streamed"))};
        b[QStringLiteral("ID")] = {QStringLiteral("ID"), ora::DataType::Number, ora::BindDirection::In,
                                   ora::Value(1 + n++ % 10000)};
        try {
            st->execute(b);
            ++updates;
        } catch (const EOracleError&) {
            ++failures;
        }
    }
    c->rollback();
}

void stream(benchmark::State& state)
{
    world();
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<std::int64_t> updates{0};
        std::atomic<int> streamFailures{0};
        std::thread streamer([&] { streamUpdates(stop, updates, streamFailures); });
        while (updates < 1000)
            QThread::msleep(1);
        Monitor monitor;
        Client client("logon-write", int(state.range(0)), 20, kOtherRow);
        Samples logons, writes;
        client.finish(logons, writes, 600000);
        const std::int64_t streamed = updates;
        stop = true;
        streamer.join();
        const Samples monitored = monitor.stop();
        logons.report(state, "logon");
        writes.report(state, "write");
        monitored.report(state, "monitor");
        state.counters["stream_updates"] = double(streamed);
        state.counters["stream_failures"] = double(streamFailures.load());
    }
}

void longStatement(benchmark::State& state)
{
    World& w = world();
    static const bool made = [&] {
        w.exec("create or replace function slow(v varchar2) return varchar2 is begin dbms_lock.sleep(1); return v; "
               "end;");
        return true;
    }();
    (void)made;
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<ora::Connection> writer = benchConnection();
        std::atomic<int> statementError{-1};
        QElapsedTimer running;
        running.start();
        std::thread statement([&] {
            try {
                ora::BindSet none;
                writer->prepare(QString("update emp set name = slow(name) where id <= %1").arg(seconds))->execute(none);
                statementError = 0;
            } catch (const EOracleError& e) {
                statementError = e.ErrorCode();
            }
        });
        QThread::msleep(500);
        Monitor monitor;
        // Logons every second while the statement runs; one write of another row
        // that waits for it.
        Client logonClient("logon", std::max(1, seconds - 5), 1000);
        Client writeClient("write", 1, 0, kOtherRow);
        Samples logons, writes, unused;
        logonClient.finish(logons, unused, seconds * 3000 + 60000);
        writeClient.finish(unused, writes, seconds * 3000 + 60000);
        statement.join();
        const double statementMs = double(running.nsecsElapsed()) / 1e6;
        writer->rollback();
        const Samples monitored = monitor.stop();
        logons.report(state, "logon");
        writes.report(state, "write");
        monitored.report(state, "monitor");
        state.counters["statement_s"] = statementMs / 1000;
        state.counters["statement_failures"] = statementError == 0 ? 0 : 1;
    }
}

} // namespace

void registerFairnessBenchmarks(int longStatementSeconds)
{
    benchmark::RegisterBenchmark("Fairness/Stream", stream)
        ->Arg(100)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Fairness/LongStatement", longStatement)
        ->Arg(longStatementSeconds)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    for (const char* which : {"Fairness/Stream", "Fairness/LongStatement"}) {
        setFigureGoal(which, "logon_p99_ms", "at most 500, no failures (logon of another process)");
        setFigureGoal(which, "monitor_p99_ms", "waits for no writer (V$SESSION, V$LOCK)");
    }
    setFigureGoal("Fairness/Stream", "write_p99_ms", "at most 500, no failures (UPDATE + COMMIT of another row)");
    setFigureGoal("Fairness/LongStatement", "write_max_ms",
                  "waits for the statement, no failures (UPDATE + COMMIT of another row)");
}

} // namespace instance_bench
