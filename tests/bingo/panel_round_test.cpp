// The round screen's use of its two side widgets: the panel's height by the number of cards and
// the screen's margin, the counts it shows at the start, and the board following the balls.
#include "BingoFixture.h"
#include "CaseName.h"

#include "AllNumbersLayer.h"
#include "PlayerStatusLayer.h"
#include "WqScrollView.h"

#include "2d/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using bingotest::BingoRoundTest;

namespace {

// Holds one round setup, made of the card count and the window size, with the panel height that
// setup must give.
struct HeightCase {
    int cards;
    float windowWidth, windowHeight;
    float panelHeight;
};

class PanelHeight : public BingoRoundTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(PanelHeight, FiveCardsOrMoreOnANarrowMarginShortenThePanel) {
    // The window is sized before the round starts, so the screen is laid out with the margin under
    // test.
    const HeightCase& c = GetParam();
    setWindowSize(c.windowWidth, c.windowHeight);
    ASSERT_NE(startRound(c.cards), nullptr);
    PlayerStatusLayer* panel = round->_playerStatusLayer;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), round->rootNode);
    EXPECT_EQ(panel->getPosition(), Vec2(774, 192));
    EXPECT_EQ(panel->getContentSize(), Size(176, c.panelHeight));
    // The winner list gives up the same 75 units as the panel: 318 - 38 leaves 280 and 243 - 38
    // leaves 205.
    EXPECT_EQ(panel->winnerList->getContentSize().height, c.panelHeight - 38);
}

// The cases bracket both conditions. Four cards keep 318 where five get 243, and one card keeps
// 318 even at window height 709, so a small margin alone does not shorten the panel.
INSTANTIATE_TEST_SUITE_P(
    Rounds, PanelHeight,
    ::testing::Values(HeightCase{4, 960, 640, 318}, HeightCase{5, 960, 640, 243}, HeightCase{6, 960, 640, 243},
                      // a wide screen has no vertical margin
                      HeightCase{6, 1136, 640, 243},
                      // 69 design units of margin still shorten it, 70 no longer
                      HeightCase{5, 960, 709, 243}, HeightCase{5, 960, 710, 318}, HeightCase{1, 960, 709, 318}),
    [](const auto& info) {
        // GoogleTest needs unique names made of letters, digits and underscores. Three cases share
        // five cards and width 960, so the window height has to be part of the name.
        const HeightCase& c = info.param;
        return testsupport::caseName(c.cards) + "_cards_" + testsupport::caseName(c.windowWidth) + "x" +
               testsupport::caseName(c.windowHeight);
    });

TEST_F(BingoRoundTest, ThePanelShowsTheRoundsCountsAndTheBoardWaitsHidden) {
    ASSERT_NE(startRound(2), nullptr);
    PlayerStatusLayer* panel = round->_playerStatusLayer;
    AllNumbersLayer* board = round->_allNumbersLayer;
    ASSERT_TRUE(panel && board);
    // The labels are compared with the round's own counters instead of fixed numbers, so the test
    // holds whatever counts the round starts with.
    EXPECT_EQ(panel->remainingLabel->getString(), std::to_string(round->_bingosLeft));
    EXPECT_EQ(panel->playerCountLabel->getString(), std::to_string(round->_playerCount));
    EXPECT_EQ(panel->bingoCount, 0);
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(board->getPosition(), Vec2(1094, 100));
    EXPECT_EQ(board->getContentSize(), Size(176, 410));
}

TEST_F(BingoRoundTest, EveryCalledBallTurnsItsNumberYellow) {
    ASSERT_NE(startRound(2), nullptr);
    AllNumbersLayer* board = round->_allNumbersLayer;
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 10; ++i) round->callNumber(0);
    frames.step();
    // Ten calls must leave ten entries, otherwise the colour check below could pass with too few
    // balls called.
    ASSERT_EQ(round->_calledNumbers.size(), 10u);
    std::vector<bool> called(75, false);
    // Ball numbers start at 1 and the vector at 0, so ball 75 marks index 74.
    for (int number : round->_calledNumbers) called[static_cast<std::size_t>(number - 1)] = true;
    for (int n = 1; n <= 75; ++n) {
        SCOPED_TRACE(n);
        // All 75 labels are checked, so a label coloured without its ball being called fails as
        // well as one left uncoloured.
        EXPECT_EQ(board->numberLabels[static_cast<std::size_t>(n - 1)]->getColor(),
                  called[static_cast<std::size_t>(n - 1)] ? AllNumbersLayer::kCalledColour : AllNumbersLayer::kUncalledColour);
    }
}

} // namespace
