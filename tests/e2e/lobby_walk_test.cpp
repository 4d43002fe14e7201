// End to end: the host's default script walks from the street into the first hotel's lobby, into
// its slot machines and back, into its bingo room, home along the street, and to the daily wheel on
// a new day, against its own local game-server in fast mode.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

using testsupport::HostRun;

TEST(LobbyWalk, DefaultScriptGoesFromTheStreetThroughTheLobbyAndBack) {
    HostRun run = HostRun::run(GAME_HOST_PATH, "");
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene MainScene",
        "step street 1",
        "street: hotel 1 on screen",
        "step enter hotel 1",
        "hotel 1 \"Sunrise Hotel\": open",
        "scene LobbyScene",
        "step enter machine 2",
        "machine 2 \"Golden Nile\" (slot, 5 reels)",
        "request GET_REWARD",
        "answer GET_REWARD status 0",
        "scene SlotGameScene",
        "step spin bonus",
        "back at the machine: total win ",
        "step back",
        "scene LobbyScene",
        "step enter machine 1",
        "step enter machine 10",
        "step enter machine 11",
        "step enter machine 3 seed 7",
        "machine 3 \"Bingo Beach\" (bingo)",
        "request GET_REWARD",
        "answer GET_REWARD status 0",
        "step back",
        "scene MainScene",
        "step new day",
        "step spin wheel",
        "step stop",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();
    // From the street on, each lobby visit enters one machine: one reward request per tap (the
    // login's welcome reward comes before).
    int rewards = 0;
    const int street = run.find("step street 1");
    ASSERT_GE(street, 0);
    for (std::size_t i = static_cast<std::size_t>(street); i < run.lines.size(); ++i)
        if (run.lines[i] == "request GET_REWARD") ++rewards;
    EXPECT_EQ(rewards, 5) << run.dump(); // machines 2, 1, 10, 11 and 3
}

} // namespace
