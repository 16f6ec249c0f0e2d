// An unattended zorv_sql run of a two-statement script (CONNECT, then SCRIPT), from the
// program's start to its exit, next to the program's start alone: zorv_sql without
// arguments until its first window is painted, which the start-up benchmark's plugin
// reports. Both offscreen, one after the other in each iteration; the summary prints the
// medians and what the run takes beyond the start.
#include "BenchWorld.h"
#include "FirstWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace instance_bench {

namespace {

constexpr int kRuns = 7;

QProcessEnvironment offscreen(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZORV_HOME"), home);
    return environment;
}

// Milliseconds from the start of zorv_sql to its first window; negative when it showed none.
double programStart(const QString& home)
{
    return bench_support::firstWindow(QStringLiteral(ZORV_SQL_PROGRAM), offscreen(home), QStringLiteral(ZORV_BENCH_PLUGINS));
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

// Milliseconds of an unattended run that deploys a new script of two statements;
// negative when the run failed.
double unattendedRun(const QString& home, int n)
{
    const QByteArray script = "RUN" + QByteArray::number(n);
    const QByteArray table = "SYSTEM.UNATTENDED_" + QByteArray::number(n);
    writeFile(QDir(home).filePath(QString::fromLatin1(script + ".sql")),
              "CREATE TABLE " + table + " (A NUMBER)\n/\nINSERT INTO " + table + " VALUES (1)\n/\n");
    writeFile(QDir(home).filePath(QStringLiteral("run.txt")),
              "CONNECT SYSTEM manager BENCH\nSCRIPT " + script + " .\n");
    QProcess process;
    process.setProcessEnvironment(offscreen(home));
    process.setWorkingDirectory(home);
    process.setProgram(QStringLiteral(ZORV_SQL_PROGRAM));
    process.setArguments({QStringLiteral("@run.txt")});
    QElapsedTimer clock;
    clock.start();
    process.start();
    const bool ended = process.waitForFinished(60 * 1000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (!ended) process.kill();
    process.waitForFinished();
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? elapsed : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void unattended(benchmark::State& state)
{
    world(); // the instance BENCH with the statement store
    QTemporaryDir home;
    std::vector<double> starts, runs;
    int n = 0;
    for (auto _ : state) {
        const double start = programStart(home.path());
        const double run = unattendedRun(home.path(), ++n);
        if (start < 0 || run < 0) {
            state.SkipWithError(start < 0 ? "zorv_sql showed no window" : "the unattended run failed");
            return;
        }
        starts.push_back(start);
        runs.push_back(run);
        state.SetIterationTime(run / 1000);
    }
    state.counters["start_ms"] = median(starts);
    state.counters["beyond_start_ms"] = median(runs) - median(starts);
}

} // namespace

void registerUnattendedRunBenchmarks()
{
    benchmark::RegisterBenchmark("Instance/UnattendedRun", unattended)
        ->UseManualTime()
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    setGoal("UnattendedRun", "under 500 ms beyond the program's start");
}

} // namespace instance_bench
