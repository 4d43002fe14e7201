// End to end: game-host as a newcomer meets it, against servers that misbehave.
#include "HostRun.h"
#include "PythonServer.h"

#include <gtest/gtest.h>

#include <chrono>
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
}

} // namespace
