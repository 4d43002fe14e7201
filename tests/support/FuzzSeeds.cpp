/*
 * Hands the raw bytes of each regular file in the target's corpus folder to the body.
 */
#include "FuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

void runFuzzSeeds(const std::string& target, const FuzzBody& body) {
    std::string folder = std::string(PROJECT_SOURCE_DIR_PATH) + "/fuzz/corpus/" + target;
    int seeds = 0;
    // A folder that cannot be opened throws here, before the count is checked.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* problem = body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // The message is built only on failure, when problem is not null.
        EXPECT_EQ(problem, nullptr) << entry.path() << ": " << problem;
        ++seeds;
    }
    EXPECT_GT(seeds, 0) << "no seeds in " << folder;
}

} // namespace testsupport
