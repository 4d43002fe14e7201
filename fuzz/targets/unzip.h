#pragma once
// Fuzz body: arbitrary bytes written as a zip and unpacked with WqLib::unzip inside a sandbox
// folder five levels deep; anything that appears in the sandbox outside the destination is a
// name that led outside. Returns what went wrong, or nullptr.
#include "WqLib.h"

#include "base/Log.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline void removeUnzipSandbox();

// One sandbox per process, removed at exit (kept on the heap so that it outlives static destructors).
inline const std::string& unzipSandbox() {
    static const std::string* root = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/wq_unzip_fuzz_XXXXXX";
        if (!::mkdtemp(&pattern[0])) std::abort();
        engine::Log::setEcho(false);
        auto* path = new std::string(pattern + "/");
        std::atexit(removeUnzipSandbox);
        return path;
    }();
    return *root;
}

inline void removeUnzipSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(unzipSandbox(), ignored);
}

inline const char* unzipOne(const uint8_t* data, std::size_t size) {
    const std::string& root = unzipSandbox();
    const std::string work = root + "a/b/c/work/";
    std::error_code error;
    std::filesystem::remove_all(root + "a", error);
    std::filesystem::create_directories(work, error);
    if (error) return "could not make the sandbox";

    FILE* file = std::fopen((work + "pack.zip").c_str(), "wb");
    if (!file) return "could not write the zip";
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    WqLib::unzip(work, "pack.zip", work + "out/");
    engine::Log::clear();

    // Only a, a/b, a/b/c, work/, the zip itself and what lies inside work/out/ may exist.
    const std::string destination = work + "out/";
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string path = it->path().string();
        if (it->is_directory() && destination.compare(0, path.size() + 1, path + "/") == 0) continue;
        if (path == work + "pack.zip") continue;
        if (path.compare(0, destination.size(), destination) != 0) return "an entry was written outside the destination";
    }
    return nullptr;
}

} // namespace fuzz
