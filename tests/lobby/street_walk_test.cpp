// The host's street steps against its own local game-server: dragging the street to a building,
// entering a hotel through its pack, and the steps' failures.
#include "HostRun.h"
#include "Script.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::HostRun;

const char* const kLogin = "wait label \"Guest Login\" 30\nalerts first\ntap label \"Guest Login\"\n"
                           "wait scene MainScene 30\npause 1\n";

// The unnamed stream is destroyed at the end of its statement, so the script is flushed and closed
// before the host opens it. `dir` has to outlive the run, as the script lies in it.
HostRun play(const std::string& steps) {
    testsupport::TempDir dir;
    const std::string script = dir.path() + "walk.txt";
    std::ofstream(script) << kLogin << steps;
    return HostRun::run(GAME_HOST_PATH, "--fast --script " + script);
}

TEST(StreetWalk, DragsToABuildingAndEntersAHotelThroughItsPack) {
    // Going to building 5 first forces a drag each way, left and then right, before the hotel is
    // entered.
    HostRun run = play("street 5\nstreet 1\nenter hotel 1\nstop\n");
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene MainScene",
        "step street 5",
        "drag street left",
        "street: hotel 5 on screen",
        "step street 1",
        "drag street right",
        "street: hotel 1 on screen",
        "step enter hotel 1",
        "hotel 1 \"Sunrise Hotel\": open, pack 2 to install; machines: 1 \"Lucky Sevens\" (slot), "
        "2 \"Golden Nile\" (slot), 3 \"Bingo Beach\" (bingo)",
        "entered hotel 1: ",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
}

TEST(StreetWalk, StepsFailOnABuildingOffScreenLockedOrMissing) {
    struct Case {
        const char* steps;
        const char* failure;
    };
    // The on-screen check comes before the entry check: hotel 4 fails as off screen at first, and
    // as not enterable once "street 4" has brought it into view.
    const std::vector<Case> cases = {
        {"enter hotel 4\n", "script failed at line 6 (enter hotel 4): hotel 4 is not on screen (street 4 first)"},
        {"street 4\nenter hotel 4\n", "script failed at line 7 (enter hotel 4): hotel 4 cannot be entered"},
        {"street 9\n", "script failed at line 6 (street 9): no building 9 on the street"},
    };
    for (const Case& c : cases) {
        HostRun run = play(c.steps);
        EXPECT_NE(run.status, 0) << c.steps << run.dump();
        EXPECT_NE(run.find(c.failure), -1) << run.dump();
    }
}

TEST(StreetWalk, TheScriptCheckerKnowsTheStreetSteps) {
    struct Case {
        const char* line;
        const char* error; // "" for a step that parses
    };
    const std::vector<Case> cases = {
        {"street 2", ""},
        {"enter hotel 3", ""},
        {"enter hotel 3 40", ""},
        {"street", "line 1: street HOTEL"},
        {"street 0", "line 1: street HOTEL"},
        {"street two", "line 1: street HOTEL"},
        {"enter hotel", "line 1: enter hotel HOTEL [SECONDS]"},
        {"enter hotel 0", "line 1: enter hotel HOTEL [SECONDS]"},
        {"enter hotel 2 inf", "line 1: enter hotel HOTEL [SECONDS]"},
    };
    for (const Case& c : cases) {
        std::vector<host::Step> steps;
        std::string error;
        const bool ok = host::Script::parse(c.line, steps, error);
        // Success is expected exactly where the row's error is empty. `steps` and `error` are new
        // for each row, so no message carries over from an earlier one.
        EXPECT_EQ(ok, *c.error == '\0') << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

} // namespace
