// Every seed of the engine's fuzz corpora, run once through the fuzz targets' own bodies.
#include "../../fuzz/targets/image_header.h"
#include "../../fuzz/targets/plist.h"
#include "../../fuzz/targets/settings.h"
#include "../../fuzz/targets/sprite_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Body = std::function<const char*(const uint8_t*, std::size_t)>;

void runSeeds(const std::string& target, const Body& body) {
    std::string folder = std::string(PROJECT_SOURCE_DIR_PATH) + "/fuzz/corpus/" + target;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* problem = body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(problem, nullptr) << entry.path() << ": " << problem;
        ++seeds;
    }
    EXPECT_GT(seeds, 0) << "no seeds in " << folder;
}

TEST(FuzzSeeds, ImageHeader) { runSeeds("image_header", fuzz::imageHeaderOne); }
TEST(FuzzSeeds, Plist) { runSeeds("plist", fuzz::plistOne); }
TEST(FuzzSeeds, SpriteSheet) { runSeeds("sprite_sheet", fuzz::spriteSheetOne); }
TEST(FuzzSeeds, Settings) { runSeeds("settings", fuzz::settingsOne); }

} // namespace
