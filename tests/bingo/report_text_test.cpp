// The round's report as text: the eighteen figures of a finished round and of a round left
// while playing, and what the round's summary makes of the cards.
#include "GameTest.h"

#include "BingoReport.h"
#include "StaticVars.h"

#include <gtest/gtest.h>

namespace {

class BingoReportText : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::initRewardData();
        // Every counter a figure of its own, so a field taken from the wrong one shows.
        StaticVars::increaseReward(REWARD_XP, 41);
        StaticVars::increaseReward(REWARD_COINS, 320);
        StaticVars::increaseReward(REWARD_CHIPS, 12);
        StaticVars::increaseReward(REWARD_KEYS, 2);
        StaticVars::increaseReward(REWARD_CHEST, 3);
        StaticVars::increaseReward(REWARD_USED_CHIPS, 5);
        const RewardType items[] = {REWARD_ITEM_COINS,     REWARD_ITEM_CHIPS,  REWARD_ITEM_CHEST,
                                    REWARD_ITEM_DAUBX1,    REWARD_ITEM_INSTANTX1, REWARD_ITEM_DAUBX2,
                                    REWARD_ITEM_DAUBX3,    REWARD_ITEM_DAUBX4, REWARD_ITEM_INSTANTX2};
        for (int i = 0; i < 9; ++i) StaticVars::increaseReward(items[i], -(i + 1));
        round.userId = 7;
        round.roundCost = 6;
        round.theme = 3;
        round.cardCount = 2;
        round.bingos = 1;
    }
    BingoReport::Round round;
};

TEST_F(BingoReportText, FinishedRoundCarriesEveryCounterButTheChests) {
    // Chips are earned less card changes; the chest counter is not sent.
    EXPECT_EQ(BingoReport::text(BingoReport::finished(round)), "7::41::320::7::2::-1::-2::-3::-4::-5::-6::-7::-8::-9::6::3::2::1");
}

TEST_F(BingoReportText, RoundLeftNowReportsItsCostsOnly) {
    // No XP, coins, keys or bingos; chips = minus the card changes; the items used stand.
    EXPECT_EQ(BingoReport::text(BingoReport::left(round)), "7::0::0::-5::0::-1::-2::-3::-4::-5::-6::-7::-8::-9::6::3::2::0");
}

TEST_F(BingoReportText, FreshCountersReportNothingButTheRound) {
    StaticVars::initRewardData();
    EXPECT_EQ(BingoReport::text(BingoReport::left(round)), "7::0::0::0::0::0::0::0::0::0::0::0::0::0::6::3::2::0");
}

TEST(BingoSummary, PlacesBestPerfectAndWhetherItShows) {
    using BingoReport::CardResult;
    struct Case {
        const char* name;
        std::vector<CardResult> cards;
        int playerBingos;
        int cardCount;
        std::vector<int> places;
        int best;
        bool perfect;
        bool shown;
    };
    const Case cases[] = {
        {"no bingo", {{false, 0}, {false, 0}}, 0, 2, {}, 500, false, false},
        {"places in card order", {{true, 9}, {false, 0}, {true, 3}}, 2, 3, {9, 3}, 3, false, true},
        {"best place 21 is not shown", {{true, 21}, {true, 30}}, 2, 2, {21, 30}, 21, false, false},
        {"best place 20 is shown", {{true, 20}}, 1, 1, {20}, 20, false, true},
        {"a bingo without a place", {{true, 0}}, 1, 1, {}, 500, false, false},
        {"3 of 3 is not perfect", {{true, 1}, {true, 2}, {true, 3}}, 3, 3, {1, 2, 3}, 1, false, true},
        {"4 of 4 is perfect", {{true, 4}, {true, 2}, {true, 3}, {true, 5}}, 4, 4, {4, 2, 3, 5}, 2, true, true},
        {"3 of 4 is not perfect", {{true, 4}, {true, 2}, {true, 3}, {false, 0}}, 3, 4, {4, 2, 3}, 2, false, true},
    };
    for (const Case& c : cases) {
        const BingoReport::Summary s = BingoReport::summary(c.cards, c.playerBingos, c.cardCount);
        EXPECT_EQ(s.places, c.places) << c.name;
        EXPECT_EQ(s.best, c.best) << c.name;
        EXPECT_EQ(s.perfect, c.perfect) << c.name;
        EXPECT_EQ(s.shown(), c.shown) << c.name;
    }
}

} // namespace
