// End to end: game-host enters a bingo room's card selection against its own local game-server in
// fast mode, leaves it by the back button, comes back, chooses two cards and counts down into the
// round; a locked card fails the step and says why.
#include "HostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif
#ifndef CARD_SELECT_SCRIPT
#define CARD_SELECT_SCRIPT "host/scripts/card_select.txt"
#endif

namespace {

using testsupport::HostRun;

TEST(CardSelectStory, TheRoomOpensItsCardSelectionAndTwoCardsCountDownIntoTheRound) {
    HostRun run = HostRun::run(GAME_HOST_PATH, std::string("--script ") + CARD_SELECT_SCRIPT);
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "machine 3 \"Bingo Beach\" (bingo)",
        "scene CardSelectScene",
        "step back",
        "scene LobbyScene",
        "scene CardSelectScene",
        "step bingo cards 2",
        "answer BINGO_START_GAME status 0",
        "countdown from ",
        "scene BingoGameScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << run.dump();
    // The relay prints the start's request from its own thread, so it may come just before the
    // step's own line for the choice.
    const int step = run.find("step bingo cards 2");
    EXPECT_GT(run.find("request BINGO_START_GAME"), step) << "the start, after the choice";
    EXPECT_GT(run.find("cards 2: 2 chips", step), step) << run.dump();
    const int countdown = run.find("countdown from ");
    ASSERT_GE(countdown, 0);
    const int seconds = std::stoi(run.lines[static_cast<std::size_t>(countdown)].substr(15));
    EXPECT_GE(seconds, 4);
    EXPECT_LE(seconds, 9);
}

TEST(CardSelectStory, ALockedCardFailsTheStep) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "locked.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                             "wait scene MainScene 30\nstreet 1\nenter hotel 1\nwait scene LobbyScene 10\n"
                             "enter machine 3\nwait scene CardSelectScene 10\nbingo cards 4\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script);
    EXPECT_EQ(run.status, 1) << run.dump();
    EXPECT_GE(run.find("script failed at line 10 (bingo cards 4): card 4 is locked for this player"), 0) << run.dump();
    EXPECT_LT(run.find("request BINGO_START_GAME"), 0) << "nothing is sent";
}

} // namespace
