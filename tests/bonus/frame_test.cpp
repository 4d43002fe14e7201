// What the four games share: the theme's bonus sheet loaded from the installed pack or the app's
// assets and unloaded from there when the game leaves, the records released then, and the sound
// switch.
#include "BonusFixture.h"

#include "LadderGameLayer.h"

#include "media/SpriteFrameCache.h"
#include "media/Texture2D.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bonus;

namespace {

// Checks what happens around a bonus game rather than its play: where its sheet is loaded from,
// what is given back on leaving the stage, and which effects are heard. The two leaving tests hold
// a reference of their own to the layer, so that they observe the removal itself and not the
// destructor, and can still read the layer afterwards.
class BonusFrameTest : public BonusTest {};

TEST_F(BonusFrameTest, TheSheetIsUnloadedWhenTheGameLeavesFromWhereItWasLoaded) {
    // Theme 1 installed from its pack into the writable folder, theme 2 from the app's assets.
    const std::string installed = engine::Files::getInstance()->getWritablePath() + "data/theme1/";
    // The folder must exist before the copies, and copy_file without options fails on a file that
    // is already there.
    std::filesystem::create_directories(installed);
    const std::string pack = std::string(PROJECT_SOURCE_DIR_PATH) + "/server/fixtures/packs/theme1/theme1/";
    for (const char* file : {"bonus_1.plist", "bonus_1.pvr.ccz", "bonus_bg_1.jpg"})
        std::filesystem::copy_file(pack + file, installed + file);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const struct {
        int theme;
        std::string sheet;
    } cases[] = {{1, installed + "bonus_1.plist"}, {2, "theme2/bonus_2.plist"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.theme));
        BonusGameLayer* game = openGame<BonusGameLayer>(c.theme);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->sheetPath(), c.sheet);
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(c.sheet));
        // Without this reference the removal could destroy the layer, and the unloading could then
        // come from its destructor.
        game->retain();
        game->removeFromParentAndCleanup(false);
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(c.sheet));
        // The single frames must be gone too, not just the cache's note that the file was loaded.
        EXPECT_EQ(cache->getSpriteFrameByName("bonus_item_" + std::to_string(c.theme) + "_1.png"), nullptr);
        game->release();
    }
}

TEST_F(BonusFrameTest, TheRecordsAreReleasedWhenTheLayerLeavesTheStage) {
    auto* game = openGame<LadderGameLayer>(1);
    ASSERT_NE(game, nullptr);
    std::size_t items = 0;
    for (const auto& row : game->rows) items += row.size();
    // The table rows 1 to 4 hold 5 + 3 + 3 + 3 items.
    ASSERT_EQ(items, 14u);
    // The records are collected and retained up front, because the items no longer point to them
    // once the layer has left; the count of 2 is the layer's reference plus this one.
    std::vector<LadderData*> records;
    for (const auto& row : game->rows)
        for (Button* item : row) {
            records.push_back(static_cast<LadderData*>(item->getUserData()));
            records.back()->retain();
            EXPECT_EQ(records.back()->getReferenceCount(), 2u);
        }
    game->retain();
    game->removeFromParentAndCleanup(false);
    for (LadderData* record : records) {
        EXPECT_EQ(record->getReferenceCount(), 1u) << "the layer released its one reference";
        record->release();
    }
    for (const auto& row : game->rows)
        for (Button* item : row) EXPECT_EQ(item->getUserData(), nullptr);
    game->release();
}

TEST_F(BonusFrameTest, NoEffectPlaysWithTheSoundSwitchOff) {
    StaticVars::s_isSoundOn = false;
    auto* game = openGame<LadderGameLayer>(1);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(start(game));
    // The rows are shuffled, so the first item may be a bomb; the loop then stops early, and the
    // silence has to hold for either ending.
    for (int r = 0; r < 4 && !game->ended(); ++r) {
        touches.tapNode(game->rows[static_cast<std::size_t>(r)][0]);
        frames.step();
    }
    frames.advance(1.6);
    ASSERT_TRUE(answerReport(game));
    frames.advance(1.0);
    for (const char* effect : {"sounds/bonus_success.mp3", "sounds/bonus_fail.mp3", "sounds/rewards.mp3"})
        EXPECT_EQ(effectsPlayed(effect), 0) << effect;
    EXPECT_NE(game->getChildByTag(TAG_BONUS_END_POPUP), nullptr) << "the end popup shows all the same";
}

} // namespace
