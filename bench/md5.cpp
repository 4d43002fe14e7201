// WqLib::getMD5 of 32 MiB against OpenSSL's one-shot MD5. Goal: within 1.1x.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "WqLib.h"

#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const std::size_t kSize = 32u << 20;

const std::vector<unsigned char>& data() {
    static std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(kSize);
        uint32_t x = 12345;
        for (auto& v : b) {
            x = x * 1103515245u + 12345u;
            v = static_cast<unsigned char>(x >> 24);
        }
        return b;
    }();
    return bytes;
}

void WqLibGetMD5(benchmark::State& state) {
    const auto& bytes = data();
    for (auto _ : state) benchmark::DoNotOptimize(WqLib::getMD5(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(WqLibGetMD5)->Unit(benchmark::kMillisecond);

void OpenSslMD5(benchmark::State& state) {
    const auto& bytes = data();
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
        MD5(bytes.data(), bytes.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(OpenSslMD5)->Unit(benchmark::kMillisecond);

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
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.times["WqLibGetMD5"], base = reporter.times["OpenSslMD5"];
    if (ours > 0 && base > 0)
        std::printf("WqLib::getMD5 %.2f ms, OpenSSL MD5 %.2f ms: ratio %.2fx (goal within 1.1x)\n", ours, base, ours / base);
    return 0;
}
