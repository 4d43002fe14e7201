// An opponent's card: its numbers, the daub of a called ball and the count of its lines.
#include "BotsFixture.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using bots::Cell;
using bots::mark;
using bots::orderedCard;

// These tests take an opponent's card from its creation through daubs, items and line counting,
// and hold each step to its rules. Cells are addressed by column and then row, and the centre at
// column 2, row 2 is marked from the start. Most tests lay out a card with known numbers, write
// marks and items straight into its cells, and then ask the card for its answer, so no called
// balls are needed to reach a position. Marks and items are separate state: a daub sets only the
// mark, the line count reads both, and the search for a free cell looks at both too.
class BotCardTest : public testsupport::GameTest {};

// Fixed seeds keep the random cards repeatable. Column c may hold 15c + 1 to 15c + 15, so column 2
// runs from 31 to 45; the free centre also carries a number from its range and counts among the
// five distinct ones.
TEST_F(BotCardTest, ColumnsHoldFiveDistinctNumbersOfTheirRangeAndTheCentreIsFree) {
    std::set<std::vector<int>> layouts;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::seed(seed);
        WqCardObject* card = WqCardObject::create();
        ASSERT_NE(card, nullptr);
        // The sizes are fatal checks because the loops below index the cells directly.
        ASSERT_EQ(card->cells.size(), 5u);
        EXPECT_FALSE(card->isBingo);
        std::vector<int> layout;
        for (int column = 0; column < 5; ++column) {
            ASSERT_EQ(card->cells[column].size(), 5u);
            std::set<int> seen;
            for (int row = 0; row < 5; ++row) {
                const _cardData& cell = card->cells[column][row];
                EXPECT_GE(cell.number, 15 * column + 1) << "seed " << seed << " column " << column;
                EXPECT_LE(cell.number, 15 * column + 15) << "seed " << seed << " column " << column;
                seen.insert(cell.number);
                EXPECT_EQ(cell.marked, column == 2 && row == 2);
                EXPECT_EQ(cell.item, 0);
                // Numbers are appended column by column, so two layouts are equal only when every
                // cell agrees.
                layout.push_back(cell.number);
            }
            EXPECT_EQ(seen.size(), 5u) << "seed " << seed << " column " << column;
        }
        layouts.insert(layout);
    }
    // The set drops duplicates, so 16 to 20 different layouts pass; a chance repeat is tolerated,
    // while a generator that ignored its seed would leave one.
    EXPECT_GT(layouts.size(), 15u) << "cards of different seeds should differ";
}

TEST_F(BotCardTest, MakeNumbersStartsTheCardAgain) {
    WqCardObject* card = orderedCard();
    // Marks, an item and the bingo flag are all set first, so that a reset which forgot one of
    // them would show.
    mark(card, {{0, 0}, {1, 1}});
    card->cells[3][3].item = 9;
    card->isBingo = true;
    card->makeNumbers();
    EXPECT_FALSE(card->isBingo);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(card->cells[column][row].marked, column == 2 && row == 2);
            EXPECT_EQ(card->cells[column][row].item, 0);
        }
}

TEST_F(BotCardTest, DaubMarksTheCalledNumberOnly) {
    WqCardObject* card = orderedCard(); // column c holds 15c + 1 .. 15c + 5
    // 17 is 15 * 1 + 2, the second number of column 1, hence the cell at column 1, row 1.
    EXPECT_TRUE(card->isExistNumInCard(17));
    EXPECT_TRUE(card->cells[1][1].marked);
    EXPECT_TRUE(card->isExistNumInCard(17)) << "an already daubed number still counts as found";
    EXPECT_TRUE(card->cells[1][1].marked);

    // 6 belongs to the range of column 0, but this layout holds only 1 to 5 there.
    EXPECT_FALSE(card->isExistNumInCard(6)) << "6 is not on the card";
    EXPECT_FALSE(card->isExistNumInCard(0)) << "no ball yet";
    // Each mark adds 1 to the sum, so the total also shows that the two failed searches and the
    // repeated 17 marked no further cell.
    int marked = 0;
    for (const auto& column : card->cells)
        for (const _cardData& cell : column) marked += cell.marked;
    EXPECT_EQ(marked, 2) << "the centre and 17";
}

TEST_F(BotCardTest, TheCentreNumberIsNeverMatched) {
    WqCardObject* card = orderedCard();
    // The number is read from the card itself, so the search fails because of the cell's position
    // and not because the number is absent.
    int centre = card->cells[2][2].number;
    card->cells[2][2].marked = false; // even unmarked, the centre is skipped
    EXPECT_FALSE(card->isExistNumInCard(centre));
    EXPECT_FALSE(card->cells[2][2].marked);
}

TEST_F(BotCardTest, BallZeroFindsNothingEvenOnACellHoldingZero) {
    WqCardObject* card = orderedCard();
    // With a real 0 on the card a plain comparison would match, so the refusal must come from the
    // ball's value.
    card->cells[0][0].number = 0;
    EXPECT_FALSE(card->isExistNumInCard(0));
    EXPECT_FALSE(card->cells[0][0].marked);
}

// One row of the line count table. The marked cells come on top of the free centre, which is why
// lines through the middle list only four cells; giving a cell an item does not mark it.
struct CountCase {
    const char* name;
    std::vector<Cell> marked;
    std::vector<std::pair<Cell, int>> items; // cell and item id
    int count;
};

// The count adds complete columns, rows, diagonals and the four corners, then one for each column
// with a marked instant item, id 7 or 11. In the last case column 0 gives 1 and the 7 on its
// marked cell gives another, so 2; two instants in the same column still give 1.
TEST_F(BotCardTest, LineCount) {
    const CountCase cases[] = {
        {"fresh card", {}, {}, 0},
        {"four of a column", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {}, 0},
        {"column 0", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {}, 1},
        {"column 4", {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}, {}, 1},
        {"middle row through the centre", {{0, 2}, {1, 2}, {3, 2}, {4, 2}}, {}, 1},
        {"row 0", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}, 1},
        {"diagonal", {{0, 0}, {1, 1}, {3, 3}, {4, 4}}, {}, 1},
        {"anti-diagonal", {{0, 4}, {1, 3}, {3, 1}, {4, 0}}, {}, 1},
        {"corners with the centre", {{0, 0}, {0, 4}, {4, 0}, {4, 4}}, {}, 1},
        {"row 0 and column 0 share a corner", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},
         {}, 2},
        {"marked instant bingo", {{1, 3}}, {{{1, 3}, 7}}, 1},
        {"marked double instant", {{3, 0}}, {{{3, 0}, 11}}, 1},
        {"unmarked instant counts nothing", {}, {{{1, 3}, 7}}, 0},
        {"marked daub item counts nothing", {{1, 3}}, {{{1, 3}, 6}}, 0},
        {"two instants in one column count once", {{1, 0}, {1, 4}}, {{{1, 0}, 7}, {{1, 4}, 11}}, 1},
        {"instants in two columns", {{1, 0}, {3, 4}}, {{{1, 0}, 7}, {{3, 4}, 11}}, 2},
        {"a line and an instant in it", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {{{0, 2}, 7}}, 2},
    };
    for (const CountCase& c : cases) {
        // Each case gets its own card, so marks and items do not carry over to the next one.
        WqCardObject* card = orderedCard();
        for (Cell cell : c.marked) card->cells[cell.column][cell.row].marked = true;
        for (const auto& [cell, item] : c.items) card->cells[cell.column][cell.row].item = item;
        EXPECT_EQ(card->getBingoCount(), c.count) << c.name;
    }
}

TEST_F(BotCardTest, AFullCardCountsThirteen) {
    WqCardObject* card = orderedCard();
    // No items are placed, so the total comes from the marked patterns alone.
    bots::markAllBut(card, {});
    EXPECT_EQ(card->getBingoCount(), 13); // 5 columns, 5 rows, 2 diagonals, the corners
}

TEST_F(BotCardTest, FreeCellsAreUnmarkedAndEmpty) {
    WqCardObject* card = orderedCard();
    // The cell at column 1, row 1 is the only one left unmarked, so the answer depends on it
    // alone.
    bots::markAllBut(card, {{1, 1}});
    EXPECT_TRUE(card->hasFreeCell());
    card->cells[1][1].item = 3; // a coin item takes the cell without marking it
    EXPECT_FALSE(card->hasFreeCell());
}

} // namespace
