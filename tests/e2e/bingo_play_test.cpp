// End to end: the host's default script goes on from the slot machine to bingo room 3's card
// selection, two cards, a round with a bingo, its summary, the chests and the report, back at the
// card selection, against the local game-server in fast mode; the chips the report's answer brings
// agree with the round: before - cost + chips won - card changes. An auto-daub room, reached by
// raising the player, charges its surcharge in the start and the report; without keys it opens no chest.
#include "HostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

using testsupport::HostRun;

// The number after `key` in the line ("chips 98" -> 98); -1 without it.
long long numberAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size());
}

// Runs the steps after a newcomer's guest login (the login's four steps come first).
HostRun afterLogin(const std::string& steps) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "script.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                             "wait scene MainScene 30\n"
                          << steps;
    return HostRun::run(GAME_HOST_PATH, "--script " + script);
}

// The card step's own lines, between the step and the countdown. The relay prints the start's
// request and answer from its own thread, so they may come before or after these.
void expectChoice(const HostRun& run, const std::vector<std::string>& lines) {
    const int step = run.find("step bingo cards ");
    const int countdown = run.find("countdown from ", step);
    ASSERT_GE(step, 0) << run.dump();
    ASSERT_GT(countdown, step) << run.dump();
    int at = step;
    for (const std::string& line : lines) {
        at = run.find(line, at);
        EXPECT_GT(at, step) << line << "\n" << run.dump();
        EXPECT_LT(at, countdown) << line << "\n" << run.dump();
    }
}

// The start's answer, the report and its answer of a run's first bingo round.
struct RoundLines {
    std::string start, report, answer;
};

bool findRound(const HostRun& run, RoundLines& round) {
    const int start = run.find("answer BINGO_START_GAME status 0");
    const int report = start < 0 ? -1 : run.find("report: xp ", start);
    const int answer = report < 0 ? -1 : run.find("report answered: status 0", report);
    if (answer < 0) return false;
    round = {run.lines[static_cast<std::size_t>(start)], run.lines[static_cast<std::size_t>(report)],
             run.lines[static_cast<std::size_t>(answer)]};
    return true;
}

// The chips after the report: before - cost + chips won - card changes.
void expectChipsAgree(const RoundLines& round, long long cost) {
    const long long won = numberAfter(round.report, "chips won ");
    const long long changes = numberAfter(round.report, "card changes ");
    ASSERT_GE(won, 0) << round.report;
    ASSERT_GE(changes, 0) << round.report;
    EXPECT_EQ(numberAfter(round.report, "round cost "), cost) << round.report;
    EXPECT_EQ(numberAfter(round.answer, " chips "), numberAfter(round.start, " chips ") - cost + won - changes)
        << round.start << "\n" << round.report << "\n" << round.answer;
}

TEST(BingoPlay, DefaultScriptPlaysARoundToItsReport) {
    HostRun run = HostRun::run(GAME_HOST_PATH, "");
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene SlotGameScene",
        "step spin wheel",
        "step open bingo 3 seed 5",
        "open bingo 3 \"Bingo Beach\": card selection (hotel 1)",
        "scene CardSelectScene",
        "step bingo cards 2",
        "answer BINGO_START_GAME status 0",
        "countdown from ",
        "scene BingoGameScene",
        "step bingo play 75",
        "bingo card ",
        "round over after ",
        "summary: place 1ST, 1 bingo",
        "summary: CONTINUE",
        "step bingo reward",
        "rewards: xp ",
        "rewards: OPEN ALL",
        "keys spent: 1",
        "chest: collection item ",
        "collection item closed",
        "rewards: CONTINUE",
        "request BINGO_FINISH_GAME",
        "report: xp ",
        "report answered: status 0",
        "scene CardSelectScene",
        "scene LobbyScene",
        "scene MainScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
    expectChoice(run, {"cards 2: 2 chips"});

    RoundLines round;
    ASSERT_TRUE(findRound(run, round)) << run.dump();
    expectChipsAgree(round, 2);
    const int report = run.find(round.report);
    // The chest's collection item is recorded before the report.
    const int recorded = run.find("request SET_COLLECTION", run.find("rewards: OPEN ALL"));
    EXPECT_GT(recorded, 0) << run.dump();
    EXPECT_LT(recorded, report) << run.dump();
    // The keys: those the round won less those the chests took.
    EXPECT_EQ(numberAfter(round.answer, " keys "),
              numberAfter(round.start, " keys ") + numberAfter(round.report, ", keys "))
        << run.dump();

    // Every power item the player used is in the report.
    int itemsUsed = 0;
    for (int i = run.find(round.start); i < report; ++i)
        itemsUsed += run.lines[static_cast<std::size_t>(i)].rfind("power item ", 0) == 0;
    EXPECT_EQ(numberAfter(round.report, "power items used "), itemsUsed) << run.dump();

    // Each bingo of the player names its card (1 or 2), ball and place.
    for (const std::string& line : run.lines) {
        if (line.rfind("bingo card ", 0) != 0) continue;
        const int card = std::atoi(line.c_str() + 11);
        EXPECT_TRUE(card == 1 || card == 2) << line;
        EXPECT_GT(numberAfter(line, " at ball "), 0) << line;
        EXPECT_GT(numberAfter(line, ", place "), 0) << line;
    }
}

TEST(BingoPlay, AnAutoDaubRoomChargesItsSurchargeAndNoKeysOpenNoChest) {
    HostRun run = afterLogin("player level 5 keys 0\nopen bingo 6 seed 6\nbingo cards 4 auto 3\nbingo play 75\n"
                             "bingo reward\nwait scene CardSelectScene 10\nstop\n");
    ASSERT_EQ(run.status, 0) << run.dump();
    // Auto Bingo Palace (hotel 2, 2 chips a card): 4 cards, 3 of them auto at twice the card price.
    const std::vector<std::string> story = {
        "player level 5: 4 cards, chips 100, keys 0",
        "open bingo 6 \"Auto Bingo Palace\": card selection (hotel 2)",
        "step bingo cards 4 auto 3",
        "answer BINGO_START_GAME status 0",
        "countdown from ",
        "scene BingoGameScene",
        "round over after ",
        "summary: place 1ST, 1 bingo",
        "rewards: OPEN ALL",
        "rewards: not enough keys (0) for the chests: CANCLE",
        "keys spent: 0",
        "rewards: CONTINUE",
        "report answered: status 0",
        "scene CardSelectScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
    expectChoice(run, {"cards 4: 8 chips", "auto-daub 3: 20 chips in all"});
    EXPECT_LT(run.find("chest 1: "), 0) << "no chest opens without keys";
    RoundLines round;
    ASSERT_TRUE(findRound(run, round)) << run.dump();
    expectChipsAgree(round, 20);
    // Only the hand card takes the player's taps; the auto cards daub themselves.
    for (const std::string& line : run.lines) {
        if (line.rfind("bingo card ", 0) == 0 && line.find("(auto)") == std::string::npos) {
            EXPECT_EQ(std::atoi(line.c_str() + 11), 1) << line;
        }
    }
}

TEST(BingoPlay, TheHomePopupLeavesTheRoundForTheMainScreen) {
    HostRun run =
        afterLogin("open bingo 3 seed 5\nbingo cards 1\npause 4\nbingo home\nwait scene CardSelectScene 10\nstop\n");
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "cards 1: 1 chips",
        "scene BingoGameScene",
        "step bingo home",
        "popup 1997 \"Return to Lobby?\" \"You will loss all your current rewards if you leave now.\" [OK] [CANCLE]",
        "scene CardSelectScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
}

TEST(BingoPlay, NoEndWithinTheBallsGivenFailsTheStep) {
    HostRun run = afterLogin("open bingo 3\nbingo cards 2\nbingo play 2\nstop\n");
    EXPECT_NE(run.status, 0) << run.dump();
    EXPECT_NE(run.find("script failed at line 7 (bingo play 2): no end of the round in 2 balls"), -1) << run.dump();
}

TEST(BingoPlay, RoundStepsNeedARound) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "noround.txt";
    std::ofstream(script) << "wait scene LoadingScene\nbingo play 3\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script + " --timeout 60");
    EXPECT_NE(run.status, 0) << run.dump();
    EXPECT_NE(run.find("script failed at line 2 (bingo play 3): the round stood still"), -1) << run.dump();
}

} // namespace
