// End to end: the host's default script (a newcomer's first minutes) played by game-host in fast
// mode against its own local game-server and the stand-in activity in a real JVM. The run must
// reach the end of its script; the lines it prints tell what the player went through.
#include "HostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

using testsupport::HostRun;

HostRun runHost(const std::string& arguments) { return HostRun::run(GAME_HOST_PATH, arguments); }

TEST(StartupPlay, NewcomerReachesTheMainScreenAndComesBackFromTheBackground) {
    HostRun run = runHost("");
    ASSERT_EQ(run.status, 0) << run.dump();
    ASSERT_NE(run.find("end of script"), -1) << run.dump();

    // What the player went through, in this order (answers print from the relay's own thread, so
    // only the order of each request before its answer and of the screens is fixed).
    const std::vector<std::string> story = {
        "launch",
        "request CHECK_SERVER",
        "answer CHECK_SERVER status 0",
        "request LOGIN_USER",
        "answer LOGIN_USER status 0 coins 100000",
        "request CHECK_REWARD",
        "alert \"Welcome back\"",
        "alert answered with the first button",
        "request GET_REWARD",
        "scene MainScene",
        "background for 30.0 s",
        "foreground: timed bonus in ",
        "end of script",
    };
    const std::string missing = run.missingFromStory(story);
    ASSERT_EQ(missing, "") << "missing, or out of order\n" << run.dump();
    // The first request may print before the first screen does: the screens keep their own order.
    const std::vector<std::string> screens = {"scene LoadingScene", "scene MainScene", "scene SlotGameScene"};
    EXPECT_EQ(run.missingFromStory(screens), "") << run.dump();
    EXPECT_NE(run.find("answer GET_REWARD status 0 coins 105000"), -1) << run.dump();
    // A newcomer has no Facebook session: the guest login sent an empty token, so no re-link ran.
    EXPECT_EQ(run.find("facebook logout"), -1) << run.dump();

    // The countdown the login brought (3600 s for a newcomer) went down by the 30 s away.
    int line = run.find("foreground: timed bonus in ");
    int remaining = std::atoi(run.lines[static_cast<std::size_t>(line)].c_str() + 27);
    EXPECT_LE(remaining, 3570);
    EXPECT_GT(remaining, 3500);
}

TEST(StartupPlay, AScriptThatCannotReachItsEndFails) {
    testsupport::TempDir dir;
    std::string script = dir.path() + "stuck.txt";
    std::ofstream(script) << "wait scene LoadingScene\nwait scene NoSuchScreen 2\nstop\n";
    HostRun run = runHost("--script " + script);
    EXPECT_NE(run.status, 0) << run.dump();
    EXPECT_NE(run.find("script failed at line 2"), -1) << run.dump();
    EXPECT_EQ(run.find("end of script"), -1) << run.dump();
}

TEST(StartupPlay, ABadScriptIsRefusedBeforeAnythingStarts) {
    testsupport::TempDir dir;
    std::string script = dir.path() + "bad.txt";
    std::ofstream(script) << "wait scene LoadingScene\njump around\n";
    HostRun run = runHost("--script " + script);
    EXPECT_EQ(run.status, 2) << run.dump();
    EXPECT_EQ(run.find("launch"), -1) << run.dump();
}

} // namespace
