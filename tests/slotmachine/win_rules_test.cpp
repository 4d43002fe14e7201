// The rules of the result display, the other players' slots, the bonus prizes and the double-up
// guesses, apart from any screen.
#include "BonusGameLayer.h"
#include "DoubleGameLayer.h"
#include "Model.h"
#include "Player.h"
#include "SlotRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the display and game rules as plain functions, mostly with tables of cases that name the
// input and the expected answer. This helper builds a spin result from its score, win lines, cells
// and counts for the win line and presentation tests. The roster tests pass JSON text through
// feed() into five player slots and read the slots back, so they cover parsing, slot filling and
// queueing together. No test needs a screen, a server or a clock, and each builds its own data.
Model::SlotResultPacket packet(int score, Model::IntList lines, Model::IntTable points, Model::IntList counts,
                               bool jackpot = false) {
    Model::SlotResultPacket p;
    p.totalScore = score;
    p.winLines = std::move(lines);
    p.winPoint = std::move(points);
    p.winImageCount = std::move(counts);
    p.isJackpot = jackpot;
    return p;
}

// ---- Win lines

TEST(WinLines, ListsOfDifferentLengthsAreWalkedToTheShortest) {
    struct Case {
        const char* name;
        Model::IntList lines;
        Model::IntTable points;
        Model::IntList counts;
        std::size_t expected;
    };
    // A line needs its number, its cells and its count. Three lines with one list of cells give
    // one entry, and with no counts at all nothing is built.
    const std::vector<Case> cases = {
        {"equal", {1, 2}, {{0, 1, 2}, {3, 4, 5}}, {3, 3}, 2},
        {"fewer points", {1, 2, 3}, {{0, 1, 2}}, {3, 3, 3}, 1},
        {"fewer lines", {4}, {{0, 1, 2}, {3, 4, 5}}, {3, 3}, 1},
        {"fewer counts", {1, 2}, {{0, 1, 2}, {3, 4, 5}}, {}, 0},
    };
    for (const Case& c : cases) {
        const auto list = SlotRules::buildWinDatas(packet(10, c.lines, c.points, c.counts), 3);
        EXPECT_EQ(list.size(), c.expected) << c.name;
        // Entries keep the order of the packet, counted from its start, so entry i belongs to line
        // i.
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].line, c.lines[i]) << c.name;
    }
}

// Bad cells and counts must not cost a line its entry, so all three lines stay in the list.
TEST(WinLines, CellsOutsideTheGridAreSkippedAndTheCountHeldToTheCells) {
    // 3 reels: cells 0 to 8.
    const auto list = SlotRules::buildWinDatas(
        packet(10, {1, 2, 3}, {{0, 9, 1, -1, 2}, {3, 4, 5}, {6, 7}}, {3, 99, -2}), 3);
    ASSERT_EQ(list.size(), 3u);
    // Of 0, 9, 1, -1 and 2, the cells 9 and -1 lie outside the grid of nine. The others keep their
    // order.
    EXPECT_EQ(list[0].cells, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list[0].count, 3);
    // The count is cut to the number of cells: 99 becomes 3.
    EXPECT_EQ(list[1].count, 3) << "a count beyond the line's cells";
    EXPECT_EQ(list[2].count, 0) << "a negative count";
}

// Cells run along the rows, sprites down the columns. Cell 7 of 3 columns is row 2, column 1,
// which gives sprite 1 x 3 + 2 = 5.
TEST(WinLines, CellNumbersBecomeReelSpriteIndexes) {
    struct Case {
        int cell, columns, index;
    };
    // Cell row x columns + column; sprite column x 3 + row.
    const std::vector<Case> cases = {{0, 5, 0},  {1, 5, 3},   {4, 5, 12}, {5, 5, 1}, {14, 5, 14}, {7, 3, 5},
                                     {5, 3, 7}, {8, 4, 2}, {15, 5, -1}, {-1, 5, -1}, {3, 0, -1}};
    // Cell 15 of 5 columns is one past the last of three rows and gives -1, as do a negative cell
    // and a grid with no columns, where a division would fail.
    for (const Case& c : cases)
        EXPECT_EQ(SlotRules::spriteIndexOfCell(c.cell, c.columns), c.index) << c.cell << " of " << c.columns;
}

// ---- Presentation by size

TEST(WinShow, ChosenByKindThenByTheWholeStake) {
    using Show = SlotRules::WinShow;
    struct Case {
        const char* name;
        Model::SlotResultPacket result;
        Show show;
    };
    // At a stake of 100 the limits are 300 and 1000, and both belong to the larger kind: 299 gets
    // the sound, 300 a big win, 1000 a mega win. The kind goes before the size, so five of a kind
    // wins even at 10 coins and also when it is on the second line. A jackpot flag counts for
    // nothing without a score.
    const std::vector<Case> cases = {
        {"no win", packet(0, {}, {}, {}), Show::None},
        {"jackpot flag without a win", packet(0, {}, {}, {}, true), Show::None},
        {"small win", packet(299, {1}, {{0, 1, 2}}, {3}), Show::WinSound},
        {"exactly 3x", packet(300, {1}, {{0, 1, 2}}, {3}), Show::BigWin},
        {"just under 10x", packet(999, {1}, {{0, 1, 2}}, {3}), Show::BigWin},
        {"exactly 10x", packet(1000, {1}, {{0, 1, 2}}, {3}), Show::MegaWin},
        {"five of a kind beats mega", packet(5000, {1, 2}, {{0, 1, 2, 3, 4}, {5, 6, 7}}, {3, 5}), Show::FiveOfAKind},
        {"five of a kind small", packet(10, {1}, {{0, 1, 2, 3, 4}}, {5}), Show::FiveOfAKind},
        {"jackpot beats all", packet(5000, {1}, {{0, 1, 2, 3, 4}}, {5}, true), Show::Jackpot},
    };
    for (const Case& c : cases) EXPECT_EQ(SlotRules::chooseWinShow(c.result, 100), c.show) << c.name;
}

// In 32 bits, 3,000,000,000 would typically wrap to -1,294,967,296, and a win of 1000 would then
// pass as a mega win.
TEST(WinShow, LargeStakesDoNotOverflowTheThresholds) {
    // 10 x 300,000,000 is beyond 32 bits; a small win stays small.
    EXPECT_EQ(SlotRules::chooseWinShow(packet(1000, {1}, {{0, 1, 2}}, {3}), 300000000),
              SlotRules::WinShow::WinSound);
}

// Up to six digits the label keeps its size. Above that the divisor in the cases is 1.2 for each
// digit but one: seven digits give 7.2, eight give 8.4 and ten give 10.8.
TEST(WinShow, WinLabelShrinksFromSevenDigits) {
    struct Case {
        long long score;
        float scale;
    };
    const std::vector<Case> cases = {{0, 1.0f}, {999999, 1.0f}, {1000000, 6 / 7.2f}, {12345678, 6 / 8.4f}, {1000000000, 6 / 10.8f}};
    for (const Case& c : cases) EXPECT_NEAR(SlotRules::winLabelScale(c.score), c.scale, 1e-4) << c.score;
}

// ---- Other players' slots

std::vector<Player> fiveEmpty() { return std::vector<Player>(5); }

// Hands over pointer and length as a network answer would come, and returns whether the answer was
// accepted.
bool feed(std::vector<Player>& players, const std::string& json) {
    return PlayerRoster::applyAnswer(players, json.data(), json.size());
}

// Empty slots are written as 0 and not left out, so the text has five fields and a player's place
// in it is the slot.
TEST(PlayerRoster, FirstRequestNamesFiveZeros) {
    EXPECT_EQ(PlayerRoster::idsText(fiveEmpty()), "0::0::0::0::0");
    std::vector<Player> players = fiveEmpty();
    players[1].player_id = 42;
    players[4].player_id = 7;
    EXPECT_EQ(PlayerRoster::idsText(players), "0::42::0::0::7");
}

// An answer counts when its result packet holds the number 0 as status. A missing packet, another
// status or the text "0" refuses the whole answer, and player 5 must then not appear in the first
// slot.
TEST(PlayerRoster, AnswersThatAreNotAcceptedChangeNothing) {
    const std::vector<std::string> answers = {
        "",
        "not json",
        "[]",
        R"({"players":[{"player_id":"5"}]})",
        R"({"result_packet":{"status":1},"players":[{"player_id":"5"}]})",
        R"({"result_packet":{"status":"0"},"players":[{"player_id":"5"}]})",
    };
    for (const std::string& answer : answers) {
        // Fresh slots for each answer, so that one wrongly accepted answer cannot hide behind
        // another.
        std::vector<Player> players = fiveEmpty();
        EXPECT_FALSE(feed(players, answer)) << answer;
        EXPECT_EQ(players[0].player_id, 0) << answer;
    }
}

// The place in the list decides the slot: the first entry goes to slot 0 and so on. Seven entries
// come for five slots, and the last two fall away.
TEST(PlayerRoster, PlayersFillTheirSlotsWithNamesAndPictures) {
    std::vector<Player> players = fiveEmpty();
    // Slot 3 is filled beforehand to show that an entry without an id leaves its player alone.
    players[3].player_id = 11;
    players[3].name = "Old";
    ASSERT_TRUE(feed(players, R"({"result_packet":{"status":0},"players":[
        {"player_id":"98765","facebook_name":null,"facebook_pic":"http://x/a.png"},
        {"player_id":"42"},
        {"player_id":"0","facebook_name":"Zero"},
        {"facebook_name":"No id"},
        {"player_id":"12","facebook_name":"Bea","facebook_pic":5},
        {"player_id":"13"}, {"player_id":"14"}]})"));
    EXPECT_EQ(players[0].player_id, 98765);
    // A null name is replaced by G and the first four digits of the id, so 98765 becomes G9876.
    EXPECT_EQ(players[0].name, "G9876");
    EXPECT_EQ(players[0].pictureUrl, "http://x/a.png");
    EXPECT_EQ(players[1].name, "G42");
    EXPECT_EQ(players[1].pictureUrl, "");
    EXPECT_EQ(players[2].player_id, 0) << "an id of 0 names nobody";
    EXPECT_EQ(players[3].player_id, 11) << "no id: the slot keeps its player";
    EXPECT_EQ(players[3].name, "Old");
    EXPECT_EQ(players[4].player_id, 12);
    // The bad picture does not spoil the rest of the entry: id and name are still taken.
    EXPECT_EQ(players[4].name, "Bea");
    EXPECT_EQ(players[4].pictureUrl, "") << "a picture of another type keeps the old one";
}

// The text is read as a number first and the name made from that number. "00001234567" becomes
// 1234567 and then G1234; cutting the text itself would give G0000.
TEST(PlayerRoster, DefaultNamesComeFromTheDecimalId) {
    struct Case {
        const char* idText; // "player_id" as the answer writes it
        int id;
        const char* name;
    };
    const Case cases[] = {
        {"42", 42, "G42"},         {"0042", 42, "G42"},     {"+7", 7, "G7"},
        {"123456", 123456, "G1234"}, {"00001234567", 1234567, "G1234"}, {"9", 9, "G9"},
    };
    for (const Case& c : cases) {
        std::vector<Player> players = fiveEmpty();
        ASSERT_TRUE(feed(players, std::string(R"({"result_packet":{"status":0},"players":[{"player_id":")") +
                                      c.idText + R"("}]})"))
            << c.idText;
        EXPECT_EQ(players[0].player_id, c.id) << c.idText;
        EXPECT_EQ(players[0].name, c.name) << c.idText;
        // The direct call must give the same name as the way through an answer.
        EXPECT_EQ(PlayerRoster::defaultName(c.id), c.name);
    }
}

// A queue belongs to the player, not to the slot. Spins of player 5 left waiting under player 6
// would be shown with the wrong name.
TEST(PlayerRoster, ANewPlayerDropsTheOldPlayersWaitingSpins) {
    std::vector<Player> players = fiveEmpty();
    ASSERT_TRUE(feed(players, R"({"result_packet":{"status":0},"players":[{"player_id":"5","facebook_name":"A"}],
        "play_logs":[{"player_id":"5","coin_change":"10","coin_current":"100","timestamp":"-5"}]})"));
    ASSERT_EQ(players[0].playLogs.size(), 1u);
    // This entry has no name either, and the known name must stay because the id has not changed.
    ASSERT_TRUE(feed(players, R"({"result_packet":{"status":0},"players":[{"player_id":"5"}]})"));
    EXPECT_EQ(players[0].playLogs.size(), 1u) << "the same id keeps its queue";
    EXPECT_EQ(players[0].name, "A");
    ASSERT_TRUE(feed(players, R"({"result_packet":{"status":0},"players":[{"player_id":"6"}]})"));
    EXPECT_TRUE(players[0].playLogs.empty());
}

// An entry waits its timestamp plus 60 and is taken if that is later than the last one waiting.
// For player 5 the first gets 60, the next also comes to 60 and is dropped, the third comes to 50
// and is dropped, and the fourth gets 63. This also keeps a spin that is sent again from being
// queued twice.
TEST(PlayerRoster, SpinsQueueOnlyAfterTheLastWaitingOne) {
    std::vector<Player> players = fiveEmpty();
    ASSERT_TRUE(feed(players, R"({"result_packet":{"status":0},"players":[{"player_id":"5"},{"player_id":"8"}],
        "play_logs":[
          {"player_id":"5","coin_change":"10","coin_current":"9000000000","timestamp":"0"},
          {"player_id":"5","coin_change":"20","coin_current":"100","timestamp":"0"},
          {"player_id":"5","coin_change":"30","coin_current":"100","timestamp":"-10"},
          {"player_id":"5","coin_change":"40","coin_current":"100","timestamp":"3"},
          {"player_id":"0","coin_change":"50","coin_current":"100","timestamp":"9"},
          {"player_id":"9","coin_change":"60","coin_current":"100","timestamp":"9"},
          {"player_id":"8","coin_change":70,"coin_current":"100","timestamp":"9"}]})"));
    ASSERT_EQ(players[0].playLogs.size(), 2u);
    EXPECT_EQ(players[0].playLogs[0].countdown, 60);
    EXPECT_EQ(players[0].playLogs[0].coinCurrent, 9000000000LL) << "coins are 64-bit";
    EXPECT_EQ(players[0].playLogs[1].coinChange, 40);
    EXPECT_EQ(players[0].playLogs[1].countdown, 63);
    EXPECT_TRUE(players[1].playLogs.empty()) << "members that are not strings";
    // Slots 2 to 4 hold id 0, so without a check the entry of player 0 would match them.
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(players[i].playLogs.empty()) << "an id of 0 never lands on an empty slot";
}

TEST(PlayerRoster, EachQueueIsBounded) {
    std::vector<Player> players = fiveEmpty();
    std::string logs;
    // Each timestamp is one later than the last, so the order rule drops none of them and the
    // limit alone can hold the queue.
    for (int t = 0; t < 100; ++t)
        logs += std::string(t ? "," : "") + R"({"player_id":"5","coin_change":"1","coin_current":"1","timestamp":")" +
                std::to_string(t) + "\"}";
    ASSERT_TRUE(feed(players, R"({"result_packet":{"status":0},"players":[{"player_id":"5"}],"play_logs":[)" + logs + "]}"));
    EXPECT_EQ(players[0].playLogs.size(), PlayerRoster::kMaxQueue);
}

// One tick takes 1 off each countdown and hands out what has reached 0 or less: -60, 1, 2 and 60
// become -61, 0, 1 and 59, so two are due and two stay.
TEST(PlayerRoster, TickHandsOutTheSpinsThatAreDue) {
    Player p;
    p.player_id = 5;
    p.playLogs = {{5, 1, 1, -60}, {5, 2, 2, 1}, {5, 3, 3, 2}, {5, 4, 4, 60}};
    auto due = PlayerRoster::takeDue(p);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].coinChange, 1);
    EXPECT_EQ(due[1].coinChange, 2);
    ASSERT_EQ(p.playLogs.size(), 2u);
    EXPECT_EQ(p.playLogs[0].countdown, 1);
    EXPECT_EQ(PlayerRoster::takeDue(p).size(), 1u);
    // Two ticks are done at this point and the last entry stands at 58. The loop needs 58 more,
    // which makes 60 in all.
    int ticks = 1;
    while (PlayerRoster::takeDue(p).empty()) ++ticks;
    EXPECT_EQ(ticks, 58) << "an entry of countdown 60 shows at the 60th tick";
}

// The cases agree with two limits, of which passing either is enough: a twentieth of the player's
// coins or ten bets. With 100,000 coins and a bet of 1000 the first limit is 5000, with 1,000,000
// coins the second is lower at 10,000. Reaching a limit exactly is not enough.
TEST(PlayerRoster, BigWinsAgainstTheirPlayerAndTheMachinesBet) {
    struct Case {
        long long change, current;
        int bet;
        bool big;
    };
    const std::vector<Case> cases = {{5001, 100000, 1000, true},   {5000, 100000, 1000, false},
                                     {10001, 1000000, 1000, true}, {10000, 1000000, 1000, false},
                                     {0, 0, 100, false},           {1, 0, 100, true}};
    for (const Case& c : cases)
        EXPECT_EQ(PlayerRoster::isBigWin(c.change, c.current, c.bet), c.big) << c.change << "/" << c.current;
}

// ---- Bonus prizes and double-up guesses

TEST(BonusPrize, TenthsOfTheTotalBetTruncated) {
    struct Case {
        int value, bet, coins;
    };
    // The product comes before the division: 3 x 9 = 27 gives 2, while dividing 3 by 10 first
    // would give 0.
    const std::vector<Case> cases = {{25, 1000, 2500}, {5, 3, 1}, {1, 9, 0}, {3, 9, 2}, {0, 500, 0}, {-1, 100, -10}};
    for (const Case& c : cases) EXPECT_EQ(BonusGameLayer::prizeCoins(c.value, c.bet), c.coins) << c.value << "x" << c.bet;
}

// With a stake of 1000 a right colour gives 2000 and a right suit 4000. Black covers suits 1 and
// 4, red covers 2 and 3.
TEST(DoubleUp, ColourDoublesSuitQuadruplesAnythingElseLoses) {
    struct Case {
        int tag, suit;
        long long win;
    };
    // A bet on spades loses against suit 4 although the colour is the same, and suit 0 fits no
    // guess.
    const std::vector<Case> cases = {
        {TAG_DOUBLE_BET_BLACK, 1, 2000},   {TAG_DOUBLE_BET_BLACK, 4, 2000},   {TAG_DOUBLE_BET_BLACK, 2, 0},
        {TAG_DOUBLE_BET_RED, 2, 2000},     {TAG_DOUBLE_BET_RED, 3, 2000},     {TAG_DOUBLE_BET_RED, 1, 0},
        {TAG_DOUBLE_BET_DIAMOND, 2, 4000}, {TAG_DOUBLE_BET_CLOVER, 4, 4000},  {TAG_DOUBLE_BET_HEART, 3, 4000},
        {TAG_DOUBLE_BET_SPADE, 1, 4000},   {TAG_DOUBLE_BET_SPADE, 4, 0},      {TAG_DOUBLE_BET_RED, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DoubleGameLayer::winAfterGuess(1000, c.tag, c.suit), c.win) << c.tag << "/" << c.suit;
}

} // namespace
