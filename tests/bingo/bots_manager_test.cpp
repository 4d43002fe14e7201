// Creating the opponents of a round: their number, their cards in total and their avatars.
#include "BotsFixture.h"

#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"

#include "2d/Sprite.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

// These tests create the manager without a game scene and inspect the opponents it builds: how
// many there are, how many cards they hold together and which avatars they get. The card weights
// must be in the configuration before the manager is created, because each opponent's card count
// is settled during creation. Avatar ids run from 1 to 600 without repeats, while 0 stands for the
// default picture and may occur often.
class BotManagerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The packet stays reachable through config, so a test can replace the weights before it
        // creates its manager.
        config = bots::setBingoConfig();
        config->botCardDist = {40, 30, 20, 10};
    }
    Model::BingoPacket* config = nullptr;
};

TEST_F(BotManagerTest, CountsTheOpponentsAndTheirCards) {
    WqAutoBotManager* manager = WqAutoBotManager::create(nullptr, 25);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getBotCount(), 25);
    ASSERT_EQ(manager->bots.size(), 25u);
    int cards = 0;
    // A set keeps each card count once, so more than one entry means that the opponents were not
    // all dealt the same number.
    std::set<int> counts;
    for (WqAutoBotElement* bot : manager->bots) {
        cards += bot->cardCount;
        counts.insert(bot->cardCount);
        EXPECT_EQ(bot->cards.size(), static_cast<std::size_t>(bot->cardCount));
    }
    EXPECT_EQ(manager->getTotalCardCount(), cards);
    EXPECT_GT(counts.size(), 1u) << "the weights give mixed card counts";
    EXPECT_EQ(manager->lastBall, 0);
}

TEST_F(BotManagerTest, NoOpponents) {
    // A negative count is treated like zero: a manager is still made, and calling a ball or
    // ticking it with an empty list must work.
    for (int count : {0, -4}) {
        WqAutoBotManager* manager = WqAutoBotManager::create(nullptr, count);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->getBotCount(), 0);
        EXPECT_EQ(manager->getTotalCardCount(), 0);
        manager->checkBallNum(5);
        manager->updateBot(0.5f);
    }
}

TEST_F(BotManagerTest, AvatarsAreUniqueButZeroAndAboutOneInThreeIsZero) {
    for (uint64_t seed : {3u, 4u}) {
        engine::Random::seed(seed);
        // As many opponents as the pool has ids, so uniqueness is tested over its whole range.
        WqAutoBotManager* manager = WqAutoBotManager::create(nullptr, 600);
        ASSERT_NE(manager, nullptr);
        std::set<int> seen;
        int zeros = 0;
        for (WqAutoBotElement* bot : manager->bots) {
            EXPECT_GE(bot->avatarId, 0);
            EXPECT_LE(bot->avatarId, 600);
            if (bot->avatarId == 0) {
                ++zeros;
                continue;
            }
            // insert reports false in second when the id is already there, which is how a repeat
            // is caught.
            EXPECT_TRUE(seen.insert(bot->avatarId).second) << "avatar " << bot->avatarId << " twice";
        }
        // One in three of 600 is about 200, so the bounds leave 50 on either side for the spread
        // of the draws.
        EXPECT_GT(zeros, 150) << "seed " << seed;
        EXPECT_LT(zeros, 250) << "seed " << seed;
    }
}

// An opponent without an avatar still takes an id from the pool, so the pool of 600 runs out at
// the 600th opponent whatever the draws; the rest get the default picture.
TEST_F(BotManagerTest, OpponentsBeyondTheAvatarPoolGetAvatarZero) {
    // A single weight of 100 gives every opponent one card, which makes the total below 700.
    config->botCardDist = {100};
    WqAutoBotManager* manager = WqAutoBotManager::create(nullptr, 700);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->bots.size(), 700u);
    std::set<int> seen;
    for (std::size_t i = 0; i < manager->bots.size(); ++i) {
        int avatar = manager->bots[i]->avatarId;
        // The index starts at 0, so 600 is the 601st opponent, the first to find the pool empty.
        if (i >= 600) {
            EXPECT_EQ(avatar, 0) << "opponent " << i;
        } else if (avatar != 0) {
            EXPECT_TRUE(seen.insert(avatar).second) << "avatar " << avatar << " twice";
        }
    }
    // About 400 of the first 600 should have a picture of their own; the low floor guards against
    // a run in which nearly all ids are 0.
    EXPECT_GT(seen.size(), 300u);
    EXPECT_EQ(manager->getTotalCardCount(), 700);
}

// Every avatar an opponent can get has its picture: the default one and the pool's 1 to 600.
TEST_F(BotManagerTest, EveryAvatarHasItsPicture) {
    EXPECT_NE(engine::Sprite::create("ui/profile/00.png"), nullptr);
    // The ids cover one, two and three digits: %02d turns 1 into 01 but leaves 100 as it is.
    for (int id : {1, 7, 10, 99, 100, 600}) {
        char name[32];
        std::snprintf(name, sizeof name, "ui/profile/%02d.jpg", id);
        EXPECT_NE(engine::Sprite::create(name), nullptr) << name;
    }
    // The pictures end where the pool ends.
    EXPECT_EQ(engine::Sprite::create("ui/profile/601.jpg"), nullptr);
}

} // namespace
