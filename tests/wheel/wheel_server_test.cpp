// The daily wheel against game-server: what the wheel shows is what the server credits, once a
// day, and nothing is credited for a changed amount or a failed answer.
#include "WheelFixture.h"

#include "Button.h"
#include "PopupLayer.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace wheel;
using testsupport::all;

namespace {

// Runs the wheel layer against the test server: a test logs in, enters the street and spins
// through spinAndWait. The class keeps no state of its own; the tests read the player's packet,
// the open layer and the server's request log.
class WheelServer : public StreetServerTest {
protected:
    // Spins the wheel on screen (x3 on segment 4) and waits for the answer.
    bool spinAndWait() {
        RouletteLayer* layer = wheelLayer();
        if (!layer) return false;
        // Scripted before the spin starts, so that the draws made during it are known in advance.
        Random::script({15, 0, 500});
        layer->menuActionSpin(dynamic_cast<Button*>(layer->wheel->getChildByTag(RouletteLayer::TAG_SPIN_BUTTON)));
        frames.advance(6.1);
        // True once an answer has come, be it a credit, a refusal or an error, so callers still
        // check the outcome themselves.
        return waitFor([&] { return layer->answered; });
    }
};

TEST_F(WheelServer, ADueWheelIsCreditedByTheAmountShownAndOnlyOnceADay) {
    start();
    ASSERT_TRUE(login("wheel-device-1"));
    EXPECT_GT(StaticVars::s_userPacket->dailyEvent, 0) << "a new player's wheel is a day away";
    // 86400 seconds is one day. dailyEvent is positive while the wheel is still to come and
    // negative once it is due, and the second login fetches the new value.
    ASSERT_TRUE(server.advanceClock(86400));
    ASSERT_TRUE(login("wheel-device-1"));
    ASSERT_LT(StaticVars::s_userPacket->dailyEvent, 0);
    const long long before = StaticVars::s_userPacket->coins;
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_NE(wheelLayer(), nullptr);
    // Drops the requests made by login and entry, so the log holds just what the spin sends.
    server.post("/_test/requests/clear", "");
    ASSERT_TRUE(spinAndWait());
    const long long shown = wheelLayer()->bonus;
    EXPECT_EQ(shown, 500 * 3) << "a level 1 player without collections";
    EXPECT_EQ(StaticVars::s_userPacket->coins, before + shown);
    EXPECT_GT(StaticVars::s_userPacket->dailyEvent, 0);
    const auto sent = requestsTo("/user/collectDaily");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::string>{std::to_string(StaticVars::s_userPacket->userId),
                                                  std::to_string(shown), "0"}));

    // A second wheel the same day is refused: a warning, nothing credited.
    street->removeChildByTag(TAG_ROULETTE_LAYER);
    // spinAndWait looks the wheel up again, so it now works on this newly opened layer.
    street->openDailyWheel();
    ASSERT_TRUE(spinAndWait());
    EXPECT_EQ(StaticVars::s_userPacket->coins, before + shown);
    EXPECT_EQ(all<PopupLayer>(wheelLayer()).size(), 1u);
    // The client's coins could stay put while the server paid, so a fresh login reads the balance
    // back.
    ASSERT_TRUE(login("wheel-device-1"));
    EXPECT_EQ(StaticVars::s_userPacket->coins, before + shown) << "the server's balance";
}

TEST_F(WheelServer, AChangedAmountIsRefused) {
    start("wheel_due");
    ASSERT_TRUE(login("wheel-device-2"));
    ASSERT_LT(StaticVars::s_userPacket->dailyEvent, 0) << "the variant's wheel is due at once";
    const long long before = StaticVars::s_userPacket->coins;
    ASSERT_NE(enterStreet(), nullptr);
    // Changed before the spin, so that the amount sent is one the server does not accept.
    wheelLayer()->bonus += 1;  // not base x a multiplier
    ASSERT_TRUE(spinAndWait());
    EXPECT_EQ(StaticVars::s_userPacket->coins, before);
    ASSERT_TRUE(login("wheel-device-2"));
    EXPECT_EQ(StaticVars::s_userPacket->coins, before);
    EXPECT_LT(StaticVars::s_userPacket->dailyEvent, 0) << "still due";
}

TEST_F(WheelServer, AFailedAnswerLeavesTheCoinsAsTheyWere) {
    start("wheel_due");
    ASSERT_TRUE(login("wheel-device-3"));
    const long long before = StaticVars::s_userPacket->coins;
    ASSERT_NE(enterStreet(), nullptr);
    // The failure has to be armed before the spin, since the request goes out during it.
    ASSERT_TRUE(server.arm("/user/collectDaily", "500"));
    ASSERT_TRUE(spinAndWait());
    EXPECT_EQ(StaticVars::s_userPacket->coins, before);
    EXPECT_EQ(all<PopupLayer>(wheelLayer()).size(), 1u);
    // The player must still be able to leave the wheel after the error.
    EXPECT_NE(wheelLayer()->rootNode->getChildByTag(RouletteLayer::TAG_CLOSE_BUTTON), nullptr);
    ASSERT_TRUE(login("wheel-device-3"));
    EXPECT_EQ(StaticVars::s_userPacket->coins, before);
    EXPECT_LT(StaticVars::s_userPacket->dailyEvent, 0) << "the wheel comes back at the next entry";
}

} // namespace
