/*
 * Builds the board of the numbers 1 to 75 and checks where its labels and background stand and
 * which labels take the called colour. Balls are marked by an index from 0, while the labels and
 * the expected lists count from 1, so marking 37 turns number 38 yellow. The tests see a mark only
 * through the labels' colours, which are read back in index order.
 */
#include "PanelFixture.h"

#include "AllNumbersLayer.h"

#include "2d/Label.h"
#include "2d/Sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace engine;
using panel_test::WidgetTest;

namespace {

class BoardTest : public WidgetTest {
protected:
    AllNumbersLayer* makeBoard(const Rect& rect = Rect(1094, 100, 176, 410)) {
        return show(AllNumbersLayer::create(rect, 5));
    }
    // The numbers (1 to 75) shown in the called colour.
    static std::vector<int> called(const AllNumbersLayer* board) {
        std::vector<int> out;
        for (std::size_t i = 0; i < board->numberLabels.size(); ++i)
            if (board->numberLabels[i]->getColor() == AllNumbersLayer::kCalledColour) out.push_back(static_cast<int>(i) + 1);
        return out;
    }
};

TEST_F(BoardTest, EntryNMinusOneShowsNInFiveColumnsOfFifteenTopToBottom) {
    AllNumbersLayer* board = makeBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPosition(), Vec2(1094, 100));
    EXPECT_EQ(board->getContentSize(), Size(176, 410));
    // Asserted, since the loop below indexes labels up to 74.
    ASSERT_EQ(board->numberLabels.size(), 75u);
    // The staged background is as tall as the board: rows from 46 below the top (364) down to
    // 23 above the bottom, 341 / 14 apart.
    for (int n = 1; n <= 75; ++n) {
        SCOPED_TRACE(n);
        Label* label = board->numberLabels[n - 1];
        // Numbers run down a column before going right: 16 is column 1, row 0, at x 26 + 31 = 57
        // and y 364.
        const int column = (n - 1) / 15;
        const int row = (n - 1) % 15;
        EXPECT_EQ(label->getString(), std::to_string(n));
        EXPECT_EQ(label->getParent(), board);
        EXPECT_EQ(label->getFontName(), "ChunkSix-Regular.ttf");
        EXPECT_EQ(label->getFontSize(), 23);
        EXPECT_EQ(label->getColor(), AllNumbersLayer::kUncalledColour);
        EXPECT_FLOAT_EQ(label->getPositionX(), 26 + 31 * column);
        EXPECT_NEAR(label->getPositionY(), 364 - row * 341.0f / 14, 1e-3);
    }
    EXPECT_FLOAT_EQ(board->numberLabels[14]->getPositionY(), 23);
    EXPECT_FLOAT_EQ(board->numberLabels[74]->getPositionX(), 150);
}

TEST_F(BoardTest, RowsSpreadOverTheBackgroundHungFromTheTop) {
    // A taller board than its art: the background hangs from the top, the rows follow the art.
    AllNumbersLayer* board = makeBoard(Rect(0, 0, 176, 500));
    ASSERT_NE(board, nullptr);
    std::vector<Sprite*> sprites;
    for (Node* child : board->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprites.push_back(sprite);
    // Labels are left out by the cast, so the one sprite found is the background.
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(sprites[0]), "ui/bingo/n_all_bg.png"));
    EXPECT_FLOAT_EQ(sprites[0]->getBoundingBox().getMaxY(), 500);
    EXPECT_FLOAT_EQ(sprites[0]->getBoundingBox().getMidX(), 88);
    EXPECT_FLOAT_EQ(board->numberLabels[0]->getPositionY(), 454);
    // 454 - 341 = 113: the spacing stays that of the art, and the extra 90 of height is left below
    // the last row.
    EXPECT_FLOAT_EQ(board->numberLabels[14]->getPositionY(), 113);
}

// yellow has to be in rising order, the order in which called() returns its numbers, whatever the
// order of indexes.
struct MarkCase {
    const char* name;
    std::vector<int> indexes;
    std::vector<int> yellow;
};

class BoardMarks : public BoardTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(BoardMarks, OnlyTheCalledNumbersTurnYellow) {
    const MarkCase& c = GetParam();
    AllNumbersLayer* board = makeBoard();
    ASSERT_NE(board, nullptr);
    for (int index : c.indexes) board->markCalledNumber(index);
    frames.step(2);
    EXPECT_EQ(called(board), c.yellow);
    // called() would miss a label in some third colour, so each one is checked to be in one of the
    // two.
    for (Label* label : board->numberLabels) {
        const Color3B colour = label->getColor();
        EXPECT_TRUE(colour == AllNumbersLayer::kCalledColour || colour == AllNumbersLayer::kUncalledColour);
    }
}

// Indexes 14 and 15 are the foot of the first column and the top of the second. The last case
// shows that an ignored index doesn't stop later ones from counting: 3 and 4 still give 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Balls, BoardMarks,
    ::testing::Values(MarkCase{"None", {}, {}}, MarkCase{"FirstIndexIsNumberOne", {0}, {1}},
                      MarkCase{"LastIndexIsNumberSeventyFive", {74}, {75}},
                      MarkCase{"TwiceStaysYellow", {37, 37}, {38}},
                      MarkCase{"ColumnEdges", {14, 15, 29, 30}, {15, 16, 30, 31}},
                      // Outside 0 to 74 nothing changes, whatever came before.
                      MarkCase{"OutsideTheBoardIgnored", {-1, 75, 76, 1000, INT_MIN, INT_MAX}, {}},
                      MarkCase{"OutsideAmongCalls", {3, -1, 75, 4}, {4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
