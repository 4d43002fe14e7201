// Slot spins: pay lines, wild substitution, scatters, bonus and jackpot lines, and the seeded
// random source.
#include "SlotEngine.h"

#include <gtest/gtest.h>

namespace {

// A five-reel theme whose symbol j pays (j + 1) x count for 3 or more, symbol 9 ten times that.
ThemeDef fiveReels(int lines = 30, int type = 1) {
    ThemeDef t;
    t.category = "slot";
    t.type = type;
    t.columns = 5;
    t.lines = lines;
    for (int j = 0; j < 10; ++j) {
        // A row is indexed by count minus one, so the two zeros mean that one or two of a kind pay
        // nothing. Symbol 5 gets {0, 0, 18, 24, 30} and symbol 9 gets {0, 0, 300, 400, 500}.
        IntList row = {0, 0};
        for (int k = 3; k <= 5; ++k) row.push_back((j + 1) * k * (j == 9 ? 10 : 1));
        t.payout.push_back(row);
    }
    // The strips hold ordinary symbols 0 to 7 only; tests that need 8 or 9, the wild 11, the
    // scatter 10 or the bonus 12 write their grid by hand.
    t.reels.assign(5, IntList{0, 1, 2, 3, 4, 5, 6, 7});
    return t;
}

// grid[column][row] from rows written top to bottom.
IntTable fromRows(const IntTable& rows) {
    // The width comes from the first row, so rows must not be empty and no later row may be
    // longer. Three rows of five become five columns of three, and rows[1][2] lands in grid[2][1].
    IntTable grid(rows[0].size(), IntList(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) grid[c][r] = rows[r][c];
    return grid;
}

TEST(SlotPayLines, EveryLineHasOneCellPerColumnInOrder) {
    for (int columns = 3; columns <= 5; ++columns) {
        int count = columns == 3 ? 27 : 30;
        for (int line = 1; line <= count; ++line) {
            const IntList& cells = SlotEngine::payLine(columns, line);
            // A wrong length stops the test here, before the loop below indexes cells[k].
            ASSERT_EQ(static_cast<int>(cells.size()), columns) << columns << " reels, line " << line;
            for (int k = 0; k < columns; ++k) {
                // Cells are numbered row times columns plus column, so the remainder is the column
                // and anything below columns * 3 lies in the three rows. With five columns, cell 7
                // is row 1, column 2.
                EXPECT_EQ(cells[k] % columns, k) << columns << " reels, line " << line;
                EXPECT_LT(cells[k], columns * 3);
            }
        }
        // Lines count from 1, so 0 and the number after the last are both outside and give an
        // empty list.
        EXPECT_TRUE(SlotEngine::payLine(columns, count + 1).empty());
        EXPECT_TRUE(SlotEngine::payLine(columns, 0).empty());
    }
}

TEST(SlotEvaluate, PaysTheMiddleLineWithAWildInTheRun) {
    ThemeDef t = fiveReels(1);
    IntTable grid = fromRows({{0, 1, 2, 3, 4}, {5, 11, 5, 7, 8}, {6, 6, 6, 6, 6}});
    SpinResult r = SlotEngine::evaluate(t, grid, 100);
    ASSERT_EQ(r.winLines, IntList({1}));
    EXPECT_EQ(r.winPoint[0], IntList({5, 6, 7, 8, 9}));
    EXPECT_EQ(r.winImageCount, IntList({3}));
    EXPECT_EQ(r.lineWin, 6 * 3 * 100 / 10);
}

struct LineCase {
    const char* name;
    IntTable rows; // top, middle, bottom
    long long win; // on line 1 (the middle row) at a bet of 10
};

class SlotLineRules : public ::testing::TestWithParam<LineCase> {};

// At a bet of 10 the win equals the table value, so the cases can state it directly. The three
// lists describe the same wins by position and must stay equally long, also when nothing is won.
TEST_P(SlotLineRules, MiddleLine) {
    SpinResult r = SlotEngine::evaluate(fiveReels(1), fromRows(GetParam().rows), 10);
    EXPECT_EQ(r.lineWin, GetParam().win);
    EXPECT_EQ(r.winLines.size(), r.winPoint.size());
    EXPECT_EQ(r.winLines.size(), r.winImageCount.size());
}

// Two wilds before two 2s count as four 2s and pay 3 * 4 = 12, but wilds alone have no symbol to
// take. A scatter is not replaced or skipped: 2, 2, 10 stops at two. The names become test names,
// so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotLineRules,
    ::testing::Values(
        LineCase{"LeadingWildsTakeTheFirstSymbol", {{0, 1, 2, 3, 4}, {11, 11, 2, 2, 7}, {5, 6, 7, 0, 1}}, 3 * 4},
        LineCase{"WildsOnlyPayNothing", {{0, 1, 2, 3, 4}, {11, 11, 11, 11, 11}, {5, 6, 7, 0, 1}}, 0},
        LineCase{"ScatterEndsTheRun", {{0, 1, 2, 3, 4}, {2, 2, 10, 2, 2}, {5, 6, 7, 0, 1}}, 0},
        LineCase{"ScatterFirstPaysNothing", {{0, 1, 2, 3, 4}, {10, 2, 2, 2, 2}, {5, 6, 7, 0, 1}}, 0},
        LineCase{"FiveOfAKind", {{0, 1, 2, 3, 4}, {4, 4, 4, 4, 4}, {5, 6, 7, 0, 1}}, 5 * 5},
        LineCase{"TwoPayNothingHere", {{0, 1, 2, 3, 4}, {4, 4, 5, 4, 4}, {5, 6, 7, 0, 1}}, 0}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SlotEvaluate, ScatterAndBonusCellsAreNumberedRowTimesColumnsPlusColumn) {
    IntTable grid = fromRows({{10, 1, 12, 3, 4}, {5, 12, 5, 10, 8}, {6, 0, 12, 6, 10}});
    SpinResult r = SlotEngine::evaluate(fiveReels(30), grid, 10);
    EXPECT_EQ(r.scatterPoint, IntList({0, 8, 14}));
    // The order is by cell number, row by row, although the grid is stored by column; walking the
    // columns would give 6, 2, 12.
    EXPECT_EQ(r.bonusPoint, IntList({2, 6, 12}));
}

TEST(SlotEvaluate, BonusGameNeedsThreeBonusSymbolsOnOneActiveLine) {
    // Cells 0, 6, 12 lie on line 4 (0, 6, 12, 8, 4) only.
    IntTable grid = fromRows({{12, 1, 2, 3, 4}, {5, 12, 5, 7, 8}, {6, 0, 12, 6, 1}});
    EXPECT_EQ(SlotEngine::evaluate(fiveReels(3), grid, 10).bonusCount, 0);
    EXPECT_EQ(SlotEngine::evaluate(fiveReels(4), grid, 10).bonusCount, 1);
}

TEST(SlotEvaluate, JackpotNeedsFiveTopSymbolsWithoutWildOnAJackpotTheme) {
    IntTable pure = fromRows({{0, 1, 2, 3, 4}, {9, 9, 9, 9, 9}, {5, 6, 7, 0, 1}});
    IntTable wild = fromRows({{0, 1, 2, 3, 4}, {9, 9, 11, 9, 9}, {5, 6, 7, 0, 1}});
    // Theme type 3 has the jackpot. Each of the two refusals changes one thing from this case: a
    // wild in the middle, or a theme of type 1.
    EXPECT_TRUE(SlotEngine::evaluate(fiveReels(1, 3), pure, 10).jackpotLine);
    EXPECT_FALSE(SlotEngine::evaluate(fiveReels(1, 3), wild, 10).jackpotLine);
    EXPECT_FALSE(SlotEngine::evaluate(fiveReels(1, 1), pure, 10).jackpotLine);
}

TEST(SlotDraw, SameSeedSameGridsThreeRowsPerReel) {
    ThemeDef t = fiveReels();
    // Each draw advances the generator it is given, so the two must be used in step. Fifty equal
    // grids in a row show that the draw depends on nothing but the theme and that generator.
    std::mt19937_64 a(42), b(42);
    for (int i = 0; i < 50; ++i) {
        IntTable ga = SlotEngine::drawGrid(t, a);
        ASSERT_EQ(ga, SlotEngine::drawGrid(t, b));
        ASSERT_EQ(ga.size(), 5u);
        for (const auto& column : ga) ASSERT_EQ(column.size(), 3u);
    }
}

} // namespace
