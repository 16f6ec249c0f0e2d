// How long zorv_sql takes to show its first window, next to a Qt Widgets hello world
// built the same way, in one run: both are started offscreen, one after the other, until a
// plugin loaded into each reports the first window painted. Prints the medians and their
// ratio.
#include "FirstWindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStarts = 20;

// The start of the program until its first window, without the workbench's settings and
// databases, as on a new machine.
double firstWindow(const QString& program, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZORV_HOME"), home);
    environment.insert(QStringLiteral("ZORV_INSTANCES"), QDir(home).filePath(QStringLiteral("instances")));
    return bench_support::firstWindow(program, environment, QStringLiteral(ZORV_BENCH_PLUGINS));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<double> helloTimes;
std::vector<double> workbenchTimes;

// One iteration starts the hello world and then zorv_sql, so that both see the same
// machine.
void firstWindows(benchmark::State& state)
{
    QTemporaryDir home;
    for (auto _ : state) {
        const double hello = firstWindow(QStringLiteral(ZORV_HELLO_WORLD), home.path());
        const double workbench = firstWindow(QStringLiteral(ZORV_SQL_PROGRAM), home.path());
        if (hello < 0 || workbench < 0) {
            state.SkipWithError("a program showed no window");
            return;
        }
        helloTimes.push_back(hello);
        workbenchTimes.push_back(workbench);
        state.SetIterationTime((hello + workbench) / 1000);
    }
}

BENCHMARK(firstWindows)
    ->Name("Startup/FirstWindow")
    ->UseManualTime()
    ->Iterations(kStarts)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (helloTimes.empty()) return 1;
    const double hello = median(helloTimes);
    const double workbench = median(workbenchTimes);
    std::printf("\nfirst window (median of %zu starts each): hello world %.1f ms, zorv_sql %.1f ms, "
                "zorv_sql / hello world %.2f\n",
                helloTimes.size(), hello, workbench, workbench / hello);
    return 0;
}
