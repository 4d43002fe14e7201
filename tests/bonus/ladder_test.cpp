// The ladder game on hotel 1's Lucky Sevens (theme 1), its table rows 1 to 4:
//   {10, 20, -1, 30, -2}, {20, -1, 40}, {30, -2, 60}, {40, 80, -1} at a total bet of 100.
#include "BonusFixture.h"

#include "LadderGameLayer.h"
#include "NumberLabel.h"
#include "ProtectedNumber.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "media/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bonus;

namespace {

// Plays the ladder game by looking up what each shuffled item hides and tapping the kind a test
// needs. The hidden values come from the record attached to each button, which also lets the tests
// foresee the win. START opens the bottom row; a coin or lucky pick adds to the win and opens the
// next row, while a bomb or the passing of the last row ends the game. The report follows after a
// delay, and closing the answered game adds the win to the machine's.
LadderData* dataOf(Button* item) { return static_cast<LadderData*>(item->getUserData()); }

// The first item of the row that is a coin item (lucky, bomb: false) or the special one asked.
Button* find(const std::vector<Button*>& row, bool lucky, bool bomb) {
    for (Button* item : row) {
        const LadderData* d = dataOf(item);
        // The coin check applies to plain items alone: a lucky item or a bomb is accepted by its
        // flags, whatever its coins say.
        if (d->lucky == lucky && d->bomb == bomb && (lucky || bomb || d->coins > 0)) return item;
    }
    return nullptr;
}

// The amount labels on an item, the front one (z 2) first.
std::vector<engine::Label*> labelsOn(engine::Node* item) {
    std::vector<engine::Label*> out;
    for (engine::Node* child : item->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
    // Sorting by descending z order makes index 0 the front label, whose text and colour the tests
    // compare.
    std::sort(out.begin(), out.end(), [](engine::Label* a, engine::Label* b) { return a->getLocalZOrder() > b->getLocalZOrder(); });
    return out;
}

class LadderTest : public BonusTest {
protected:
    LadderGameLayer* open(int theme = 1) {
        game = openGame<LadderGameLayer>(theme);
        return game;
    }
    long long winShown() const {
        // The value compared is the label's target, so a test can check it in the frame of the
        // pick; -1 stands for a missing label and matches no expected win.
        auto* label = dynamic_cast<NumberLabel*>(game->rootNode->getChildByTag(TAG_LADDER_WIN_LABEL));
        return label ? label->targetNumber : -1;
    }
    LadderGameLayer* game = nullptr;
};

TEST_F(LadderTest, TheBoardHoldsEachTableRowShuffledOnItsOwnRow) {
    engine::Random::seed(5);
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(game->rows.size(), 4u);
    // Each row is written in sorted order because the board shuffles it: -1 is a bomb, -2 a lucky
    // coin, and the rest are table values times ten, such as 30 giving 300. Table row 0 is not on
    // the board, so board row 0 shows table row 1.
    const std::vector<std::vector<int>> want = {{-2, -1, 100, 200, 300}, {-1, 200, 400}, {-2, 300, 600}, {-1, 400, 800}};
    for (std::size_t r = 0; r < 4; ++r) {
        std::vector<int> seen;
        for (std::size_t k = 0; k < game->rows[r].size(); ++k) {
            Button* item = game->rows[r][k];
            const LadderData* d = dataOf(item);
            seen.push_back(d->bomb ? -1 : d->lucky ? -2 : d->coins);
            // Coin items carry their table row, counted from 1, while bombs and lucky coins carry
            // 0.
            EXPECT_EQ(d->row, d->bomb || d->lucky ? 0 : static_cast<int>(r) + 1);
            // Columns are 136 apart and rows 128 apart: the third item of the top row sits at 344,
            // 451.
            EXPECT_FLOAT_EQ(item->getPositionX(), 136.0f * k + 72);
            EXPECT_FLOAT_EQ(item->getPositionY(), 128.0f * r + 67);
            EXPECT_EQ(frameOf(item), "bonus_item_1_" + std::to_string(r + 1) + ".png");
            EXPECT_FALSE(item->getEnable());
            EXPECT_EQ(item->getOpacity(), 150);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, want[r]) << "row " << r;
    }
    // No row is open until START is tapped, which is why every item above is disabled and dimmed.
    EXPECT_EQ(game->currentRow, -1);
    ASSERT_NE(game->getChildByTag(TAG_BONUS_INTRO_POPUP), nullptr);
    EXPECT_NE(testsupport::labelWithText(game, "Total of 4 Chances to Win!"), nullptr);
}

TEST_F(LadderTest, RowsOpenFromTheBottomOnePickEachAndTheWinIsReportedAndHandedBack) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    // The spin's win is read before the game closes, because closing adds the bonus to it.
    const long long spinWin = machine->totalWin;
    long long expected = 0;
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(game->currentRow, r);
        // Exactly one row may be enabled at a time; the rows above it stay dimmed, while the
        // opacity of those already played is left unchecked.
        for (std::size_t o = 0; o < 4; ++o)
            for (Button* item : game->rows[o]) {
                EXPECT_EQ(item->getEnable(), static_cast<int>(o) == r) << "row " << o << " at row " << r;
                if (static_cast<int>(o) > r) {
                    EXPECT_EQ(item->getOpacity(), 150);
                }
            }
        // A plain coin item is picked on purpose, since a bomb would end the climb and a lucky
        // coin would pay more than the one amount added below.
        Button* pick = find(game->rows[static_cast<std::size_t>(r)], false, false);
        ASSERT_NE(pick, nullptr);
        expected += dataOf(pick)->coins;
        touches.tapNode(pick);
        frames.step();
        EXPECT_EQ(game->getWin(), expected) << "row " << r;
        EXPECT_EQ(winShown(), expected) << "the win label counts up after every pick";
        frames.advance(0.2);
    }
    // With four rows numbered from 0, a current row of 4 means that all have been passed.
    EXPECT_EQ(game->currentRow, 4);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(effectsPlayed("sounds/bonus_success.mp3"), 4);
    // Along with the 0.2 s after the last pick this makes 1.4 s, still short of the delay; the
    // next 0.3 s go past it.
    frames.advance(1.2);
    EXPECT_EQ(reports(), 0u) << "the report waits 1.5 s";
    frames.advance(0.3);
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(game->resultParams(), "7::1::" + std::to_string(expected) + "::0::1");
    ASSERT_TRUE(answerReport(game));
    for (const auto& row : game->rows)
        for (Button* item : row) {
            EXPECT_EQ(item->getColor(), engine::Color3B(100, 100, 100));
            EXPECT_FALSE(item->getEnable());
        }
    engine::Node* end = game->getChildByTag(TAG_BONUS_END_POPUP);
    EXPECT_NE(testsupport::labelWithText(end, toScoreString(expected)), nullptr);
    game->close(nullptr);
    EXPECT_EQ(machine->totalWin, spinWin + expected);
}

TEST_F(LadderTest, TheBombEndsTheGameAndTheRowShowsItsAmountsGreyed) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    // Row 0 is the first to open and holds a bomb, so the game can be lost on the first pick with
    // nothing won.
    const std::vector<Button*> row = game->rows[0];
    Button* bomb = find(row, false, true);
    ASSERT_NE(bomb, nullptr);
    touches.tapNode(bomb);
    frames.step();
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->getWin(), 0);
    EXPECT_EQ(effectsPlayed("sounds/bonus_fail.mp3"), 1);
    for (Button* item : row) {
        EXPECT_FALSE(item->getEnable());
        const LadderData* d = dataOf(item);
        // The bomb and the lucky coin carry no amount, so the labels are looked for on the coin
        // items alone.
        if (d->coins > 0) {
            const auto labels = labelsOn(item);
            ASSERT_EQ(labels.size(), 2u);
            EXPECT_EQ(labels[0]->getString(), std::to_string(d->coins));
            EXPECT_EQ(labels[0]->getTextColor(), engine::Color4B(192, 192, 192, 255)) << "shown, not won";
        }
    }
    for (Button* item : game->rows[1]) EXPECT_FALSE(item->getEnable()) << "no row opens after the bomb";
    frames.advance(1.6);
    ASSERT_EQ(reports(), 1u);
    // A lost game is reported too, with 0 in the third field.
    EXPECT_EQ(game->resultParams(), "7::1::0::0::1");
    ASSERT_TRUE(answerReport(game));
    bool header = false;
    for (engine::Sprite* s : all<engine::Sprite>(game->getChildByTag(TAG_BONUS_END_POPUP)))
        header = header || testsupport::textureOf(s).find("bonus_end_result.png") != std::string::npos;
    EXPECT_TRUE(header) << "a win of 0 shows the result header";
}

TEST_F(LadderTest, TheLuckyCoinWinsEveryCoinOfItsRow) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    Button* lucky = find(game->rows[0], true, false);
    ASSERT_NE(lucky, nullptr);
    touches.tapNode(lucky);
    frames.step();
    // The lucky coin pays the table's 10, 20 and 30 at ten times their value, and the bomb in the
    // same row neither costs anything nor ends the climb.
    EXPECT_EQ(game->getWin(), 100 + 200 + 300);
    EXPECT_EQ(game->currentRow, 1);
    for (Button* item : game->rows[0])
        if (dataOf(item)->coins > 0) {
            const auto labels = labelsOn(item);
            ASSERT_EQ(labels.size(), 2u);
            EXPECT_EQ(labels[0]->getTextColor(), engine::Color4B(60, 183, 243, 255)) << "won";
        }
}

TEST_F(LadderTest, TwoFingersOnTwoItemsOfARowMakeOnePick) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    std::vector<Button*> coins;
    for (Button* item : game->rows[0])
        if (dataOf(item)->coins > 0) coins.push_back(item);
    ASSERT_GE(coins.size(), 2u);
    // Both are coin items, so a second pick that got through would show as a larger win and as a
    // current row of 2.
    twoFingers(coins[0], coins[1]);
    EXPECT_EQ(game->getWin(), dataOf(coins[0])->coins) << "the second press found its row closed";
    EXPECT_EQ(game->currentRow, 1) << "no row skipped";
}

TEST_F(LadderTest, ShortTablesPassTheirEmptyRowsAndAnEmptyOneOpensNoGame) {
    // The game's first row gets one item worth 50 x 10 = 500, and the three above it have none:
    // two are empty and the last is absent from the table.
    themeAt(1)->bonusGameScore = {{0}, {50}, {}, {}};
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    ASSERT_EQ(game->rows[0].size(), 1u);
    touches.tapNode(game->rows[0][0]);
    frames.step();
    EXPECT_EQ(game->getWin(), 500);
    EXPECT_EQ(game->currentRow, 4) << "rows without items count as passed";
    EXPECT_TRUE(game->ended());
    machine->removeFromParent();

    // The only row here is table row 0, which the board leaves out, so its values yield no items
    // and create returns null.
    themeAt(1)->bonusGameScore = {{10, -1}};
    ASSERT_NE(openMachine(1), nullptr);
    EXPECT_EQ(LadderGameLayer::create(machine, 1), nullptr);
    machine->startBonusGame();
    EXPECT_FALSE(machine->isBonusGame) << "the machine goes on as without a game";
    EXPECT_EQ(gameOnStage<LadderGameLayer>(), nullptr);
}

TEST_F(LadderTest, Theme15ShowsItsWonPicturesAndTheSpecialItemsAloneOnBlank) {
    while (StaticVars::s_themePacket.size() < 15) addTheme(3, 0, {});
    themeAt(15)->bonusGameScore = themeAt(1)->bonusGameScore;
    themeAt(15)->bonusGameType = 2;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int r = 1; r <= 4; ++r) {
        // Each row gets a normal and a won picture under the names the game asks for, so the test
        // does not depend on a sheet for this theme.
        cache->registerTestFrame("bonus_item_15_" + std::to_string(r) + ".png", engine::Size(120, 110));
        cache->registerTestFrame("bonus_item_15_" + std::to_string(r) + "_sel.png", engine::Size(120, 110));
    }
    ASSERT_NE(openMachine(1), nullptr);
    // The game is created directly and added to the stage by hand, because the machine underneath
    // belongs to theme 1 and would open that theme's game.
    game = LadderGameLayer::create(machine, 15);
    ASSERT_NE(game, nullptr);
    machine->getParent()->addChild(game, 10000);
    ASSERT_TRUE(start(game));
    Button* lucky = find(game->rows[0], true, false);
    ASSERT_NE(lucky, nullptr);
    // The lucky pick wins the whole row at once, so one tap is enough to check the won picture on
    // each coin item.
    touches.tapNode(lucky);
    frames.step();
    for (Button* item : game->rows[0]) {
        const LadderData* d = dataOf(item);
        if (d->coins > 0) {
            EXPECT_EQ(frameOf(item), "bonus_item_15_1_sel.png");
        } else if (d->lucky || d->bomb) {
            // The special items are made fully transparent themselves, whether picked or not.
            EXPECT_EQ(item->getOpacity(), 0);
        }
    }
}

} // namespace
