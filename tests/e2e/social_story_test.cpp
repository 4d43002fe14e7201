// End to end: game-host plays the social story (host/scripts/social.txt) against its own local
// game-server in fast mode: a lobby's leaderboard with the own rank, the welcome message collected
// with the coins rising, the friends tab asking for Facebook, the connect, a gift to the first
// friend; and a second run on the same data, where the inbox is empty and today's gift went.
#include "HostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

using testsupport::HostRun;

TEST(SocialStory, LeaderboardInboxFacebookAndAGiftThenASecondRun) {
    testsupport::TempDir data;
    const std::string args =
        std::string("--script ") + PROJECT_SOURCE_DIR_PATH + "/host/scripts/social.txt --data " + data.path();
    HostRun first = HostRun::run(GAME_HOST_PATH, args);
    ASSERT_EQ(first.status, 0) << first.dump();
    EXPECT_EQ(first.missingFromStory({"step leaderboard 2", "request GET_LEADERBOARD", "leaderboard 2: own rank ",
                                      "step social inbox", "social inbox: 1 messages", "request COLLECT_GIFT",
                                      "collect: coins ", "social friends: Connect to Facebook!", "facebook login",
                                      "scene MainScene", "request GET_PLAYING_FRIEND_LIST", "gift: sent", "end of script"}),
              "")
        << first.dump();
    // The welcome reward raised the coins.
    const int collect = first.find("collect: coins ");
    ASSERT_GE(collect, 0);
    const std::string& line = first.lines[static_cast<std::size_t>(collect)];
    const long long before = std::stoll(line.substr(15));
    const long long after = std::stoll(line.substr(line.rfind(' ') + 1));
    EXPECT_GT(after, before);

    HostRun second = HostRun::run(GAME_HOST_PATH, args);
    ASSERT_EQ(second.status, 0) << second.dump();
    EXPECT_EQ(second.missingFromStory({"collect: the inbox is empty", "gift: today's gift was already sent",
                                       "end of script"}),
              "")
        << second.dump();
}

} // namespace
