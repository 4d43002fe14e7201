// The opponents' clock: ticks every 0.5 s between startBot and stopBot, on the frame driver.
#include "BotsFixture.h"

#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"

#include "2d/Scene.h"

#include <gtest/gtest.h>

namespace {

// One opponent with one card (ball 17 on it), its manager on a running scene of its own.
class BotScheduleTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bots::setBingoConfig()->botCardDist = {100};
        manager = WqAutoBotManager::create(nullptr, 1);
        ASSERT_NE(manager, nullptr);
        card = manager->bots.at(0)->cards.at(0);
        card->cells = bots::orderedCard()->cells;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(manager);
        runScene(scene);
        frames.setDt(0.1f);
    }
    int hits() const { return manager->bots.at(0)->hitCount; }

    WqAutoBotManager* manager = nullptr;
    WqCardObject* card = nullptr;
};

TEST_F(BotScheduleTest, NoTicksBeforeStartBot) {
    manager->checkBallNum(17);
    frames.advance(3.0);
    EXPECT_FALSE(card->cells[1][1].marked);
}

TEST_F(BotScheduleTest, TicksEveryHalfSecondUntilStopBot) {
    manager->startBot();
    manager->checkBallNum(17);
    frames.step(4);
    EXPECT_FALSE(card->cells[1][1].marked) << "the first tick comes after 0.5 s";
    frames.step(1);
    EXPECT_TRUE(card->cells[1][1].marked);
    EXPECT_EQ(hits(), 1);
    frames.step(5);
    EXPECT_EQ(hits(), 2);
    manager->stopBot();
    frames.advance(2.0);
    EXPECT_EQ(hits(), 2);
}

} // namespace
