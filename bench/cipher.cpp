// EncryptUtil::Encrypt of a 200-byte parameter text against the same AES-128-CBC straight
// through OpenSSL's EVP on the same zero-filled bytes. Goal: within 1.5x.
#include "BenchReport.h"
#include "WqLibSettings.h"
#include "EncryptUtil.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

// Times two ways of encrypting one fixed text and prints how they compare. Both benchmarks read
// kText, made before main as eight 28-character copies cut to 200. main runs them through a
// RatioReporter, which keeps each one's fastest time for the ratio line.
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
    // Rounds up to whole 16-byte blocks with at least one zero after the text: (200 + 1 + 15) / 16
    // * 16 = 208.
    std::vector<unsigned char> plain((kText.size() + 1 + 15) / 16 * 16, 0);
    std::copy(kText.begin(), kText.end(), plain.begin());
    std::vector<unsigned char> cipher(plain.size());
    const auto* key = reinterpret_cast<const unsigned char*>(WQ_KEY_B);
    const auto* iv = reinterpret_cast<const unsigned char*>(WQ_CHAIN_BLOCK);
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
        // The length is already whole blocks, so with padding off EncryptUpdate writes all 208
        // bytes and no final call is needed.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        int written = 0;
        EVP_EncryptUpdate(ctx, cipher.data(), &written, plain.data(), static_cast<int>(plain.size()));
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(cipher.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 200);
}
BENCHMARK(EvpDirect);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The first name of each pair must equal the registered function's name; otherwise timeOf
    // gives 0 and no ratio is printed.
    bench::printRatio(reporter, {"EncryptUtilEncrypt", "EncryptUtil::Encrypt"}, {"EvpDirect", "EVP"}, "ns", 1, 1.5);
    return 0;
}
