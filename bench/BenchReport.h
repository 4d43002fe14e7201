#pragma once
// The ratio line of the programs that race our code against a reference implementation.
// Header only: every bench/*.cpp is a program of its own.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Console output plus the per-iteration times, for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The fastest plain run of each benchmark: repetitions make the ratio steadier.
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            auto it = times.find(run.run_name.function_name);
            if (it == times.end() || run.GetAdjustedRealTime() < it->second)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of a benchmark in its own unit; 0 when it did not run.
    double timeOf(const std::string& benchmark) const {
        auto it = times.find(benchmark);
        return it == times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> times;
};

// One side of the race: the benchmark's function name and how the ratio line calls it.
struct Contender {
    const char* benchmark;
    const char* label;
};

// Prints "<ours> T <unit>, <base> T <unit>: ratio R.RRx (goal within G.Gx)" once both have run;
// the times get `decimals` places.
inline void printRatio(const RatioReporter& reporter, Contender ours, Contender base, const char* unit, int decimals,
                       double goal) {
    double a = reporter.timeOf(ours.benchmark), b = reporter.timeOf(base.benchmark);
    if (a > 0 && b > 0)
        std::printf("%s %.*f %s, %s %.*f %s: ratio %.2fx (goal within %.1fx)\n", ours.label, decimals, a, unit,
                    base.label, decimals, b, unit, a / b, goal);
}

} // namespace bench
