// Every seed of the request-handling fuzz corpus, run once through the fuzz target's own body.
#include "../../fuzz/targets/server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(FuzzSeeds, Server) {
    std::string folder = std::string(PROJECT_SOURCE_DIR_PATH) + "/fuzz/corpus/server";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string data = bytes.str();
        const char* problem = fuzz::serverOne(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        EXPECT_EQ(problem, nullptr) << entry.path() << ": " << problem;
        ++seeds;
    }
    EXPECT_GT(seeds, 0) << "no seeds in " << folder;
}

} // namespace
