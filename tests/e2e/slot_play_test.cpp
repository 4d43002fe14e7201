// End to end: the host's default script goes on from the main screen through a hotel lobby to a
// slot machine and spins it, against its own local game-server (seeded) in fast mode, through a win, a free-spin series
// to its result popup and a bonus game handed back to the machine.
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

TEST(SlotPlay, DefaultScriptSpinsThroughAWinFreeSpinsAndABonusGame) {
    HostRun run = HostRun::run(GAME_HOST_PATH, "");
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene MainScene",
        "machine 2 \"Golden Nile\" (slot, 5 reels)",
        "scene SlotGameScene",
        "total bet 200",
        "step spin win",
        "request PLAY_RESULT",
        "spin 2: won ",
        "step spin freespins",
        "free-spin series: 5 spins to play",
        "free spin ",
        "free-spin series over: 5 spins",
        "free-spin result popup closed",
        "step spin bonus",
        "bonus game MatchGameLayer slides in",
        "bonus game started",
        "request FINISH_BONUS_GAME",
        "bonus game over: won ",
        "back at the machine: total win ",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
    // Spins are numbered over the whole run, free spins included, one after the other.
    int expected = 1;
    for (const std::string& line : run.lines) {
        const std::size_t at = line.rfind("free spin ", 0) == 0 ? 10 : line.rfind("spin ", 0) == 0 ? 5 : 0;
        if (at == 0 || line.find(':') == std::string::npos) continue;
        EXPECT_EQ(std::atoi(line.c_str() + at), expected) << line;
        ++expected;
    }
    EXPECT_GT(expected, 30) << run.dump();
    // Free spins take no stake: through the series the coins only rise, by the spins' wins.
    const int start = run.find("free-spin series: ");
    const int end = run.find("free-spin series over: ", start);
    ASSERT_GT(end, start);
    std::vector<long long> coins;
    for (int i = start; i < end; ++i) {
        const std::string& line = run.lines[static_cast<std::size_t>(i)];
        const std::string answer = "answer PLAY_RESULT status 0 coins ";
        if (line.compare(0, answer.size(), answer) == 0) coins.push_back(std::atoll(line.c_str() + answer.size()));
    }
    ASSERT_EQ(coins.size(), 5u) << run.dump();
    for (std::size_t i = 1; i < coins.size(); ++i) EXPECT_GE(coins[i], coins[i - 1]) << "free spin " << i;
}

TEST(SlotPlay, AGoalNotReachedInItsSpinsFailsTheScript) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "short.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\ntap label \"Guest Login\"\nalert first 30\n"
                             "wait scene MainScene 30\nopen slot 2\nspin freespins 1\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script);
    EXPECT_NE(run.status, 0) << run.dump();
    EXPECT_NE(run.find("script failed at line 6 (spin freespins 1): not reached in 1 spins"), -1) << run.dump();
}

TEST(SlotPlay, MachineStepsNeedAMachine) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "nomachine.txt";
    std::ofstream(script) << "wait scene LoadingScene\nbet up\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script);
    EXPECT_NE(run.status, 0) << run.dump();
    EXPECT_NE(run.find("script failed at line 2 (bet up): no slot machine on screen"), -1) << run.dump();
}

} // namespace
