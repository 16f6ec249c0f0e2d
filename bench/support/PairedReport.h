#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// A case and the reference that does the same work, named by their functions.
struct Pair
{
    std::string work;
    std::string ours;
    std::string reference;
    std::string goal; // the greatest ratio allowed, and against what
};

// The usual console report (without colours, for files), then for each pair both times (real time, the median
// when the run repeats) and their ratio beside the goal.
class PairedReporter : public benchmark::ConsoleReporter
{
public:
    PairedReporter(std::vector<Pair> pairs, std::string oursHeading, std::string referenceHeading);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<Pair> pairs_;
    std::string oursHeading_;
    std::string referenceHeading_;
    std::map<std::string, double> ms_;
};

// Runs the benchmarks the command line chooses with that report.
void runPaired(int* argc, char** argv, std::vector<Pair> pairs, std::string oursHeading,
               std::string referenceHeading);

} // namespace bench_support
