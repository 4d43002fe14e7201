// The bonus games' rules over plain values: the ladder's items and picks, the match board and its
// end, the treasure game's reveal order, the high-low reel and its WIN STRIKE table.
#include "BonusRules.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

using namespace BonusRules;

namespace {

// Builds a plain coin item: bomb and lucky keep their defaults, so a test sets those flags on an
// item of its own. The pick tests leave row at 1, since they read only coins and flags.
LadderItem coin(int coins, int row = 1) {
    LadderItem item;
    item.coins = coins;
    item.row = row;
    return item;
}

TEST(LadderRules, TableValuesMakeBombsLuckyCoinsAndCoinItems) {
    struct Case {
        int value;
        int bet;
        LadderItem item;
    };
    LadderItem bomb, lucky;
    bomb.bomb = true;
    lucky.lucky = true;
    // The row index 2 passed below comes back as row 3 on coin items, while the bomb and the lucky
    // coin keep the default row. An amount is value times bet over 10 in whole numbers: 25 at bet
    // 1000 gives 2500, and 1 at bet 9 gives 9/10, cut to 0. Such an item, like a table value of 0,
    // is still a coin item and not a bomb.
    const Case cases[] = {{-1, 100, bomb}, {-2, 100, lucky}, {25, 1000, coin(2500, 3)}, {1, 9, coin(0, 3)}, {0, 100, coin(0, 3)}};
    for (const Case& c : cases) {
        const LadderItem item = ladderItem(c.value, 2, c.bet);
        EXPECT_EQ(item.coins, c.item.coins) << c.value;
        EXPECT_EQ(item.row, c.item.row) << c.value;
        EXPECT_EQ(item.bomb, c.item.bomb) << c.value;
        EXPECT_EQ(item.lucky, c.item.lucky) << c.value;
    }
}

TEST(LadderRules, APickWinsItselfTheLuckyCoinWinsTheRowTheBombEnds) {
    LadderItem bomb, lucky;
    bomb.bomb = true;
    lucky.lucky = true;
    // bomb, lucky coin, 200, 0 (worth nothing at this bet), 300
    const std::vector<LadderItem> row = {bomb, lucky, coin(200), coin(0), coin(300)};
    // won has one flag per item of the row, even when the pick wins nothing. The lucky coin adds
    // up the coin items, 200 + 0 + 300 = 500, and leaves the flags of itself, the bomb and the
    // item worth 0 off. Index 9 lies past the five items and must give an empty win that lets the
    // game go on, not a read outside the row.
    struct Case {
        const char* name;
        std::size_t picked;
        std::vector<bool> won;
        int coins;
        bool ends;
    } cases[] = {
        {"bomb", 0, {false, false, false, false, false}, 0, true},
        {"lucky coin", 1, {false, false, true, false, true}, 500, false},
        {"coin beside the lucky coin", 2, {false, false, true, false, false}, 200, false},
        {"item worth 0", 3, {false, false, false, false, false}, 0, false},
        {"outside the row", 9, {false, false, false, false, false}, 0, false},
    };
    for (const Case& c : cases) {
        const LadderPick pick = ladderPick(row, c.picked);
        EXPECT_EQ(pick.won, c.won) << c.name;
        EXPECT_EQ(pick.coins, c.coins) << c.name;
        EXPECT_EQ(pick.endsGame, c.ends) << c.name;
    }
    EXPECT_EQ(ladderPick({lucky, bomb}, 0).coins, 0) << "a lucky coin in a row without coin items adds nothing";
}

TEST(LadderRules, ATableWithoutItemsInRowsOneToFourMakesNoLadder) {
    // The rows that count are those at index 1 to 4, so values in row 0 alone make no ladder, with
    // or without empty rows after it. One filled row is enough, even if it holds only a bomb, as
    // the -1 at index 3 shows.
    EXPECT_FALSE(ladderCanPlay({}));
    EXPECT_FALSE(ladderCanPlay({{10, 20}}));
    EXPECT_FALSE(ladderCanPlay({{10}, {}, {}, {}, {}}));
    EXPECT_TRUE(ladderCanPlay({{10}, {}, {}, {-1}}));
}

TEST(MatchRules, EighteenTilesInFourStaggeredRows) {
    // The cases are both ends of each row: tiles 0 to 4, 5 to 8, 9 to 13 and 14 to 17. Tiles lie
    // 175 apart and rows 130 apart, with y falling as the tile number grows. The rows of four
    // start half a step in, at 130 + 87.5 = 217.5.
    const struct {
        int tile;
        float x, y;
    } cases[] = {{0, 130, 480},  {4, 830, 480},   {5, 217.5f, 350}, {8, 742.5f, 350},
                 {9, 130, 220},  {13, 830, 220},  {14, 217.5f, 90}, {17, 742.5f, 90}};
    for (const auto& c : cases) {
        const Point p = matchTilePosition(c.tile);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.tile;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.tile;
    }
}

TEST(MatchRules, TheThirteenthPickAlwaysEndsTheGame) {
    // The fixed seed makes a failing game number repeatable. The limit of 13 follows from
    // counting: six kinds can each be opened twice in 12 picks, so the next pick has to make a
    // third of some kind.
    engine::Random::seed(19);
    std::vector<int> kinds = matchKinds();
    ASSERT_EQ(kinds.size(), 18u);
    for (int game = 0; game < 500; ++game) {
        engine::Random::shuffle(kinds.begin(), kinds.end());
        std::array<int, kMatchKinds> opened{};
        int picks = 0, won = 0;
        for (int kind : kinds) {
            ++picks;
            // Kinds are numbered from 1 and the counts from 0, hence the minus 1. That leaves 0
            // free as matchWonKind's answer for no winner yet.
            opened[static_cast<std::size_t>(kind - 1)] += 1;
            won = matchWonKind(opened);
            // Stopping at the first winner is what makes the later check for exactly 3 hold;
            // further picks could complete other kinds too.
            if (won) break;
        }
        ASSERT_NE(won, 0) << "game " << game;
        EXPECT_LE(picks, 13) << "game " << game;
        EXPECT_EQ(opened[static_cast<std::size_t>(won - 1)], 3);
    }
    // Twelve picks of every kind twice end nothing.
    std::array<int, kMatchKinds> twice;
    // A std::array declared without braces holds undefined ints, so it has to be filled before it
    // is read.
    twice.fill(2);
    EXPECT_EQ(matchWonKind(twice), 0);
}

TEST(TreasureRules, TheOrderNeverStartsWithTwoFailsAndEndsOnAFailOnlyAfterAHighDraw) {
    engine::Random::seed(7);
    int failLast = 0;
    for (int game = 0; game < 2000; ++game) {
        // This gives 3 to 9 shuffles and a draw from 0 to 99. Draws of 95 and above are the ones
        // that may leave a FAIL in last place.
        const unsigned shuffles = engine::Random::arc4random() % 7 + 3;
        const unsigned draw = engine::Random::arc4random() % 100;
        const std::vector<int> order = treasureOrder(shuffles, draw);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(kTreasureCards);
        std::iota(all.begin(), all.end(), 0);
        // This has to stop the test on failure, because the checks below index the first two
        // entries and the last, which an order of the wrong length might not have.
        ASSERT_EQ(sorted, all) << "every record once";
        EXPECT_FALSE(treasureIsFail(order[0]) && treasureIsFail(order[1])) << "game " << game;
        if (draw <= 94) {
            EXPECT_FALSE(treasureIsFail(order.back())) << "game " << game << " draw " << draw;
        }
        if (treasureIsFail(order.back())) ++failLast;
    }
    // Without this count the test could pass with no FAIL ever lying last. About 5 in 100 draws
    // are high, so 2000 games give roughly 100 chances.
    EXPECT_GT(failLast, 0) << "a high draw lets a FAIL lie last";
    // Records 7 and 8 are the two FAILs. The same order with 8 at the end is kept at draw 95 and
    // refused at 94, which pins the limit. Starting with 7 and 8 is refused even at draw 99.
    EXPECT_TRUE(treasureOrderKept({7, 0, 1, 2, 3, 4, 5, 6, 8}, 95));
    EXPECT_FALSE(treasureOrderKept({7, 0, 1, 2, 3, 4, 5, 6, 8}, 94));
    EXPECT_FALSE(treasureOrderKept({7, 8, 1, 2, 3, 4, 5, 6, 0}, 99));
}

TEST(HighLowRules, WinStrikeTableOfFiveRows) {
    // Only the first value of a row counts, so the 99 is ignored. The bet scales it as on the
    // ladder: 20 * 100 / 10 = 200.
    const Table table = {{10}, {20, 99}, {40}, {80}, {160}};
    EXPECT_EQ(winStrikeTable(table, 100), (std::vector<int>{100, 200, 400, 800, 1600}));
    const float ys[] = {104, 208, 312, 416, 520};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(winStrikeRowY(i, 5), ys[i]) << i;
    EXPECT_EQ(winStrikeTable({{10}, {}}, 100), (std::vector<int>{100, 0})) << "a row without a value is worth 0";
    // With no rows there is nothing to space out, and the position has to come back as a plain 0.
    EXPECT_FLOAT_EQ(winStrikeRowY(0, 0), 0);
    EXPECT_FALSE(highLowCanPlay({}));
}

TEST(HighLowRules, TheReelStopsOnSlotOneFirstThenOnSlotFiveOrZero) {
    // The index runs on over repeated laps of the nine slots, so index modulo 9 names the slot. 10
    // is slot 1, 32 is slot 5 (number 3) and 36 is slot 0 (number 4). When 3 is the kept number,
    // slot 5 would draw it again, so the reel goes on to slot 0. A kept value of 0 stands for no
    // kept number.
    const std::array<int, 9> numbers = {4, 7, 2, 9, 1, 3, 8, 6, 5};
    struct Case {
        const char* name;
        bool first;
        int kept;
        int index;
        float seconds;
    } cases[] = {
        {"first draw", true, 0, 10, 1.2f},
        {"later draw", false, 4, 32, 3.6f},
        {"slot 5 holds the kept number", false, 3, 36, 4.0f},
    };
    for (const Case& c : cases) {
        const ReelStop stop = reelRun(c.first, numbers, c.kept);
        EXPECT_EQ(stop.index, c.index) << c.name;
        EXPECT_NEAR(stop.seconds, c.seconds, 1e-4) << c.name;
        EXPECT_NE(numbers[static_cast<std::size_t>(stop.index % 9)], c.kept) << c.name;
    }
}

TEST(HighLowRules, TheShuffleKeepsTheKeptNumberFirstAndTheDrawIsNeverIt) {
    engine::Random::seed(3);
    for (int kept = 0; kept <= 9; ++kept)
        for (int n = 0; n < 200; ++n) {
            const std::array<int, 9> numbers = shuffleNumbers(kept);
            std::array<int, 9> sorted = numbers;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
            // With nothing kept, any order of 1 to 9 will do, so only the permutation check above
            // applies.
            if (!kept) continue;
            EXPECT_EQ(numbers[0], kept);
            const ReelStop stop = reelRun(false, numbers, kept);
            EXPECT_NE(numbers[static_cast<std::size_t>(stop.index % 9)], kept);
        }
    // Kept 9: HIGHER can never be right; kept 1: LOWER never.
    for (int drawn = 1; drawn <= 8; ++drawn) EXPECT_FALSE(guessRight(true, 9, drawn));
    for (int drawn = 2; drawn <= 9; ++drawn) EXPECT_FALSE(guessRight(false, 1, drawn));
    // The arguments are the guess (true for HIGHER), the kept number and the drawn one. A
    // difference of one is enough in either direction.
    EXPECT_TRUE(guessRight(true, 1, 2));
    EXPECT_TRUE(guessRight(false, 9, 8));
}

} // namespace
