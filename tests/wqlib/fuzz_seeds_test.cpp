// Every seed of the fuzz corpora, run once through the fuzz targets' own bodies.
#include "../../fuzz/targets/base64_decode.h"
#include "../../fuzz/targets/decrypt.h"
#include "../../fuzz/targets/unzip.h"

#include "ZipMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Body = std::function<const char*(const uint8_t*, std::size_t)>;

void runSeeds(const std::string& target, const Body& body) {
    std::string folder = std::string(PROJECT_SOURCE_DIR_PATH) + "/fuzz/corpus/" + target;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes = testsupport::readBytes(entry.path().string());
        const char* problem = body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(problem, nullptr) << entry.path() << ": " << problem;
        ++seeds;
    }
    EXPECT_GT(seeds, 0) << "no seeds in " << folder;
}

TEST(FuzzSeeds, Decrypt) { runSeeds("decrypt", fuzz::decryptOne); }
TEST(FuzzSeeds, Base64Decode) { runSeeds("base64_decode", fuzz::base64DecodeOne); }
TEST(FuzzSeeds, Unzip) { runSeeds("unzip", fuzz::unzipOne); }

} // namespace
