// WqLib::unzip of a 20 MiB pack of 200 files against minizip's own read loop writing the same
// files through the same 4096-byte buffer, so the ratio measures our code, not the disk.
// Goal: within 1.1x. The pack is made once in a temporary folder, removed at the end.
#include "BenchReport.h"
#include "WqLib.h"

#include "base/Log.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const int kFiles = 200;
const std::size_t kFileSize = 100u << 10; // 200 x 100 KiB = 20 MiB

std::string g_root;

// Word soup: compresses about as well as the packs' plists and pictures do on average.
std::string fileBytes(int index) {
    static const char* words[] = {"frame", "slot", "theme", "<key>", "</string>", "0.5", "hotel", "{12,34}", "png"};
    std::string bytes;
    uint32_t x = 2463534242u + static_cast<uint32_t>(index);
    while (bytes.size() < kFileSize) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        if (x % 4 == 0)
            bytes += static_cast<char>(x >> 8);
        else
            bytes += words[(x >> 8) % 9];
    }
    bytes.resize(kFileSize);
    return bytes;
}

bool makePack(const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "theme%d/item_%03d.bin", i / 20, i);
        std::string bytes = fileBytes(i);
        zip_fileinfo info = {};
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

void WqLibUnzip(benchmark::State& state) {
    std::string master = g_root + "master.zip", pack = g_root + "pack.zip", data = g_root + "data/";
    for (auto _ : state) {
        // A hard link stands for the downloaded zip, which unzip deletes.
        if (::link(master.c_str(), pack.c_str()) != 0) {
            state.SkipWithError("link failed");
            break;
        }
        if (!WqLib::unzip(g_root, "pack.zip", data)) {
            state.SkipWithError("unzip failed");
            break;
        }
        // Each round unpacks into a fresh folder, as a first install does.
        state.PauseTiming();
        engine::Log::clear();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(WqLibUnzip)->Unit(benchmark::kMillisecond);

void MinizipReadLoop(benchmark::State& state) {
    std::string master = g_root + "master.zip", pack = g_root + "pack.zip", data = g_root + "data/";
    for (auto _ : state) {
        // The same steps as WqLibUnzip's round: the linked zip, the folders, the files, the zip's removal.
        if (::link(master.c_str(), pack.c_str()) != 0) {
            state.SkipWithError("link failed");
            break;
        }
        unzFile zip = unzOpen64(pack.c_str());
        if (!zip) {
            state.SkipWithError("open failed");
            break;
        }
        ::mkdir(data.c_str(), 0755);
        bool ok = true;
        for (int step = unzGoToFirstFile(zip); ok && step == UNZ_OK; step = unzGoToNextFile(zip)) {
            unz_file_info64 info;
            char name[256];
            unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            std::string path = data + name;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            unzOpenCurrentFile(zip);
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file) {
                ok = false;
                break;
            }
            unsigned char buffer[4096];
            int read;
            while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
                ok = ok && std::fwrite(buffer, 1, static_cast<std::size_t>(read), file) == static_cast<std::size_t>(read);
            ok = std::fclose(file) == 0 && ok && read == 0;
            ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
        }
        unzClose(zip);
        std::remove(pack.c_str());
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(MinizipReadLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char folder[] = "/tmp/bench_unzip_XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    g_root = std::string(folder) + "/";
    engine::Log::setEcho(false);
    if (!makePack(g_root + "master.zip")) {
        std::fprintf(stderr, "could not make the pack\n");
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    bench::printRatio(reporter, {"WqLibUnzip", "WqLib::unzip"}, {"MinizipReadLoop", "minizip read loop"}, "ms", 2, 1.1);
    return 0;
}
