// End to end: the host's default script goes on from the slot machine to a bingo round in room 3
// with two cards, played to its report against the local game-server in fast mode, and the chips
// the report's answer brings agree with the round: before - cost + chips won - card changes.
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

TEST(BingoPlay, DefaultScriptPlaysARoundToItsReport) {
    HostRun run = HostRun::run(GAME_HOST_PATH, "");
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene SlotGameScene",
        "step spin wheel",
        "step open bingo 3 2",
        "open bingo 3 \"Bingo Beach\": 2 cards, 0 auto, cost 2 chips",
        "request BINGO_START_GAME",
        "answer BINGO_START_GAME status 0",
        "scene BingoGameScene",
        "step bingo play 75",
        "round over after ",
        "request BINGO_FINISH_GAME",
        "report: xp ",
        "report answered: status 0",
        "scene CardSelectScene",
        "scene LobbyScene",
        "scene MainScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();

    const int start = run.find("answer BINGO_START_GAME status 0");
    const int report = run.find("report: xp ", start);
    const int answer = run.find("report answered: status 0", report);
    ASSERT_GE(start, 0) << run.dump();
    ASSERT_GT(answer, report) << run.dump();
    const std::string& reportLine = run.lines[static_cast<std::size_t>(report)];
    const long long before = numberAfter(run.lines[static_cast<std::size_t>(start)], " chips ");
    const long long after = numberAfter(run.lines[static_cast<std::size_t>(answer)], " chips ");
    const long long won = numberAfter(reportLine, "chips won ");
    const long long changes = numberAfter(reportLine, "card changes ");
    ASSERT_GE(before, 0);
    ASSERT_GE(won, 0);
    ASSERT_GE(changes, 0);
    EXPECT_EQ(after, before - 2 + won - changes) << run.dump();

    // Every power item the player used is in the report.
    int itemsUsed = 0;
    for (int i = start; i < report; ++i) itemsUsed += run.lines[static_cast<std::size_t>(i)].rfind("power item ", 0) == 0;
    EXPECT_EQ(numberAfter(reportLine, "power items used "), itemsUsed) << run.dump();

    // Each bingo of the player names its card (1 or 2), ball and place.
    for (const std::string& line : run.lines) {
        if (line.rfind("bingo card ", 0) != 0) continue;
        const int card = std::atoi(line.c_str() + 11);
        EXPECT_TRUE(card == 1 || card == 2) << line;
        EXPECT_GT(numberAfter(line, " at ball "), 0) << line;
        EXPECT_GT(numberAfter(line, ", place "), 0) << line;
    }
}

TEST(BingoPlay, TheHomePopupLeavesTheRoundForTheMainScreen) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "home.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                             "wait scene MainScene 30\nopen bingo 3 1 seed 5\nwait scene BingoGameScene 10\n"
                             "pause 4\nbingo home\nwait scene CardSelectScene 10\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script);
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "open bingo 3 \"Bingo Beach\": 1 cards, 0 auto, cost 1 chips",
        "scene BingoGameScene",
        "step bingo home",
        "popup 1997 \"Return to Lobby?\" \"You will loss all your current rewards if you leave now.\" [OK] [CANCLE]",
        "scene CardSelectScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
}

TEST(BingoPlay, NoEndWithinTheBallsGivenFailsTheStep) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "short.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                             "wait scene MainScene 30\nopen bingo 3 2\nwait scene BingoGameScene 10\nbingo play 2\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script);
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
