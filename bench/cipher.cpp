// EncryptUtil::Encrypt of a 200-byte parameter text against the same AES-128-CBC straight
// through OpenSSL's EVP on the same zero-filled bytes. Goal: within 1.5x.
#include "BuildSettings.h"
#include "EncryptUtil.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kText = [] {
    std::string t;
    while (t.size() < 200) t += "42::theme::5::1000::google::";
    return t.substr(0, 200);
}();

void EncryptUtilEncrypt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(EncryptUtil::Encrypt(kText, 1));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 200);
}
BENCHMARK(EncryptUtilEncrypt);

void EvpDirect(benchmark::State& state) {
    std::vector<unsigned char> plain((kText.size() + 1 + 15) / 16 * 16, 0);
    std::copy(kText.begin(), kText.end(), plain.begin());
    std::vector<unsigned char> cipher(plain.size());
    const auto* key = reinterpret_cast<const unsigned char*>(WQ_KEY_B);
    const auto* iv = reinterpret_cast<const unsigned char*>(WQ_CHAIN_BLOCK);
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        int written = 0;
        EVP_EncryptUpdate(ctx, cipher.data(), &written, plain.data(), static_cast<int>(plain.size()));
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(cipher.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 200);
}
BENCHMARK(EvpDirect);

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
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.times["EncryptUtilEncrypt"], base = reporter.times["EvpDirect"];
    if (ours > 0 && base > 0)
        std::printf("EncryptUtil::Encrypt %.1f ns, EVP %.1f ns: ratio %.2fx (goal within 1.5x)\n", ours, base, ours / base);
    return 0;
}
