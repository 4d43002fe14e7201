// End to end: game-host as a newcomer meets it, against servers that misbehave.
#include "HostRun.h"
#include "PythonServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

using testsupport::HostRun;

// The server's first answer trickles a byte at a time for ever: the game's request times out, the
// script fails, and the host still exits, with its failure status, well within its time-out.
TEST(Host, ARelayWhoseAnswerTricklesForEverStillEndsTheRun) {
    testsupport::PythonServer trickle;
    ASSERT_TRUE(trickle.start(std::string(TEST_SOURCE_DIR) + "/fixtures/trickle_server.py"));
    const auto start = std::chrono::steady_clock::now();
    HostRun run = HostRun::run(GAME_HOST_PATH, "--server " + trickle.url("/base") + " --timeout 60");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 1) << run.dump();
    EXPECT_LT(seconds, 100) << run.dump();
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.find("request CHECK_SERVER"), -1) << run.dump();
    EXPECT_EQ(run.lines.back().rfind("script failed at line ", 0), 0u) << run.dump();
}

// Nothing listens: the game's message box is printed, and the run's last line gives the cause.
TEST(Host, AnUnreachableServerShowsItsMessageBoxAndEndsWithTheCause) {
    HostRun run = HostRun::run(GAME_HOST_PATH, "--server http://127.0.0.1:9/base");
    EXPECT_EQ(run.status, 1) << run.dump();
    EXPECT_NE(run.find("popup \"Connection Error!\" \"Internet connection is constantly required to play this game.\" "
                       "[OK]"),
              -1)
        << run.dump();
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[run.lines.size() - 2].rfind("summary: no player; 0 spins, 0 wins; 0 bingo rounds; 0 purchases; ", 0),
              0u)
        << run.dump();
    EXPECT_EQ(run.lines.back(),
              "script failed at line 4 (wait label Guest Login 30): not reached in time (on screen: \"Connection Error!\")")
        << run.dump();
}

// The welcome reward comes once: a second run with the same data plays the default script through.
TEST(Host, ASecondRunWithTheSameDataPlaysThrough) {
    testsupport::TempDir data;
    HostRun first = HostRun::run(GAME_HOST_PATH, "--data " + data.path());
    ASSERT_EQ(first.status, 0) << first.dump();
    EXPECT_NE(first.find("alert \"Welcome back\""), -1) << first.dump();
    HostRun second = HostRun::run(GAME_HOST_PATH, "--data " + data.path());
    EXPECT_EQ(second.status, 0) << second.dump();
    EXPECT_EQ(second.find("alert \"Welcome back\""), -1) << second.dump();
    EXPECT_EQ(second.lines.back(), "end of script") << second.dump();
    const int summary = second.find("summary: coins ");
    EXPECT_EQ(summary, static_cast<int>(second.lines.size()) - 2) << second.dump();
}

// A step's time-out counts simulated time in fast mode: ten minutes' wait fails well within the
// run's two minutes of real time.
TEST(Host, AFailingFastRunFailsFast) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "stuck.txt";
    std::ofstream(script) << "wait scene LoadingScene\nwait scene NoSuchScreen 600\nstop\n";
    const auto start = std::chrono::steady_clock::now();
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + script);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 1) << run.dump();
    EXPECT_EQ(run.lines.back(), "script failed at line 2 (wait scene NoSuchScreen 600): not reached in time")
        << run.dump();
    EXPECT_LT(seconds, 110) << run.dump();
}

TEST(Host, RefusedOptionsNameTheOptionAndValue) {
    for (const char* args : {"--window 10x10abc", "--timeout abc", "--seed 99999999999999999999"}) {
        HostRun run = HostRun::runWithErrors(GAME_HOST_PATH, args);
        EXPECT_EQ(run.status, 2) << args;
        ASSERT_FALSE(run.lines.empty()) << args;
        const std::string option = std::string(args).substr(0, std::string(args).find(' '));
        const std::string value = std::string(args).substr(option.size() + 1);
        EXPECT_EQ(run.lines.front().rfind("game-host: " + option + " \"" + value + "\" refused", 0), 0u)
            << run.dump();
        EXPECT_EQ(run.find("usage: game-host"), 1) << run.dump();
    }
}

} // namespace
