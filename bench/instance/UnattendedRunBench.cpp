// An unattended zorv_sql run of a two-statement script (CONNECT, then SCRIPT), from the
// program's start to its exit, next to the program's start alone: zorv_sql without
// arguments until its first window is painted, which the start-up benchmark's plugin
// reports. Both offscreen, one after the other in each iteration; the summary prints the
// medians and what the run takes beyond the start.
// And a deployment of a script of many statements by an unattended zorv_sql run, timed as
// the whole process, next to a program that does the same on raw SQLite (RawDeploy.cpp).
#include "BenchWorld.h"
#include "FirstWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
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

// Milliseconds from the program's start to its exit; negative when it failed or did not
// end within five minutes.
double timedRun(const QString& home, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(offscreen(home));
    process.setWorkingDirectory(home);
    process.setProgram(program);
    process.setArguments(arguments);
    QElapsedTimer clock;
    clock.start();
    process.start();
    const bool ended = process.waitForFinished(5 * 60 * 1000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (!ended) process.kill();
    process.waitForFinished();
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? elapsed : -1;
}

// Milliseconds of an unattended run that deploys the script SCRIPT.sql in the home folder.
double unattendedDeployment(const QString& home, const QByteArray& script)
{
    writeFile(QDir(home).filePath(QStringLiteral("run.txt")),
              "CONNECT SYSTEM manager BENCH\nSCRIPT " + script + " .\n");
    return timedRun(home, QStringLiteral(ZORV_SQL_PROGRAM), {QStringLiteral("@run.txt")});
}

// A new table and `rows` inserts into it, each statement followed by a separator line.
QByteArray scriptMaking(const QByteArray& table, int rows)
{
    QByteArray text = "CREATE TABLE " + table + " (A NUMBER)\n/\n";
    for (int i = 1; i <= rows; ++i)
        text += "INSERT INTO " + table + " VALUES (" + QByteArray::number(i) + ")\n/\n";
    return text;
}

// Milliseconds of an unattended run that deploys a new script of two statements;
// negative when the run failed.
double unattendedRun(const QString& home, int n)
{
    const QByteArray script = "RUN" + QByteArray::number(n);
    writeFile(QDir(home).filePath(QString::fromLatin1(script + ".sql")),
              scriptMaking("SYSTEM.UNATTENDED_" + QByteArray::number(n), 1));
    return unattendedDeployment(home, script);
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

constexpr int kDeployedStatements = 2000;
constexpr int kDeployRuns = 5;

QByteArray deployedScript(int n)
{
    return "DEPLOY" + QByteArray::number(n);
}

// The same script file for both sides of iteration n, in the home folder.
void writeDeployedScript(const QString& home, int n)
{
    const QByteArray script = deployedScript(n);
    writeFile(QDir(home).filePath(QString::fromLatin1(script + ".sql")),
              scriptMaking("DEPLOYED_" + QByteArray::number(n), kDeployedStatements - 1));
}

// Milliseconds of the raw program's deployment of DEPLOYn.sql.
double rawDeployment(const QString& home, int n)
{
    const QByteArray script = deployedScript(n);
    return timedRun(home, QStringLiteral(ZORV_RAW_DEPLOY_PROGRAM),
                    {QDir(home).filePath(QStringLiteral("raw.db")), QString::fromLatin1(script),
                     QDir(home).filePath(QString::fromLatin1(script + ".sql"))});
}

// Each iteration deploys one script with both programs, in turns first.
void unattendedDeploy(benchmark::State& state)
{
    world();
    QTemporaryDir home;
    std::vector<double> instance, base;
    int n = 0;
    for (auto _ : state) {
        writeDeployedScript(home.path(), ++n);
        if (!timePair(
                state, instance, base, [&] { return unattendedDeployment(home.path(), deployedScript(n)); },
                [&] { return rawDeployment(home.path(), n); }, "the deployment failed"))
            return;
    }
    setPairedCounters(state, instance, base, kDeployedStatements);
}

} // namespace

void registerUnattendedRunBenchmarks()
{
    benchmark::RegisterBenchmark("Paired/UnattendedDeploy", unattendedDeploy)
        ->UseManualTime()
        ->Iterations(kDeployRuns)
        ->Unit(benchmark::kMillisecond);
    setGoal("UnattendedDeploy",
            "at most 2 (raw: a program that stores the rows in one transaction, then runs each "
            "statement and its status in one synced commit; both timed as whole processes)");
    benchmark::RegisterBenchmark("Instance/UnattendedRun", unattended)
        ->UseManualTime()
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    setGoal("UnattendedRun", "under 500 ms beyond the program's start");
}

} // namespace instance_bench
