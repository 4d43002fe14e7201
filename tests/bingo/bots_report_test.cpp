// The opponents on the round screen: the manager the screen makes, and the bingo reports that
// reach the screen after their delay, once per card.
#include "2d/Sprite.h" // before BingoFixture.h, which uses it

#include "BingoFixture.h"
#include "BotsFixture.h"

#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

namespace {

using engine::Random;

// These tests run opponents inside a real round and follow a bingo from the card to the screen. A
// tick finds the complete line, flags the card at once and schedules a report with a random delay;
// when the report arrives, the round's number of bingos left goes down by one. Configuration and
// theme have to be set before the round starts, since the round makes its opponents then. Time
// moves only through the frame driver, and scripted draws fix the delays.
class BotReportTest : public bingotest::BingoRoundTest {
protected:
    void SetUp() override {
        BingoRoundTest::SetUp();
        config = bots::setBingoConfig();
        config->botCount = 1;
        config->botCardDist = {0, 100};
        // With one opponent of two cards, this percentage lets the round start with two bingos
        // left, one for each card.
        config->bingoablePercent = 100;
    }

    // The round on screen with its one opponent of two cards, each holding a complete column.
    void startWithTwoBingoCards() {
        ASSERT_NE(startRound(1), nullptr);
        manager = round->_botManager;
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->bots.size(), 1u);
        bot = manager->bots[0];
        ASSERT_EQ(bot->cards.size(), 2u);
        // This only marks cells; the bingos are noticed at the next updateBot.
        for (WqCardObject* card : bot->cards) bots::mark(card, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
        ASSERT_EQ(round->_bingosLeft, 2);
    }

    Model::BingoPacket* config = nullptr;
    // Both pointers stay null until startWithTwoBingoCards fills them from the running round.
    WqAutoBotManager* manager = nullptr;
    WqAutoBotElement* bot = nullptr;
};

TEST_F(BotReportTest, TheRoundMakesItsOpponentsForItsTheme) {
    // The theme's maximum is lowered before the start, because the card counts are fixed while the
    // round creates its opponents.
    theme->cardMax = 1;
    config->botCount = 5;
    config->botCardDist = {0, 0, 100};
    ASSERT_NE(startRound(1), nullptr);
    ASSERT_NE(round->_botManager, nullptr);
    EXPECT_EQ(round->_botManager->getParent(), round);
    EXPECT_EQ(round->_botManager->gameScene, round);
    EXPECT_EQ(round->_botManager->getBotCount(), 5);
    EXPECT_EQ(round->_botManager->getTotalCardCount(), 5) << "three cards drawn, one allowed by the theme";
}

TEST_F(BotReportTest, EachCardIsReportedOnceAfterItsOwnDelay) {
    startWithTwoBingoCards();
    // card 1: miss roll, delay 2.50 s; card 2: miss roll, delay 1.00 s
    Random::script({0, 250, 0, 100});
    manager->updateBot(0.5f);
    // The flags change within the tick itself, while the count on the screen waits for the
    // reports.
    EXPECT_TRUE(bot->cards[0]->isBingo);
    EXPECT_TRUE(bot->cards[1]->isBingo);
    EXPECT_TRUE(bot->isDone);
    EXPECT_EQ(round->_bingosLeft, 2) << "nothing reported before its delay";

    // The clock stands at 0.95 s here and at 1.05 s after the next advance, on either side of the
    // second card's 1.00 s.
    frames.advance(0.95);
    EXPECT_EQ(round->_bingosLeft, 2);
    frames.advance(0.1);
    EXPECT_EQ(round->_bingosLeft, 1) << "the second card's report after 1.00 s";
    // A further tick while a report is pending must not schedule that report again.
    manager->updateBot(0.5f);
    frames.advance(1.35); // 2.40 s
    EXPECT_EQ(round->_bingosLeft, 1);
    frames.advance(0.15);
    EXPECT_EQ(round->_bingosLeft, 0) << "the first card's report after 2.50 s";
    EXPECT_TRUE(round->_isFinished) << "no bingos left";

    manager->updateBot(0.5f);
    // Six seconds exceed the longest possible delay, so a repeated report would have arrived by
    // now.
    frames.advance(6.0);
    EXPECT_EQ(round->_bingosLeft, 0) << "a card's bingo is reported once";
}

TEST_F(BotReportTest, DelaysRunFromZeroToFourPointNineNineSeconds) {
    startWithTwoBingoCards();
    // The second and fourth draws are delays in hundredths of a second: 0 and 4.99 s.
    Random::script({0, 0, 0, 499});
    manager->updateBot(0.5f);
    // Even a zero delay does not report from within the tick; the report needs frames to run.
    EXPECT_EQ(round->_bingosLeft, 2);
    frames.step(2);
    EXPECT_EQ(round->_bingosLeft, 1);
    frames.advance(4.9);
    EXPECT_EQ(round->_bingosLeft, 1) << "4.99 s at most";
    frames.advance(0.2);
    EXPECT_EQ(round->_bingosLeft, 0);
}

TEST_F(BotReportTest, ReportsOnTheirWayArriveAfterStopBot) {
    startWithTwoBingoCards();
    manager->startBot();
    Random::script({0, 100, 0, 100});
    // The tick is made by hand, so the reports are scheduled before stopBot without waiting for
    // the clock; stopping ends the ticks but leaves those reports in place.
    manager->updateBot(0.5f);
    manager->stopBot();
    frames.advance(1.1);
    EXPECT_EQ(round->_bingosLeft, 0);
}

} // namespace
