// WqLib::getMD5 of 32 MiB against OpenSSL's one-shot MD5. Goal: within 1.1x.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "BenchReport.h"
#include "WqLib.h"

#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <string>
#include <vector>

namespace {

// Hashes one shared buffer with two MD5 implementations and prints the ratio of their times.
// data() fills the buffer on its first call, which each benchmark makes before its timed loop, so
// the filling is never measured. main then looks both times up by function name.
const std::size_t kSize = 32u << 20;

const std::vector<unsigned char>& data() {
    static std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(kSize);
        // A fixed seed gives the same bytes in every run. The product wraps at 32 bits and the top
        // byte is kept: the first x is 3554416254, which gives 211.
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The unit text is only printed, so it must match the kMillisecond set at both registrations.
    bench::printRatio(reporter, {"WqLibGetMD5", "WqLib::getMD5"}, {"OpenSslMD5", "OpenSSL MD5"}, "ms", 2, 1.1);
    return 0;
}
