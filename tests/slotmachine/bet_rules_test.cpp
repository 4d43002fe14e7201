// The machine's rules on their own: the bet list, the bet buttons' stepping, the checks of the
// server's answer and the pay table's lines.
#include "Model.h"
#include "PayoutLayer.h"
#include "SlotRules.h"

#include <gtest/gtest.h>

namespace {

// Sets only the three fields these tests vary; the others stay as a new ThemePacket leaves them.
Model::ThemePacket makeTheme(int type, int betMin, int fixedCost) {
    Model::ThemePacket theme;
    theme.type = type;
    theme.betMin = betMin;
    theme.fixedCost = fixedCost;
    return theme;
}

TEST(SlotBetList, FollowsTableOrderAndPlayerLevel) {
    const std::vector<Model::BetInfoPacket> table = {{1, 50}, {1, 200}, {5, 500}, {3, 300}};
    // The theme's minimum, 100, opens the list. At level 3 the table's 50 is dropped, 200 and 300
    // are let in, and 500 stays out because it asks for level 5.
    EXPECT_EQ(SlotRules::buildBetList(makeTheme(1, 100, 0), 3, table), (std::vector<int>{100, 200, 300}));
    // Level 5 lets 500 in ahead of 300: the table's order is kept, not sorted by amount.
    EXPECT_EQ(SlotRules::buildBetList(makeTheme(1, 100, 0), 5, table), (std::vector<int>{100, 200, 500, 300}));
    // Type 3 with a fixed cost of 25 offers that cost alone, whatever the table holds.
    EXPECT_EQ(SlotRules::buildBetList(makeTheme(3, 100, 25), 5, table), (std::vector<int>{25}));
    // Repeats stay: the table is the server's.
    EXPECT_EQ(SlotRules::buildBetList(makeTheme(1, 100, 0), 1, {{1, 200}, {1, 200}}),
              (std::vector<int>{100, 200, 200}));
}

TEST(SlotBetList, StoredBetOnlyWhenOffered) {
    const std::vector<int> bets = {100, 200, 300};
    EXPECT_EQ(SlotRules::chooseStartBet(bets, 300), 300);
    // 250 is not in the list, so the first bet is taken. An empty list leaves nothing to choose
    // and gives 0.
    EXPECT_EQ(SlotRules::chooseStartBet(bets, 250), 100);
    EXPECT_EQ(SlotRules::chooseStartBet(bets, 0), 100);
    EXPECT_EQ(SlotRules::chooseStartBet({}, 300), 0);
}

TEST(SlotBetList, StepWrapsAndNeverSticksOnRepeats) {
    struct Case {
        std::vector<int> bets;
        int current;
        bool up;
        int expected;
    } cases[] = {
        {{100, 200, 300}, 100, true, 200},  {{100, 200, 300}, 300, true, 100},
        {{100, 200, 300}, 100, false, 300}, {{100, 200, 300}, 200, false, 100},
        {{100}, 100, true, 100},            {{100}, 100, false, 100},
        {{100, 200, 300}, 250, true, 250},  // not offered: stays
        {{100, 200, 200, 500}, 200, true, 500}, {{100, 200, 200, 500}, 200, false, 100},
        {{100, 200, 200, 500}, 500, false, 200}, {{200, 200}, 200, true, 200},
    };
    // Stepping goes by value, not by position: from 200 in {100, 200, 200, 500}, moving one place
    // up could land on the second 200 and look stuck, so the result must be 500.
    for (const Case& c : cases)
        EXPECT_EQ(SlotRules::stepBet(c.bets, c.current, c.up), c.expected)
            << "from " << c.current << (c.up ? " up" : " down");
}

TEST(SlotBetList, StepsUpThroughARepeatedListAndBack) {
    const std::vector<int> bets = {100, 200, 200, 500, 500};
    int bet = 100;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Each result is fed back in, as repeated presses would do. The five entries hold three
        // different bets, so the third step already wraps from 500 to 100.
        bet = SlotRules::stepBet(bets, bet, true);
        seen.push_back(bet);
    }
    EXPECT_EQ(seen, (std::vector<int>{200, 500, 100, 200}));
}

TEST(SlotBetList, PerLineBetAndFreeSpinsStayInBounds) {
    EXPECT_EQ(SlotRules::betPerLine(2500, 25), 100);
    // The division drops the remainder: 99 / 25 gives 3.
    EXPECT_EQ(SlotRules::betPerLine(99, 25), 3);
    EXPECT_EQ(SlotRules::betPerLine(2500, 0), 0) << "a theme without lines";
    const std::vector<int> freeSpins = {4, 0, 9};
    struct Case {
        int theme, left;
    } cases[] = {{1, 4}, {2, 0}, {3, 9}, {0, 0}, {4, 0}, {-1, 0}};
    // Theme ids count from 1, so theme 3 reads index 2, which is 9. Ids 0, 4 and -1 fall outside
    // the list and give 0.
    for (const Case& c : cases) EXPECT_EQ(SlotRules::freeSpinsLeft(freeSpins, c.theme), c.left) << "theme " << c.theme;
    EXPECT_EQ(SlotRules::lastBetKey(12), "last_bet_12");
}

TEST(SlotAnswer, CollectionPositionMustNameAVisibleCell) {
    struct Case {
        int position, columns, expected;
    } cases[] = {{-1, 5, -1}, {0, 5, 0}, {14, 5, 14}, {15, 5, -1}, {8, 3, 8}, {9, 3, -1}, {-7, 3, -1}, {11, 4, 11}, {12, 4, -1}};
    // Three rows are visible, so valid positions run from 0 to columns * 3 - 1: 14 is the last for
    // five columns, 8 for three. Others become -1.
    for (const Case& c : cases)
        EXPECT_EQ(SlotRules::checkedCollectionPosition(c.position, c.columns), c.expected) << c.position;
}

TEST(PayTableLines, ReadFromTheRowsEnd) {
    using Lines = std::vector<std::string>;
    // Index k holds the pay for k + 1 symbols. Reading starts at the end, and a zero pay becomes
    // an empty string, so the number of lines stays the same.
    EXPECT_EQ(PayoutLayer::payLines({0, 0, 5, 20, 100}, 5, false), (Lines{"5 - 100", "4 - 20", "3 - 5", "", ""}));
    EXPECT_EQ(PayoutLayer::payLines({2, 10, 50}, 3, false), (Lines{"3 - 50", "2 - 10", "1 - 2"}));
    EXPECT_EQ(PayoutLayer::payLines({0, 5, 0, 100}, 4, false), (Lines{"4 - 100", "", "2 - 5", ""}));
    // The flag replaces only the top pay, 1000, with dollar signs; 200 and 50 keep their numbers.
    EXPECT_EQ(PayoutLayer::payLines({0, 0, 50, 200, 1000}, 5, true), (Lines{"5 - $$$$$", "4 - 200", "3 - 50", "", ""}));
    EXPECT_TRUE(PayoutLayer::payLines({}, 5, false).empty());
}

} // namespace
