// A PL/SQL loop of 100 000 iterations with a SELECT ... INTO and an UPDATE in
// each, next to the same work issued from C++ through the client layer (a
// query and an update per iteration, with binds), in one run.
#include "BenchInstance.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kIterations = 100'000;
constexpr int kRows = 1'000;

// BENCH.ACC (ID, CNT) of a thousand rows.
TOracleSession& session()
{
    return bench_support::benchUserSession(
        {"create table bench.acc (id number(10) primary key, cnt number)",
         QStringLiteral("begin for i in 1..%1 loop insert into bench.acc values (i, 0); end loop; end;").arg(kRows)});
}

void BM_PlsqlLoop(benchmark::State& state)
{
    TOracleSession& bench = session();
    TOracleQuery block;
    block.SetSession(&bench);
    block.SetSQLText(QStringLiteral("declare\n  v number;\n  k number;\nbegin\n  for i in 1..%1 loop\n"
                                    "    k := mod(i, %2) + 1;\n    select cnt into v from acc where id = k;\n"
                                    "    update acc set cnt = v + 1 where id = k;\n  end loop;\nend;")
                         .arg(kIterations)
                         .arg(kRows));
    for (auto _ : state) {
        block.Execute();
        bench.Commit();
    }
    state.counters["iterations_per_s"] =
        benchmark::Counter(double(kIterations) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlsqlLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ClientLoopReference(benchmark::State& state)
{
    TOracleSession& bench = session();
    TOracleQuery select;
    select.SetSession(&bench);
    select.SetSQLText("select cnt from acc where id = :k");
    select.DeclareVariable("k", otInteger);
    TOracleQuery update;
    update.SetSession(&bench);
    update.SetSQLText("update acc set cnt = :v + 1 where id = :k");
    update.DeclareVariable("k", otInteger);
    update.DeclareVariable("v", otFloat);
    for (auto _ : state) {
        for (int i = 1; i <= kIterations; ++i) {
            const int k = i % kRows + 1;
            select.SetVariable("k", k);
            select.Execute();
            const double v = select.FieldAsFloat(0);
            update.SetVariable("k", k);
            update.SetVariable("v", v);
            update.Execute();
        }
        bench.Commit();
    }
    state.counters["iterations_per_s"] =
        benchmark::Counter(double(kIterations) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClientLoopReference)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
