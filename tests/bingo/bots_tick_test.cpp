// One tick of the opponents: the miss roll, the daub, the hit streak and its item chances on the
// fake clock, the item uses, and the bingo check that follows whatever the roll.
#include "BotsFixture.h"

#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bots::Cell;
using engine::Clock;
using engine::Random;

// A manager outside any screen with one opponent of one card laid out by orderedCard(); the ball
// 17 (column 1, row 1) is on it. No miss chance, no items, unless a test sets them.
class BotTickTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        config = bots::setBingoConfig();
        config->botCardDist = {100};
        bots::setPlayerLevel(5);
        manager = WqAutoBotManager::create(nullptr, 1);
        ASSERT_NE(manager, nullptr);
        bot = manager->bots.at(0);
        ASSERT_EQ(bot->cards.size(), 1u);
        card = bot->cards[0];
        card->cells = bots::orderedCard()->cells;
        bot->itemBudget = 0;
        manager->checkBallNum(kBall);
    }

    // One tick with these draws first (seeded draws after them).
    void tick(std::vector<uint32_t> draws = {}) {
        Random::seed(++_seed); // drops what an earlier script left
        Random::script(draws);
        manager->updateBot(0.5f);
    }
    bool ballMarked() const { return card->cells[1][1].marked; }

    static const int kBall = 17;
    uint64_t _seed = 100;
    Model::BingoPacket* config = nullptr;
    WqAutoBotManager* manager = nullptr;
    WqAutoBotElement* bot = nullptr;
    WqCardObject* card = nullptr;
};

struct MissCase {
    std::vector<float> rates;
    int cardCount;
    uint32_t roll; // r = (roll % 1000) / 10
    bool missed;
};

TEST_F(BotTickTest, MissChanceByCardCount) {
    const MissCase cases[] = {
        {{10, 20, 30}, 1, 99, true},   {{10, 20, 30}, 1, 100, false}, {{10, 20, 30}, 3, 299, true},
        {{10, 20, 30}, 3, 300, false}, {{10, 20, 30}, 4, 299, true},  // a short list: its last entry
        {{10, 20}, 1, 150, false},     {{10, 20}, 2, 150, true},      {{10, 20}, 5, 199, true},
        {{10, 20}, 5, 200, false},     {{}, 4, 0, false},             // no list: never below 5 cards
        {{}, 5, 49, true},             {{}, 5, 50, false},            {{}, 6, 49, true},
        {{100}, 1, 999, true},         {{0}, 1, 0, false},
    };
    for (const MissCase& c : cases) {
        config->botMissRate = c.rates;
        bot->cardCount = c.cardCount;
        card->cells[1][1].marked = false;
        tick({c.roll});
        EXPECT_EQ(!ballMarked(), c.missed) << c.rates.size() << " rates, " << c.cardCount << " cards, roll " << c.roll;
    }
}

TEST_F(BotTickTest, NoBallBeforeTheFirstCall) {
    manager->checkBallNum(0);
    tick();
    tick();
    tick();
    EXPECT_EQ(bot->hitCount, 0);
    int marked = 0;
    for (const auto& column : card->cells)
        for (const _cardData& cell : column) marked += cell.marked;
    EXPECT_EQ(marked, 1) << "only the free centre";
}

TEST_F(BotTickTest, EveryTickOnTheBallIsAHitUpToThree) {
    const int expected[] = {1, 2, 3, 3, 3};
    for (int n : expected) {
        tick();
        EXPECT_EQ(bot->hitCount, n);
    }
    manager->checkBallNum(6); // not on the card
    tick();
    EXPECT_EQ(bot->hitCount, 3);
}

TEST_F(BotTickTest, AMissIsNoHit) {
    config->botMissRate = {50};
    tick({0});
    EXPECT_EQ(bot->hitCount, 0);
    tick({999});
    EXPECT_EQ(bot->hitCount, 1);
}

struct ChanceCase {
    int level;
    uint32_t draw; // the item chance: draw % 10 above level 9, else draw % 3, must be above 0
    bool used;
};

TEST_F(BotTickTest, ItemChanceOnTheThirdHit) {
    config->botCoin = 100;
    const ChanceCase cases[] = {{5, 0, false}, {5, 1, true}, {5, 2, true},  {5, 3, false}, {9, 3, false},
                                {10, 0, false}, {10, 3, true}, {10, 9, true}, {10, 10, false}, {30, 20, false}};
    for (const ChanceCase& c : cases) {
        bots::setPlayerLevel(c.level);
        bot->itemBudget = 2;
        bot->hitCount = 2;
        bot->lastItemTime = -1;
        // the miss roll, the chance, then (when used) the item draw and the cell (0, 0)
        tick({0, c.draw, 0, 0, 0});
        EXPECT_EQ(bot->hitCount, 0) << "level " << c.level << " draw " << c.draw;
        EXPECT_EQ(bot->itemBudget, c.used ? 1 : 2) << "level " << c.level << " draw " << c.draw;
        EXPECT_EQ(bot->lastItemTime != -1, c.used) << "level " << c.level << " draw " << c.draw;
        EXPECT_EQ(card->cells[0][0].item, c.used ? 3 : 0) << "level " << c.level << " draw " << c.draw;
        card->cells[0][0].item = 0;
    }
}

TEST_F(BotTickTest, WithoutBudgetTheStreakStaysAtThree) {
    bot->itemBudget = 0;
    for (int i = 0; i < 6; ++i) tick();
    EXPECT_EQ(bot->hitCount, 3);
    EXPECT_EQ(bot->lastItemTime, -1);
}

// Item uses of one opponent are more than 18 whole seconds of the monotonic clock apart, whatever
// the wall clock does.
class BotItemSpacingTest : public BotTickTest {
protected:
    void SetUp() override {
        BotTickTest::SetUp();
        config->botCoin = 100;
        bot->itemBudget = 10;
    }
    // Three hit ticks with a won item chance; true when an item was used.
    bool streakAt(int64_t monotonicMs) {
        Clock::setMonotonicMs(monotonicMs);
        int budget = bot->itemBudget;
        tick({0});
        tick({0});
        tick({0, 1, 0, 0, 0}); // roll, chance, item, cell (0, 0)
        card->cells[0][0].item = 0;
        return bot->itemBudget < budget;
    }
};

TEST_F(BotItemSpacingTest, TheFirstUseNeedsNoWaiting) {
    EXPECT_TRUE(streakAt(3'000));
    EXPECT_EQ(bot->lastItemTime, 3);
}

TEST_F(BotItemSpacingTest, MoreThanEighteenWholeSecondsApart) {
    ASSERT_TRUE(streakAt(100'500));
    EXPECT_EQ(bot->lastItemTime, 100);
    EXPECT_FALSE(streakAt(118'999)) << "18 whole seconds later";
    EXPECT_EQ(bot->hitCount, 0) << "a refused use still ends the streak";
    EXPECT_EQ(bot->lastItemTime, 100);
    EXPECT_TRUE(streakAt(119'000));
    EXPECT_EQ(bot->lastItemTime, 119);
}

TEST_F(BotItemSpacingTest, WholeSecondsAreCountedNotTheirFractions) {
    ASSERT_TRUE(streakAt(100'900)); // second 100
    EXPECT_TRUE(streakAt(119'000)) << "18.1 s later, but second 119";
}

TEST_F(BotItemSpacingTest, TheWallClockPlaysNoPart) {
    Clock::setWallMicros(1'700'000'000'000'000);
    ASSERT_TRUE(streakAt(50'000));
    Clock::setWallMicros(1'800'000'000'000'000); // the wall clock jumps a long way ahead
    EXPECT_FALSE(streakAt(60'000));
    Clock::setWallMicros(1'000'000'000'000); // and far back
    EXPECT_TRUE(streakAt(69'000));
}

struct ItemCase {
    int Model::BingoPacket::*weight;
    int item;
    int cells;
    bool marks;
};

TEST_F(BotTickTest, ItemUseTreatsFreeCellsOfEveryCard) {
    const ItemCase cases[] = {
        {&Model::BingoPacket::botCoin, 3, 1, false},      {&Model::BingoPacket::botChip, 4, 1, false},
        {&Model::BingoPacket::botChest, 5, 1, false},     {&Model::BingoPacket::botDaubx1, 6, 1, true},
        {&Model::BingoPacket::botInstantx1, 7, 1, false}, {&Model::BingoPacket::botDaubx2, 8, 2, true},
        {&Model::BingoPacket::botDaubx3, 9, 3, true},     {&Model::BingoPacket::botDaubx4, 10, 4, true},
        {&Model::BingoPacket::botInstantx2, 11, 2, false},
    };
    WqCardObject* second = WqCardObject::create();
    second->retain();
    bot->cards.push_back(second);
    for (const ItemCase& c : cases) {
        Model::BingoPacket* fresh = bots::setBingoConfig();
        fresh->*(c.weight) = 100;
        for (WqCardObject* each : bot->cards) each->cells = bots::orderedCard()->cells;
        manager->useItem(bot);
        for (WqCardObject* each : bot->cards) {
            int withItem = 0, marked = 0;
            for (const auto& column : each->cells)
                for (const _cardData& cell : column) {
                    withItem += cell.item == c.item;
                    marked += cell.marked;
                    EXPECT_TRUE(cell.item == 0 || cell.item == c.item);
                }
            EXPECT_EQ(withItem, c.cells) << "item " << c.item;
            EXPECT_EQ(marked, 1 + (c.marks ? c.cells : 0)) << "item " << c.item;
            EXPECT_EQ(each->cells[2][2].item, 0) << "the free centre is never free for an item";
        }
    }
}

TEST_F(BotTickTest, ItemCellsAreRedrawnUntilFree) {
    config->botDaubx1 = 100;
    card->cells[0][0].item = 3; // taken by an item
    // item draw; then (2, 2) the centre, (0, 0) the coin, (4, 3) free
    Random::script({0, 2, 2, 0, 0, 4, 3});
    manager->useItem(bot);
    EXPECT_TRUE(card->cells[4][3].marked);
    EXPECT_EQ(card->cells[4][3].item, 6);
    EXPECT_EQ(card->cells[0][0].item, 3);
}

TEST_F(BotTickTest, ACardWithoutFreeCellsTreatsNothing) {
    config->botDaubx4 = 100;
    bots::markAllBut(card, {{3, 3}});
    card->cells[3][3].item = 4;
    manager->useItem(bot); // would never end if it drew for a free cell
    EXPECT_FALSE(card->cells[3][3].marked);
    EXPECT_EQ(card->cells[3][3].item, 4);
}

TEST_F(BotTickTest, ADaubItemTakesTheLastFreeCellsAndStops) {
    config->botDaubx3 = 100;
    bots::markAllBut(card, {{0, 1}});
    Random::script({0, 0, 1});
    manager->useItem(bot);
    EXPECT_TRUE(card->cells[0][1].marked);
    EXPECT_EQ(card->cells[0][1].item, 9);
}

TEST_F(BotTickTest, TheBingoCheckFollowsEvenAMiss) {
    config->botMissRate = {100};
    bots::mark(card, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}); // a column an item use completed
    tick();
    EXPECT_TRUE(card->isBingo);
    EXPECT_TRUE(bot->isDone);
    EXPECT_FALSE(ballMarked()) << "the ball was missed";
}

TEST_F(BotTickTest, AnInstantBingoCountsOnceItsCellIsCalled) {
    card->cells[1][1].item = 7; // on the cell of the ball
    manager->checkBallNum(6);
    tick();
    EXPECT_FALSE(card->isBingo);
    manager->checkBallNum(kBall);
    tick();
    EXPECT_TRUE(card->isBingo);
}

TEST_F(BotTickTest, ADoneOpponentDrawsNothing) {
    bot->isDone = true;
    card->cells[1][1].marked = false;
    tick({42});
    EXPECT_FALSE(ballMarked());
    EXPECT_EQ(Random::arc4random(), 42u);
}

TEST_F(BotTickTest, CardsWithTheirBingoAreSkipped) {
    WqCardObject* second = WqCardObject::create();
    second->retain();
    second->cells = bots::orderedCard()->cells;
    bot->cards.push_back(second);
    bot->cardCount = 2;
    card->isBingo = true;
    card->cells[1][1].marked = false;
    tick({0, 7});
    EXPECT_FALSE(ballMarked()) << "the card with its bingo takes no daub";
    EXPECT_TRUE(second->cells[1][1].marked);
    EXPECT_EQ(Random::arc4random(), 7u) << "one roll, for the second card only";
    EXPECT_FALSE(bot->isDone);
}

} // namespace
