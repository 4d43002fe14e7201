// The bingo rules without a screen: the reward-row draw, the configuration's defaults, the card
// numbers and lines, the item kinds, and the sound and picture helpers.
#include "GameTest.h"

#include "BingoMedia.h"
#include "BingoRules.h"
#include "StaticVars.h"

#include "2d/Sprite.h"
#include "media/SpriteFrameCache.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace engine;

namespace {

class BingoRulesTest : public testsupport::GameTest {};

struct RowCase {
    const char* name;
    Model::IntTable table;
    int row;
    uint32_t draw;
    int expected;
    bool drawsOnce;
};

class BingoRewardRow : public BingoRulesTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(BingoRewardRow, DrawsBetweenTheRowsEndsInOrderAndZeroWithoutARow) {
    const RowCase& c = GetParam();
    // The scripted draw, then a marker that tells whether the helper took a draw.
    Random::script({c.draw, 777u});
    EXPECT_EQ(BingoRules::drawFromRow(c.table, c.row), c.expected);
    // Whichever value comes next shows what was used: 777 if the helper took c.draw, c.draw itself
    // if not. The cases without a row use 5, so the two can't be confused.
    EXPECT_EQ(Random::arc4random(), c.drawsOnce ? 777u : c.draw) << "one draw for a row, none without";
}

// The result is the lower end plus the draw modulo the number of values: {7, 8, 9} with 2 gives 7
// + 2 = 9, {7, 9} with 3 wraps to 7, and {9, 7} with 1 gives 8. The whole int range has 2^32
// values, one more than a uint32_t can hold, so a span kept in 32 bits would become 0; draw 0
// still has to give INT_MIN and 0xFFFFFFFF INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Rows, BingoRewardRow,
    ::testing::Values(RowCase{"lowHigh", {{7, 8, 9}}, 0, 2, 9, true},
                      RowCase{"wrapsInSpan", {{7, 9}}, 0, 3, 7, true},
                      RowCase{"highFirst", {{9, 7}}, 0, 1, 8, true},
                      RowCase{"single", {{5}}, 0, 12345, 5, true},
                      RowCase{"equalEnds", {{4, 4}}, 0, 99, 4, true},
                      RowCase{"wholeIntRange", {{INT_MIN, INT_MAX}}, 0, 0, INT_MIN, true},
                      RowCase{"wholeIntRangeTop", {{INT_MAX, INT_MIN}}, 0, 0xFFFFFFFFu, INT_MAX, true},
                      RowCase{"emptyRow", {{1, 2}, {}}, 1, 5, 0, false},
                      RowCase{"missingRow", {{1, 2}}, 3, 5, 0, false},
                      RowCase{"negativeRow", {{1, 2}}, -1, 5, 0, false},
                      RowCase{"noTable", {}, 0, 5, 0, false}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(BingoRulesTest, AMissingConfigurationReadsAsThePacketsDefaults) {
    // The first half needs an empty static: a packet left by another test would be read in place
    // of the defaults.
    ASSERT_EQ(StaticVars::s_bingoPacket, nullptr);
    const Model::BingoPacket defaults;
    EXPECT_EQ(BingoRules::bingoConfig().itemCool, defaults.itemCool);
    EXPECT_EQ(BingoRules::bingoConfig().botMaxCard, defaults.botMaxCard);
    EXPECT_EQ(BingoRules::bingoConfig().botCount, 0);

    auto* packet = new Model::BingoPacket();
    packet->itemCool = 5;
    packet->botCount = 80;
    StaticVars::s_bingoPacket = packet;
    EXPECT_EQ(BingoRules::bingoConfig().itemCool, 5);
    EXPECT_EQ(BingoRules::bingoConfig().botCount, 80);
    // The packet itself comes back, not a copy, so later changes to it are seen at once.
    EXPECT_EQ(&BingoRules::bingoConfig(), packet);
}

TEST_F(BingoRulesTest, ThemesAreFoundByTheirOneBasedNumberOnly) {
    auto* theme = new Model::ThemePacket();
    StaticVars::s_themePacket.pushBack(theme);
    // Gives up the creator's reference. The list holds its own, which is what keeps theme usable
    // in the rest of the test.
    theme->release();
    EXPECT_EQ(BingoRules::themePacket(1), theme);
    // Number 1 is index 0, so 0 and -1 would point before the list and 2 just past its one entry;
    // all three must give null.
    EXPECT_EQ(BingoRules::themePacket(0), nullptr);
    EXPECT_EQ(BingoRules::themePacket(2), nullptr);
    EXPECT_EQ(BingoRules::themePacket(-1), nullptr);
    EXPECT_EQ(BingoRules::xpPerDaub(theme), 0) << "no xpDaub row: no XP";
    theme->xpDaub = {6, 9};
    // The first entry is the XP; the 9 is not used as an upper end.
    EXPECT_EQ(BingoRules::xpPerDaub(theme), 6);
    EXPECT_EQ(BingoRules::xpPerDaub(nullptr), 0);
}

TEST_F(BingoRulesTest, EveryColumnHoldsFiveDistinctNumbersOfItsOwnRange) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::seed(seed);
        const BingoRules::CardNumbers card = BingoRules::makeCardNumbers();
        for (int i = 0; i < 5; ++i) {
            std::set<int> seen;
            for (int n : card[static_cast<std::size_t>(i)]) {
                // Column 0 holds 1 to 15, column 2 holds 31 to 45, column 4 holds 61 to 75.
                EXPECT_GE(n, 15 * i + 1) << "seed " << seed;
                EXPECT_LE(n, 15 * i + 15) << "seed " << seed;
                seen.insert(n);
            }
            EXPECT_EQ(seen.size(), 5u) << "seed " << seed << " column " << i;
        }
    }
}

TEST_F(BingoRulesTest, ColumnsAreShuffledTwoToElevenTimesAsTheDrawSays) {
    // The count of shuffles comes from one draw per column: the same draws with the same shuffle
    // generator give the same card, a different count a different one (over many columns).
    Random::seed(3);
    // The seed fixes the shuffling and the script the five counts, so only the counts set the
    // third card apart: 0 for the fewest shuffles, 9 for the most. Both are set again before each
    // card because making one uses them up.
    Random::script({0, 0, 0, 0, 0});
    const BingoRules::CardNumbers twice = BingoRules::makeCardNumbers();
    Random::seed(3);
    Random::script({0, 0, 0, 0, 0});
    EXPECT_EQ(BingoRules::makeCardNumbers(), twice);
    Random::seed(3);
    Random::script({9, 9, 9, 9, 9});
    EXPECT_NE(BingoRules::makeCardNumbers(), twice);
}

TEST_F(BingoRulesTest, ThirteenLinesEachCompleteOnItsOwn) {
    std::set<std::set<int>> distinct;
    for (const BingoRules::Line& line : BingoRules::cardLines()) {
        // A fresh board for each line, so a result of 1 shows that no line lies inside another.
        std::array<bool, 25> daubed{};
        for (int i : line) daubed[static_cast<std::size_t>(i)] = true;
        // The four corners with the centre also complete nothing else; any real line is one line.
        EXPECT_EQ(BingoRules::completedLines(daubed), 1);
        // Taken as a set, so the same cells listed in another order would not pass for a new line.
        distinct.insert(std::set<int>(line.begin(), line.end()));
    }
    EXPECT_EQ(distinct.size(), 13u);
    std::array<bool, 25> all{};
    all.fill(true);
    EXPECT_EQ(BingoRules::completedLines(all), 13);
    std::array<bool, 25> none{};
    EXPECT_EQ(BingoRules::completedLines(none), 0);
}

TEST_F(BingoRulesTest, ItemKindsAndTheirPay) {
    struct Case {
        int item;
        bool daub, instant, power;
        int cells;
        int row, type;  // -1: not paid from a row
    };
    const Case cases[] = {
        {BINGO_ITEM_KEYS, false, false, false, 1, BingoRules::ROW_KEYS, REWARD_KEYS},
        {BINGO_ITEM_XP, false, false, false, 1, BingoRules::ROW_XP, REWARD_XP},
        {BINGO_ITEM_COINS, false, false, true, 1, BingoRules::ROW_COINS, REWARD_COINS},
        {BINGO_ITEM_CHIPS, false, false, true, 1, BingoRules::ROW_CHIPS, REWARD_CHIPS},
        {BINGO_ITEM_CHEST, false, false, true, 1, -1, -1},
        {BINGO_ITEM_DAUBX1, true, false, true, 1, -1, -1},
        {BINGO_ITEM_INSTANTX1, false, true, true, 1, -1, -1},
        {BINGO_ITEM_DAUBX2, true, false, true, 2, -1, -1},
        {BINGO_ITEM_DAUBX3, true, false, true, 3, -1, -1},
        {BINGO_ITEM_DAUBX4, true, false, true, 4, -1, -1},
        {BINGO_ITEM_INSTANTX2, false, true, true, 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(BingoRules::isDaubItem(c.item), c.daub);
        EXPECT_EQ(BingoRules::isInstantItem(c.item), c.instant);
        EXPECT_EQ(BingoRules::isPowerItem(c.item), c.power);
        EXPECT_EQ(BingoRules::cellsForItem(c.item), c.cells);
        // Preset to -1, so the checks below also show that itemPay leaves both outputs alone when
        // it returns false.
        int row = -1, type = -1;
        EXPECT_EQ(BingoRules::itemPay(c.item, &row, &type), c.row >= 0);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(type, c.type);
    }
    // Plain numbers instead of named kinds: a power item has to be recognised, not just be
    // something other than keys or XP.
    EXPECT_FALSE(BingoRules::isPowerItem(0));
    EXPECT_FALSE(BingoRules::isPowerItem(12));
}

TEST_F(BingoRulesTest, BingoSoundsFollowTheSoundSwitchAndTheVoice) {
    StaticVars::s_sound_prefix = "m_";
    StaticVars::s_isSoundOn = false;
    BingoMedia::playVoice("bad_bingo");
    BingoMedia::playSound("sounds/daub.mp3");
    EXPECT_TRUE(Audio::getInstance()->callsOf("playEffect").empty());
    StaticVars::s_isSoundOn = true;
    BingoMedia::playVoice("bad_bingo");
    BingoMedia::playSound("sounds/daub.mp3");
    const auto calls = Audio::getInstance()->callsOf("playEffect");
    // Exactly two, so the sounds asked for while the switch was off were dropped, not kept for
    // later.
    ASSERT_EQ(calls.size(), 2u);
    // A voice name gets the folder, the prefix and .mp3 put around it; a sound is played under the
    // path as given.
    EXPECT_EQ(calls[0].file, "sounds/m_bad_bingo.mp3");
    EXPECT_EQ(calls[1].file, "sounds/daub.mp3");
}

TEST_F(BingoRulesTest, APictureSwapTakesTheAtlasFrameOrTheFileAndIgnoresUnknownNames) {
    Sprite* sprite = BingoMedia::makePicture("ui/bingo/icon_item_b01.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite has no parent to keep it, so the test holds a reference until the release at the
    // end.
    sprite->retain();
    const Size coins = sprite->getContentSize();

    EXPECT_TRUE(BingoMedia::setPicture(sprite, "ui/bingo/board.png")) << "from its file";
    EXPECT_EQ(sprite->getContentSize(), Size(372, 400));

    // The missing picture makes the engine report an error, which is expected here.
    allowEngineErrors();
    EXPECT_FALSE(BingoMedia::setPicture(sprite, "ui/bingo/no_such_picture.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(372, 400)) << "an unknown name changes nothing";

    // A frame of that name in the cache wins over a file.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("theme1/bonus_1.plist");
    // Without the frame in the cache the swap below could not show that a frame is preferred to a
    // file.
    ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("bonus_1_item.png"), nullptr);
    EXPECT_TRUE(BingoMedia::setPicture(sprite, "bonus_1_item.png"));
    EXPECT_EQ(sprite->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("bonus_1_item.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(128, 128));
    EXPECT_NE(coins, Size(128, 128));
    EXPECT_FALSE(BingoMedia::setPicture(nullptr, "ui/bingo/board.png"));
    sprite->release();
}

} // namespace
