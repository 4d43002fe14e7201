// End to end: game-host buys on the street against its own local game-server in fast mode: a
// coin pack through the stand-in store's leg, the coins rising by the pack's amount, then a key
// pack for coins.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif
#ifndef SHOP_STORY_SCRIPT
#define SHOP_STORY_SCRIPT "host/scripts/shop.txt"
#endif

namespace {

using testsupport::HostRun;

TEST(ShopStory, ACoinPackFromTheStoreAndAKeyPackForCoins) {
    HostRun run = HostRun::run(GAME_HOST_PATH, std::string("--script ") + SHOP_STORY_SCRIPT);
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene MainScene",
        "step shop coins",
        "shop coins",
        "buy 2: $4.99 75,000 60,000",
        "purchase com.brenmoorinteractive.quendiro.coins_2",
        "buy 2 answered; after: coins 180000",
        "close shop",
        "shop keys",
        "buy 1: 5,000 x5; before: coins 180000, chips 100, keys 3",
        "request BUY_KEYS",
        "buy 1 answered; after: coins 175000, chips 100, keys 8",
        "close shop",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << run.dump();
}

} // namespace
