// End to end: game-host plays the daily wheel's story against its own local game-server in fast
// mode: a new day on the server, the street again, one spin credited by the amount shown.
#include "GameServerFixture.h"
#include "HostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif
#ifndef WHEEL_STORY_SCRIPT
#define WHEEL_STORY_SCRIPT "host/scripts/daily_wheel.txt"
#endif

namespace {

using testsupport::HostRun;

TEST(WheelStory, ANewDayBringsTheWheelAndItPaysWhatItShows) {
    HostRun run = HostRun::run(GAME_HOST_PATH, std::string("--script ") + WHEEL_STORY_SCRIPT);
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene MainScene",
        "step new day",
        "new day: the server's clock moved on a day",
        "request SYNC_LOBBY",
        "daily wheel due",
        "scene MainScene",
        "step spin wheel",
        "wheel: base bonus ",
        "request COLLECT_DAILY",
        "wheel stopped on x",
        "credited ",
        "wheel closed",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << run.dump();
    // The credit line names what the wheel showed.
    const int stopped = run.find("wheel stopped on x");
    ASSERT_GE(stopped, 0);
    const std::string& line = run.lines[static_cast<std::size_t>(stopped)];
    const std::string bonus = line.substr(line.rfind(' ') + 1);
    EXPECT_GE(run.find("credited " + bonus + " coins (coins ", stopped), 0) << run.dump();
}

// Another player's server cannot be told to move its clock: the step fails and says why.
TEST(WheelStory, NewDayNeedsTheLocalServer) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(3));
    testsupport::TempDir dir;
    const std::string script = dir.path() + "new_day.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                             "wait scene MainScene 30\nnew day\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--server " + server.baseURL() + " --script " + script);
    EXPECT_EQ(run.status, 1) << run.dump();
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "script failed at line 5 (new day): new day needs the local server (not --server)")
        << run.dump();
}

// A server whose event always opens: the host prints the popup and closes it, as a player would.
TEST(WheelStory, StreetEventPopupIsPrintedAndClosed) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(3, {"--fixtures", std::string(PROJECT_SOURCE_DIR_PATH) + "/server/variants/popups_always"}));
    testsupport::TempDir dir;
    const std::string script = dir.path() + "popups.txt";
    std::ofstream(script) << "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                             "wait scene MainScene 30\npause 3\nstop\n";
    HostRun run = HostRun::run(GAME_HOST_PATH, "--server " + server.baseURL() + " --script " + script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(run.missingFromStory({"scene MainScene", "popup 90000 [Buy] [Buy]", "event popup closed", "end of script"}),
              "")
        << run.dump();
}

} // namespace
