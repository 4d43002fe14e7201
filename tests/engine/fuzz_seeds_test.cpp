// Every seed of the engine's fuzz corpora, run once through the fuzz targets' own bodies.
#include "../../fuzz/targets/image_header.h"
#include "../../fuzz/targets/plist.h"
#include "../../fuzz/targets/settings.h"
#include "../../fuzz/targets/sprite_sheet.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

using testsupport::runFuzzSeeds;

TEST(FuzzSeeds, ImageHeader) { runFuzzSeeds("image_header", fuzz::imageHeaderOne); }
TEST(FuzzSeeds, Plist) { runFuzzSeeds("plist", fuzz::plistOne); }
TEST(FuzzSeeds, SpriteSheet) { runFuzzSeeds("sprite_sheet", fuzz::spriteSheetOne); }
TEST(FuzzSeeds, Settings) { runFuzzSeeds("settings", fuzz::settingsOne); }

} // namespace
