// The high-low game on hotel 1's Lucky Numbers (theme 11): WIN STRIKE rows worth the first values
// 10, 20, 40, 80, 160 at a total bet of 100, that is 100 to 1,600 coins.
#include "BonusFixture.h"

#include "HighLowGameLayer.h"

#include "2d/Label.h"

#include <gtest/gtest.h>

using namespace bonus;

namespace {

// Plays the high-low game with known outcomes by working out the next number before each guess. A
// test opens the game, taps START, waits until a guess is awaited and then guesses right or wrong
// on purpose. The prediction reads the game's current numbers and kept number, so it holds just
// between the end of one run and the next tap. Each right guess moves the held prize up a row; the
// last row or a wrong guess ends the game and sends the report.
class HighLowTest : public BonusTest {
protected:
    HighLowGameLayer* open(int theme = 11) {
        game = openGame<HighLowGameLayer>(theme);
        return game;
    }
    engine::Label* rowLabel(int i) const {
        engine::Node* table = game->rootNode->getChildByTag(TAG_HIGHLOW_TABLE);
        return table ? dynamic_cast<engine::Label*>(table->getChildByTag(TAG_HIGHLOW_ROW_LABEL + i)) : nullptr;
    }
    bool untilGuess() {
        // An ended game stops the wait as well, so a game that finishes too early gives false at
        // once instead of using up the 600 frames.
        return frames.stepUntil([this] { return game->awaitingGuess() || game->ended(); }, 600) && game->awaitingGuess();
    }
    // The number the next run will stop on.
    int nextDraw() const {
        // This applies the reel rule to the game's present state, so it must be called before the
        // tap; the remainder brings the stop index back onto the nine numbers.
        const BonusRules::ReelStop stop = BonusRules::reelRun(false, game->numbers, game->keptNumber);
        return game->numbers[static_cast<std::size_t>(stop.index % 9)];
    }
    // Guesses right or wrong and waits for the run to stop.
    void guess(bool right) {
        // The comparison is turned round for a wrong guess: with 4 kept and 7 coming, right taps
        // higher and wrong taps lower. It relies on the next number never equalling the kept one.
        const bool higher = (nextDraw() > game->keptNumber) == right;
        touches.tapNode(higher ? game->higherButton : game->lowerButton);
        frames.step();
        frames.advance(4.1);
    }
    HighLowGameLayer* game = nullptr;
};

TEST_F(HighLowTest, TheTableTheFirstDrawAndTheKeptNumber) {
    engine::Random::seed(4);
    ASSERT_NE(open(), nullptr);
    const char* texts[] = {"100 coins", "200 coins", "400 coins", "800 coins", "1600 coins"};
    for (int i = 0; i < 5; ++i) {
        engine::Label* label = rowLabel(i);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getString(), texts[i]);
        EXPECT_FLOAT_EQ(label->getPositionY(), 104.0f * (i + 1));
        EXPECT_EQ(label->getTextColor(), i == 0 ? engine::Color4B(255, 255, 0, 255) : engine::Color4B(120, 120, 120, 255));
    }
    EXPECT_EQ(game->getWin(), 100) << "the first row's prize is held from the start";
    EXPECT_NE(testsupport::labelWithText(game, "Make 5 win strikes if you can."), nullptr);
    EXPECT_FALSE(game->higherButton->getEnable());
    EXPECT_FALSE(game->lowerButton->getEnable());
    // A copy is needed because the game rewrites its numbers for the next run, moving the drawn
    // one to the front.
    const std::array<int, 9> numbers = game->numbers;
    ASSERT_TRUE(start(game));
    frames.advance(1.1);
    EXPECT_EQ(game->drawnNumber, 0) << "the first run lasts 1.2 s";
    // Together with the 1.1 s above this makes 1.3 s, just past the end of the first run.
    frames.advance(0.2);
    EXPECT_EQ(game->drawnNumber, numbers[1]);
    ASSERT_TRUE(untilGuess());
    EXPECT_EQ(game->keptNumber, numbers[1]);
    EXPECT_EQ(game->numbers[0], numbers[1]) << "the next run starts on the kept number";
    ASSERT_NE(game->keptSprite, nullptr);
    EXPECT_EQ(game->keptSprite->getPosition(), engine::Vec2(500, 320));
    EXPECT_EQ(frameOf(game->keptSprite), "bonus_big_number_" + std::to_string(numbers[1]) + ".png");
    EXPECT_EQ(game->messageLabel->getString(), "Guess next number!\nLower? Higher?");
}

TEST_F(HighLowTest, FourRightGuessesReachTheLastRowAndEndAtOnce) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    // The first row's 100 is held before any guess, so four guesses cover the remaining rows of
    // the five.
    const long long wins[] = {200, 400, 800, 1600};
    for (int g = 0; g < 4; ++g) {
        ASSERT_TRUE(untilGuess()) << "guess " << g;
        const int kept = game->keptNumber;
        guess(true);
        EXPECT_NE(game->drawnNumber, kept) << "never a tie";
        EXPECT_EQ(game->getWin(), wins[g]) << "guess " << g;
        // Row 0 is lit from the start, hence guess g lights row g + 1.
        EXPECT_EQ(rowLabel(g + 1)->getTextColor(), engine::Color4B(255, 255, 0, 255));
    }
    EXPECT_TRUE(game->ended());
    frames.advance(0.6);
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(game->resultParams(), "7::11::1600::0::4");
}

TEST_F(HighLowTest, AWrongGuessEndsWithThePrizeOfTheLastRowWon) {
    const struct {
        int rightFirst;
        // Two right guesses lift the held 100 to 200 and then 400, and the wrong one after them
        // takes nothing away.
        long long win;
    } cases[] = {{0, 100}, {2, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE("right guesses first: " + std::to_string(c.rightFirst));
        // The network keeps counting over both cases, so each is measured against the count before
        // it.
        const std::size_t before = reports();
        ASSERT_NE(open(), nullptr);
        ASSERT_TRUE(start(game));
        for (int g = 0; g < c.rightFirst; ++g) {
            ASSERT_TRUE(untilGuess());
            guess(true);
        }
        ASSERT_TRUE(untilGuess());
        // The button that the wrong guess will press has to be worked out now, because the run
        // that follows changes the kept number's surroundings and the draw.
        const bool higher = nextDraw() < game->keptNumber;
        guess(false);
        EXPECT_EQ(game->messageLabel->getString(), "Uh-oh. You guess wrong.");
        EXPECT_TRUE(game->higherButton->isVisible());
        EXPECT_TRUE(game->lowerButton->isVisible());
        EXPECT_EQ((higher ? game->higherButton : game->lowerButton)->getColor(), engine::Color3B(150, 150, 150));
        EXPECT_EQ(game->getWin(), c.win);
        // The report comes later here than after a full climb, where 0.6 s were enough.
        frames.advance(2.4);
        ASSERT_EQ(reports(), before + 1);
        EXPECT_EQ(game->resultParams(), "7::11::" + std::to_string(c.win) + "::0::4");
        ASSERT_TRUE(answerReport(game));
    }
}

TEST_F(HighLowTest, TwoFingersOnHigherAndLowerMakeOneGuess) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    ASSERT_TRUE(untilGuess());
    // Higher goes down first, so it is the guess that must count.
    twoFingers(game->higherButton, game->lowerButton);
    EXPECT_TRUE(game->isHigher) << "the first press made the guess";
    EXPECT_FALSE(game->lowerButton->isVisible()) << "the other button stays hidden";
    EXPECT_FALSE(game->awaitingGuess());
}

TEST_F(HighLowTest, AOneRowTableEndsAfterTheFirstDraw) {
    // The theme's table is changed before the game is opened on it. With one row the prize held
    // from the start is already the last, so no guess is asked for.
    themeAt(11)->bonusGameScore = {{10}};
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    frames.advance(1.3);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->getWin(), 100);
    themeAt(11)->bonusGameScore = {};
    EXPECT_EQ(HighLowGameLayer::create(machine, 11), nullptr) << "no table, no game";
}

} // namespace
