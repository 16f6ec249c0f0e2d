#include "PairedReport.h"

#include <cstdio>

namespace bench_support {

namespace {

double milliseconds(const benchmark::BenchmarkReporter::Run& run)
{
    const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
    return run.GetAdjustedRealTime() / perSecond * 1000.0;
}

} // namespace

PairedReporter::PairedReporter(std::vector<Pair> pairs, std::string oursHeading, std::string referenceHeading)
    : ConsoleReporter(OO_Tabular), pairs_(std::move(pairs)), oursHeading_(std::move(oursHeading)),
      referenceHeading_(std::move(referenceHeading))
{
}

void PairedReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median) continue;
        // With repetitions the median stands for the case.
        if (!median && run.repetitions > 1) continue;
        ms_[run.run_name.function_name] = milliseconds(run);
    }
}

void PairedReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%-12s %14s %14s %8s  %s\n", "work", oursHeading_.c_str(), referenceHeading_.c_str(),
                "ratio", "goal");
    for (const Pair& pair : pairs_) {
        const auto ours = ms_.find(pair.ours);
        const auto reference = ms_.find(pair.reference);
        if (ours == ms_.end() || reference == ms_.end() || reference->second <= 0) continue;
        std::printf("%-12s %11.1f ms %11.1f ms %8.2f  %s\n", pair.work.c_str(), ours->second,
                    reference->second, ours->second / reference->second, pair.goal.c_str());
    }
}

void runPaired(int* argc, char** argv, std::vector<Pair> pairs, std::string oursHeading,
               std::string referenceHeading)
{
    benchmark::Initialize(argc, argv);
    PairedReporter reporter(std::move(pairs), std::move(oursHeading), std::move(referenceHeading));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace bench_support
