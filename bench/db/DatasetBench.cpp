// Time to the first rows of a dataset over a table of 1 000 000 rows in the embedded
// instance, and the memory the dataset holds, next to the same dataset fetching every
// row (the reference: what a grid would cost without lazy fetching); and scrolling
// a grid's way through 10 000 rows, a buffer at a time.
#include "BenchInstance.h"
#include "DatasetModel.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int totalRows = 1'000'000;
constexpr int readBuffer = 100; // a grid's fetch buffer
const QString bigQuery = QStringLiteral("select id, name, created from big");

// Resident memory of the process in kB (Linux), 0 elsewhere; freed heap is given
// back first so that the figure shows what is held.
double residentKb()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble();
    return 0;
}

// BENCH.BIG (ID, NAME, CREATED) of a million rows.
TOracleSession& session()
{
    QStringList setup{"create table bench.digits (n number(1))"};
    for (int digit = 0; digit < 10; ++digit)
        setup << QStringLiteral("insert into bench.digits values (%1)").arg(digit);
    // Six copies of the ten digits make the million ids.
    const QString id =
        QStringLiteral("(a.n + 10 * b.n + 100 * c.n + 1000 * d.n + 10000 * e.n + 100000 * f.n + 1)");
    setup << "create table bench.big (id number(10) primary key, name varchar2(30), created date)"
          << QStringLiteral("insert into bench.big select %1, 'NAME ' || %1, "
                            "to_date('01.01.2024', 'DD.MM.YYYY') + mod(%1, 3650) from bench.digits a, "
                            "bench.digits b, bench.digits c, bench.digits d, bench.digits e, bench.digits f")
                 .arg(id);
    return bench_support::benchUserSession(setup);
}

void openAndShow(benchmark::State& state, bool allRecords)
{
    TOracleSession& bench = session();
    double memory = 0;
    int held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentKb();
        state.ResumeTiming();
        TOracleDataSet dataSet;
        dataSet.SetSession(&bench);
        dataSet.SetSQLText(bigQuery);
        dataSet.SetReadBuffer(readBuffer);
        dataSet.SetQueryAllRecords(allRecords);
        dataSet.Open();
        DatasetModel model(&dataSet);
        benchmark::DoNotOptimize(model.data(model.index(0, 1)));
        state.PauseTiming();
        memory = residentKb() - before;
        held = dataSet.RecordCount();
        dataSet.Close();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = held;
    state.counters["rss_kB"] = memory;
}

void BM_FirstRowsLazy(benchmark::State& state)
{
    openAndShow(state, false);
}
BENCHMARK(BM_FirstRowsLazy)->Unit(benchmark::kMillisecond);

void BM_FirstRowsFetchAllReference(benchmark::State& state)
{
    openAndShow(state, true);
}
BENCHMARK(BM_FirstRowsFetchAllReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// Scrolling a buffer at a time: the model fetches the next rows as the view asks.
void BM_ScrollTenThousandRows(benchmark::State& state)
{
    TOracleSession& bench = session();
    double memory = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentKb();
        state.ResumeTiming();
        TOracleDataSet dataSet;
        dataSet.SetSession(&bench);
        dataSet.SetSQLText(bigQuery);
        dataSet.SetReadBuffer(readBuffer);
        dataSet.Open();
        DatasetModel model(&dataSet);
        while (model.rowCount() < 10'000 && model.canFetchMore({}))
            model.fetchMore({});
        benchmark::DoNotOptimize(model.data(model.index(9'999, 2)));
        state.PauseTiming();
        memory = residentKb() - before;
        state.counters["rows_held"] = dataSet.RecordCount();
        dataSet.Close();
        state.ResumeTiming();
    }
    state.counters["rss_kB"] = memory;
}
BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
