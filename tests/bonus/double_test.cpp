// The double-up game over a machine whose spin won 1,000: the guesses, the automatic take after
// the fifth right guess, one guess per flip, and the guess buttons' attract animation.
#include "BonusFixture.h"

#include "DoubleGameLayer.h"
#include "GameConstants.h"

#include <gtest/gtest.h>

using namespace bonus;

namespace {

// Drives the double-up layer with a rigged deck: a test sets the suit of the card about to be
// drawn, taps a guess button and lets the flip run out, so the outcome is known beforehand. SetUp
// puts the stake on the machine before it opens the layer, and START has to be tapped before the
// guesses. A right colour doubles the win, a right suit multiplies it by four, and closing the
// layer hands the result back to the machine.
class DoubleTest : public BonusTest {
protected:
    void SetUp() override {
        BonusTest::SetUp();
        ASSERT_NE(openMachine(2), nullptr);
        machine->totalWin = 1000;
        machine->menuActionDouble(nullptr);
        game = dynamic_cast<DoubleGameLayer*>(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER));
        ASSERT_NE(game, nullptr);
    }
    Button* button(int tag) const { return dynamic_cast<Button*>(game->rootNode->getChildByTag(tag)); }
    // The next card drawn is of this suit; then the guess is tapped and its flip ends.
    void guess(int tag, int suit) {
        // Cards are drawn from the back of the deck, so the suit is set there before the tap: 2 or
        // 3 for a red card, 4 for a black one, 1 for a spade.
        game->deck.back()->suit = suit;
        touches.tapNode(button(tag));
        frames.step();
        frames.advance(2.1);
    }
    std::string pictureOf(int tag) const { return testsupport::textureOf(button(tag)); }
    DoubleGameLayer* game = nullptr;
};

TEST_F(DoubleTest, ARedThenASpadeMakeEightTimesTheStakeAndTakeWinReportsIt) {
    ASSERT_TRUE(start(game));
    frames.advance(0.8);
    guess(TAG_DOUBLE_BET_RED, 2);
    EXPECT_EQ(game->getWin(), 2000);
    guess(TAG_DOUBLE_BET_SPADE, 1);
    EXPECT_EQ(game->getWin(), 8000);
    EXPECT_EQ(reports(), 0u);
    frames.advance(2.0); // TAKE WIN pops in 1.5 s after the flip
    Button* take = button(TAG_DOUBLE_TAKE_WIN);
    ASSERT_NE(take, nullptr);
    touches.tapNode(take);
    frames.step();
    ASSERT_EQ(reports(), 1u);
    // The third field is the gain without the stake: 1,000 x 2 x 4 is 8,000, less 1,000 leaves
    // 7,000.
    EXPECT_EQ(game->resultParams(), "7::2::7000::0::5::1000");
    network.answer(REQUEST::FINISH_BONUS_GAME, kReportTaken);
    ASSERT_TRUE(frames.stepUntil([this] { return testsupport::labelWithText(game, "Original Score ($1,000) x 8") != nullptr; }, 120));
    EXPECT_NE(testsupport::labelWithText(game, "8,000"), nullptr);
    game->close(nullptr);
    // The 8,000 already contains the stake, so closing replaces the machine's win instead of
    // adding to it.
    EXPECT_EQ(machine->totalWin, 8000);
}

TEST_F(DoubleTest, TheFifthRightGuessIsTakenByItself) {
    ASSERT_TRUE(start(game));
    frames.advance(0.8);
    // Four right colour guesses make 1,000 x 16; the heart below multiplies that by four to
    // 64,000.
    for (int i = 0; i < 4; ++i) guess(i % 2 ? TAG_DOUBLE_BET_BLACK : TAG_DOUBLE_BET_RED, i % 2 ? 4 : 3);
    EXPECT_EQ(reports(), 0u);
    guess(TAG_DOUBLE_BET_HEART, 3);
    EXPECT_EQ(game->getWin(), 1000LL * 16 * 4);
    EXPECT_EQ(reports(), 1u) << "taken when the fifth flip ended";
    EXPECT_EQ(game->resultParams(), "7::2::63000::0::5::1000");
    for (Button* b : game->guessButtons) EXPECT_FALSE(b->getEnable());
}

TEST_F(DoubleTest, TwoGuessTapsInOneFrameFlipOneCard) {
    ASSERT_TRUE(start(game));
    frames.advance(0.8);
    const std::size_t deck = game->deck.size();
    game->deck.back()->suit = 2;
    twoFingers(button(TAG_DOUBLE_BET_RED), button(TAG_DOUBLE_BET_BLACK));
    EXPECT_EQ(game->guessCount, 1);
    EXPECT_EQ(game->getWin(), 2000) << "the red guess alone";
    // The win was credited at the tap; the wait lets the flip finish, so that a second one would
    // show in the deck and the history.
    frames.advance(2.1);
    EXPECT_EQ(game->deck.size(), deck - 1);
    EXPECT_EQ(game->history.size(), 6u);
}

TEST_F(DoubleTest, TheGuessButtonsPlayTheirAttractAnimationEveryFiveSecondsFromStart) {
    frames.advance(3.0);
    EXPECT_NE(pictureOf(TAG_DOUBLE_BET_BLACK).find("btn_black_0.png"), std::string::npos) << "nothing before START";
    ASSERT_TRUE(start(game));
    const struct {
        double at; // seconds after START
        int tag;
        const char* picture;
    } cases[] = {{0.2, TAG_DOUBLE_BET_BLACK, "btn_black_1.png"}, {0.7, TAG_DOUBLE_BET_BLACK, "btn_black_4.png"},
                 {0.95, TAG_DOUBLE_BET_BLACK, "btn_black_0.png"}, {0.95, TAG_DOUBLE_BET_RED, "btn_red_1.png"},
                 {3.5, TAG_DOUBLE_BET_SPADE, "btn_spade_1.png"}, {5.2, TAG_DOUBLE_BET_BLACK, "btn_black_1.png"},
                 {10.2, TAG_DOUBLE_BET_BLACK, "btn_black_1.png"}};
    double now = 0;
    for (const auto& c : cases) {
        // Each step advances by the difference to the previous row, so the table must stay in
        // ascending order of time.
        frames.advance(c.at - now);
        now = c.at;
        EXPECT_NE(pictureOf(c.tag).find(c.picture), std::string::npos) << c.at << " s: " << pictureOf(c.tag);
    }
}

} // namespace
