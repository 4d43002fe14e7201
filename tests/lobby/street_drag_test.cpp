// Dragging the street: clamped at both ends, the fling's decay, touches refused after a press or
// outside the street, and the cars on the road.
#include "StreetFixture.h"

#include "CommonLayer.h"

#include "platform/Random.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lobbytest;

// Four open hotels with their packs installed, a level-9 player.
class StreetDrag : public StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        standardThemes();
        for (int i = 0; i < 4; ++i) addHotel({1, 2, "1"});
        setPlayer(9);
        engine::Settings::getInstance()->setIntegerForKey("hotel", 1);
        ASSERT_TRUE(open());
        frames.step();
    }
    float x() { return street()->getPositionX(); }
    // A finger's drag at street height: down, `moves` equal moves, up at the end point.
    void drag(float fromX, float toX, int moves, float y = 300) { touches.drag(world(fromX, y), world(toX, y), moves); }
};

TEST_F(StreetDrag, DragsMoveTheStreetAndStopAtBothEnds) {
    const StreetLayout geometry = layout();
    ASSERT_FLOAT_EQ(x(), geometry.maxX());
    // Towards the right from hotel 1: already at the bound.
    drag(300, 700, 40);
    frames.advance(2);
    EXPECT_FLOAT_EQ(x(), geometry.maxX());
    // 200 units to the left, slowly (no fling).
    drag(700, 500, 40);
    frames.advance(1);
    EXPECT_NEAR(x(), geometry.maxX() - 200, 0.01);
    // Far to the left: the "Coming Soon!" building stops in the middle.
    for (int i = 0; i < 6; ++i) drag(900, 100, 200);
    frames.advance(2);
    EXPECT_FLOAT_EQ(x(), geometry.minX());
}

TEST_F(StreetDrag, AQuickReleaseFlingsOnWithADecayOfSevenTenthsEveryTenthOfASecond) {
    // Five moves of 40: the last step gives a velocity of 28.
    drag(800, 600, 5);
    const float released = x();
    EXPECT_NEAR(released, layout().maxX() - 200 - 28, 0.01) << "the first fling step runs at the release";
    std::vector<float> steps;
    float last = released;
    for (int frame = 0; frame < 120; ++frame) {
        frames.step();
        if (x() != last) {
            steps.push_back(x() - last);
            last = x();
        }
    }
    // 19.6, 13.72, 9.6, 6.72, then 4.7 is below 5: the fling ends.
    ASSERT_EQ(steps.size(), 4u);
    float expected = -28 * 0.7f;
    for (float step : steps) {
        EXPECT_NEAR(step, expected, 0.01);
        expected *= 0.7f;
    }
}

TEST_F(StreetDrag, AFlingAtTheBoundStaysThereAndASlowLastMoveGivesNone) {
    // A quick flick to the right from hotel 1: the bound holds through the whole fling.
    drag(300, 500, 2);
    frames.advance(1);
    EXPECT_FLOAT_EQ(x(), layout().maxX());
    // A long drag whose last move is 7 points (velocity 4.9): no fling.
    touches.down(0, world(800, 300));
    touches.move(0, world(500, 300));
    touches.move(0, world(493, 300));
    touches.up(0, world(493, 300));
    const float released = x();
    frames.advance(1);
    EXPECT_FLOAT_EQ(x(), released);
    EXPECT_NEAR(released, layout().maxX() - 307, 0.01);
}

TEST_F(StreetDrag, ANewTouchStopsARunningFling) {
    drag(800, 600, 5);
    frames.step();
    touches.down(0, world(480, 300));
    const float held = x();
    frames.advance(1);
    EXPECT_FLOAT_EQ(x(), held);
    touches.up(0, world(480, 300));
}

TEST_F(StreetDrag, TouchesOutsideTheStreetAreNotFollowed) {
    // The street spans y 95 to 545 of the design space: a drag above it is not claimed.
    drag(800, 400, 40, 600);
    frames.advance(1);
    EXPECT_FLOAT_EQ(x(), layout().maxX());
}

TEST_F(StreetDrag, AfterAPressOnAHotelWhosePackDownloadsTheStreetStaysStill) {
    // The pack's download never gets an answer: the hotel stays "being entered".
    useScriptedNetwork();
    StaticVars::s_hotelPacket.at(1)->url = "http://127.0.0.1:9/zuzazadiduzedi/packs/hotel2.zip?v=2";
    StaticVars::s_hotelPacket.at(1)->checksum = std::string(32, 'a');
    touches.tapNode(building(2));
    frames.step();
    ASSERT_TRUE(screen->indicatorShown);
    ASSERT_FALSE(screen->streetTouchEnabled);
    drag(800, 400, 40);
    frames.advance(1);
    EXPECT_FLOAT_EQ(x(), layout().maxX());
    // Every building is off meanwhile: no second way in.
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(building(i)->getEnable()) << i;
    touches.tapNode(building(1));
    frames.step();
    EXPECT_TRUE(links.lobbies.empty());
    // The download fails at last: the street follows the finger again.
    network.fail(-1);
    frames.step(2);
    EXPECT_TRUE(screen->streetTouchEnabled);
    // Once its warning is closed.
    for (engine::Node* popup : testsupport::ScreenDriver::popups()) popup->removeFromParent();
    drag(800, 400, 40);
    frames.advance(1);
    EXPECT_NEAR(x(), layout().maxX() - 400 - 7, 0.01) << "400 dragged, one fling step of 7";
}

TEST_F(StreetDrag, AFlingAlreadyRunningCompletesAfterAPress) {
    drag(800, 600, 5);
    screen->streetTouchEnabled = false;
    frames.advance(1);
    EXPECT_NEAR(x(), layout().maxX() - 200 - 28 * (1 + 0.7f + 0.49f + 0.343f + 0.2401f), 0.05);
}

TEST_F(StreetDrag, CarsComeFiveAtATimeUpToTwentySixAndLeaveTheStreet) {
    auto cars = [&] {
        int n = 0;
        for (engine::Node* child : street()->getChildren())
            if (child->getLocalZOrder() == 11 || child->getLocalZOrder() == 13) ++n;
        return n;
    };
    // The entry's call sent five.
    EXPECT_EQ(screen->carCount, 5);
    EXPECT_EQ(cars(), 5);
    int most = 0;
    for (int call = 0; call < 10; ++call) {
        screen->runEffect(0);
        most = std::max(most, screen->carCount);
        EXPECT_EQ(screen->carCount, cars());
    }
    EXPECT_EQ(most, 26);
    // Each drive ends within about 17 s on this street: the cars leave it, with the 7.5 s launcher
    // sending new ones meanwhile; none is ever left behind once the launcher stops.
    screen->unschedule(&MainScene::runEffect);
    frames.advance(40);
    EXPECT_EQ(screen->carCount, 0);
    EXPECT_EQ(cars(), 0);
}

TEST_F(StreetDrag, CarsDriveRightInFrontOfTheTreesAndLeftBehindThem) {
    const float length = street()->getContentSize().width;
    for (engine::Node* child : street()->getChildren()) {
        if (child->getLocalZOrder() == 13) {
            EXPECT_FLOAT_EQ(child->getPositionX(), -75);
            EXPECT_FLOAT_EQ(child->getPositionY(), 0);
        } else if (child->getLocalZOrder() == 11) {
            EXPECT_FLOAT_EQ(child->getPositionX(), length + 75);
            EXPECT_FLOAT_EQ(child->getPositionY(), 15);
        }
    }
}

} // namespace
