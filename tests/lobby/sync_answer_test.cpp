// The lobby synchronisation's answer as both screens read it: a table of bodies against what
// reaches the game state.
#include "GameTest.h"

#include "LobbySync.h"
#include "Model.h"
#include "StaticVars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds answer bodies to LobbySyncAnswer and checks what reaches the shared player and theme list.
// Parsing only reads the body; apply() then writes the values, so each test parses first and looks
// at the game state after applying. The fixture sets the same starting values that this struct has
// as defaults, so a default Expect means that nothing changed. The two sets of numbers must be
// kept equal.
struct Expect {
    int msgCount = 5;       // the player's values before the answer: 5, 600 s, 2
    float bonusDate = 600;
    float dailyEvent = 2;
    long long jackpot1 = 100;
    long long jackpot2 = 200;
};

// `ok` is true only for a result status that is the number 0. `winners` is the size of the parsed
// list, which is read from the answer and not from the game state.
struct BodyCase {
    const char* name;
    std::string body;
    bool ok;
    Expect after;
    std::size_t winners;
};

const std::string kOk = "\"result_packet\":{\"status\":0}";

// The comma is added only when something follows, so an empty `rest` still gives valid JSON.
std::string answer(const std::string& rest) { return "{" + kOk + (rest.empty() ? "" : "," + rest) + "}"; }

// For n = 2 this gives "winner":["winner 0","winner 1"], and for 0 an empty array. The number in
// each text lets a test see which ones were kept.
std::string winners(int n) {
    std::string list = "\"winner\":[";
    for (int i = 0; i < n; ++i) list += (i ? ",\"" : "\"") + std::string("winner ") + std::to_string(i) + "\"";
    return list + "]";
}

// The jackpots default to their starting amounts, so a case names them only when it changes them.
Expect with(int msg, float bonus, float daily, long long j1 = 100, long long j2 = 200) {
    return Expect{msg, bonus, daily, j1, j2};
}

// GameTest already is a test fixture, so only the parameter interface is added to it. SetUp never
// asks for the parameter, which lets the plain TEST_F tests below share this class.
class SyncAnswers : public testsupport::GameTest, public ::testing::WithParamInterface<BodyCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* user = new Model::UserPacket();
        user->msgCount = 5;
        user->bonusDate = 600;
        user->dailyEvent = 2;
        StaticVars::s_userPacket = user;
        for (long long amount : {100LL, 200LL}) {
            auto* theme = new Model::ThemePacket();
            theme->jackpotCoin = amount;
            StaticVars::s_themePacket.pushBack(theme);
            // The list holds its own reference after pushBack, so the one from `new` is given up
            // here. The player above keeps its own, as the static pointer is its owner.
            theme->release();
        }
    }
};

TEST_P(SyncAnswers, ApplyWhatTheAnswerHoldsAndSkipTheRest) {
    const BodyCase& c = GetParam();
    const LobbySyncAnswer parsed = LobbySyncAnswer::parse(c.body);
    EXPECT_EQ(parsed.ok, c.ok);
    // Applied even when parsing failed: a refused answer must leave the state alone, so StatusOne
    // keeps the message count at 5 although its body says 3.
    parsed.apply();
    const Model::UserPacket* user = StaticVars::s_userPacket;
    EXPECT_EQ(user->msgCount, c.after.msgCount);
    EXPECT_FLOAT_EQ(user->bonusDate, c.after.bonusDate);
    EXPECT_FLOAT_EQ(user->dailyEvent, c.after.dailyEvent);
    EXPECT_EQ(StaticVars::s_themePacket.at(0)->jackpotCoin, c.after.jackpot1);
    EXPECT_EQ(StaticVars::s_themePacket.at(1)->jackpotCoin, c.after.jackpot2);
    EXPECT_EQ(parsed.winners.size(), c.winners);
}

// Has to stand above the suite, whose rows copy it.
const Expect kUnchanged;

// In the Jackpots row a bad entry does not stop those after it: theme 2 gets 9000000000, which
// needs more than 32 bits, five entries are skipped, and the last one still sets theme 1 to 55.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SyncAnswers,
    ::testing::Values(
        BodyCase{"Empty", "", false, kUnchanged, 0}, BodyCase{"NotJson", "{\"result_packet\":", false, kUnchanged, 0},
        BodyCase{"NoResult", "{\"message_count\":\"3\"}", false, kUnchanged, 0},
        BodyCase{"StatusAsText", "{\"result_packet\":{\"status\":\"0\"},\"message_count\":\"3\"}", false, kUnchanged, 0},
        BodyCase{"StatusNull", "{\"result_packet\":{\"status\":null},\"message_count\":\"3\"}", false, kUnchanged, 0},
        BodyCase{"StatusOne", "{\"result_packet\":{\"status\":1},\"message_count\":\"3\"}", false, kUnchanged, 0},
        BodyCase{"Counts", answer("\"message_count\":\"3\",\"bonus_date\":\"1800\",\"daily_event\":\"-1\""), true,
                 with(3, 1800, -1), 0},
        // Zero and negative counts leave the running values; the daily event takes any sign.
        BodyCase{"ZeroCounts", answer("\"message_count\":\"0\",\"bonus_date\":\"0\",\"daily_event\":\"0\""), true,
                 with(5, 600, 0), 0},
        BodyCase{"NegativeCounts", answer("\"message_count\":\"-4\",\"bonus_date\":\"-9\""), true, kUnchanged, 0},
        // Numbers instead of strings are of the wrong type: skipped, the others applied.
        BodyCase{"WrongTypes", answer("\"message_count\":3,\"bonus_date\":null,\"daily_event\":\"7\""), true,
                 with(5, 600, 7), 0},
        BodyCase{"Jackpots",
                 answer("\"jackpot_packet\":[{\"theme_id\":\"2\",\"theme_jackpot_reward\":\"9000000000\"},"
                        "{\"theme_id\":1,\"theme_jackpot_reward\":\"7\"},"              // numeric id: skipped
                        "{\"theme_id\":\"3\",\"theme_jackpot_reward\":\"7\"},"          // outside the list
                        "{\"theme_id\":\"0\",\"theme_jackpot_reward\":\"7\"},"
                        "{\"theme_id\":\"1\"},\"junk\","                               // incomplete, not an object
                        "{\"theme_id\":\"1\",\"theme_jackpot_reward\":\"55\"}]"),
                 true, with(5, 600, 2, 55, 9000000000LL), 0},
        BodyCase{"JackpotsNotAnArray", answer("\"jackpot_packet\":{\"theme_id\":\"1\"}"), true, kUnchanged, 0},
        BodyCase{"NoWinners", answer(winners(0)), true, kUnchanged, 0},
        BodyCase{"ThreeWinners", answer(winners(3)), true, kUnchanged, 3},
        // The ticker holds ten labels: more texts are cut at ten.
        BodyCase{"TwelveWinners", answer(winners(12)), true, kUnchanged, 10},
        BodyCase{"WinnersMixed", answer("\"winner\":[\"a\",1,null,\"b\"]"), true, kUnchanged, 2}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST_F(SyncAnswers, WinnersKeepTheirOrderAndJackpotsReportWhatTheyApplied) {
    const LobbySyncAnswer parsed = LobbySyncAnswer::parse(answer(
        winners(12) + ",\"jackpot_packet\":[{\"theme_id\":\"9\",\"theme_jackpot_reward\":\"1\"},"
                      "{\"theme_id\":\"2\",\"theme_jackpot_reward\":\"42\"}]"));
    ASSERT_EQ(parsed.winners.size(), 10u);
    EXPECT_EQ(parsed.winners.front(), "winner 0");
    EXPECT_EQ(parsed.winners.back(), "winner 9");
    // apply() returns a pair of theme number and amount for each jackpot it wrote. Theme 9 is
    // outside the list of two, so only theme 2 with 42 is reported.
    const auto applied = parsed.apply();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].first, 2);
    EXPECT_EQ(applied[0].second, 42);
}

TEST_F(SyncAnswers, WithoutAPlayerOnlyTheJackpotsApply) {
    // The fixture's player is released before the pointer is cleared, or it would leak. The body
    // still carries a message count, so apply() has to pass over it without a player and go on to
    // the jackpot, which drops from 100 to 8.
    StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = nullptr;
    const LobbySyncAnswer parsed = LobbySyncAnswer::parse(
        answer("\"message_count\":\"3\",\"jackpot_packet\":[{\"theme_id\":\"1\",\"theme_jackpot_reward\":\"8\"}]"));
    parsed.apply();
    EXPECT_EQ(StaticVars::s_themePacket.at(0)->jackpotCoin, 8);
}

} // namespace
