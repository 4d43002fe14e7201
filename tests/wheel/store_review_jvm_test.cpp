// The event's store purchase and the review prompt through the stand-in activity in a real JVM:
// the buttons while a purchase runs, the store's answer merged into the game state (also after
// the street has gone), and the review alert with its SET_REVIEW, setting and store link.
#include "WheelFixture.h"

#include "Button.h"
#include "JvmFixture.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "WqLib.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace wheel;
using testsupport::ActivityControl;

namespace {

// The street on stage with the JVM; requests go to game-server when started, else to the script.
class StreetJvmTest : public testsupport::JvmGameTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        testsupport::JvmGameTest::SetUp();
        // The switch is static and outlives a single test, so it is set here instead of relying on
        // what an earlier test left.
        StaticVars::s_isSoundOn = true;
    }
    // The street pointer is dropped before the base class tears the game down, and the server
    // stops last, once the game no longer needs it.
    void TearDown() override {
        street = nullptr;
        testsupport::JvmGameTest::TearDown();
        server.stop();
    }
    // Builds the street's scene, keeps a pointer to the MainScene found among its children and
    // runs the scene. Player, event and settings must be in place before the call, because the
    // street reads them to decide which layers to open.
    MainScene* enterStreet() {
        Scene* scene = MainScene::scene();
        for (Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<MainScene*>(child)) street = found;
        // The tests read the coin label of the top bar, so a bar is added when the scene came
        // without one. The tag check prevents a second bar.
        if (street && !street->getChildByTag(TAG_TOP_BAR))
            if (TopBar* bar = TopBar::create([](Button*) {})) street->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
        runScene(scene);
        return street;
    }
    // Puts one event into the static state. All three lists have two entries, so eventButtonCount
    // gives 2 and buyButton() finds its button. Both entries sell the same product, which makes
    // the expected purchase the same for either button.
    void setEvent(const std::string& productId) {
        auto* event = new Model::EventPacket();
        event->picture = "http://h/event/store.png";
        // At 100 the event rule holds for any draw mod 100, so the popup does not depend on
        // chance.
        event->openRate = 100;
        event->productIds = {productId, productId};
        event->buttonNames = {"Buy", "Buy"};
        event->buttonPositions = {Vec2(150, 90), Vec2(450, 90)};
        StaticVars::s_eventPacket = event;
        cachePicture(event->picture);
    }
    // Takes the second event button, or null when fewer than two were built; the tests check for
    // null before tapping.
    Button* buyButton() { return street->eventButtons.size() > 1 ? street->eventButtons[1] : nullptr; }
    // Steps frames against the real clock, because answers from the server or the JVM arrive in
    // their own time and not with the simulated frames. The result tells whether the condition
    // came true within the limit.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }
    bool login(const std::string& device) {
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, device + "::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::", 15);
        // Success is noted before the response is released, since the response can't be read
        // afterwards. The packets are updated on success only.
        const bool ok = isResponseOK(response);
        if (ok) StaticVars::updatePacket(response);
        releaseResponseData(response);
        return ok && StaticVars::s_userPacket;
    }

    testsupport::GameServerFixture server;
    // Not owned: the scene keeps the street alive. A test that runs another scene sets this to
    // null so that nothing follows a dead pointer.
    MainScene* street = nullptr;
};

TEST_F(StreetJvmTest, AnErrorAnswerTurnsTheButtonsBackOnAndChangesNothing) {
    useScriptedNetwork();
    setPlayer(20, 5000, 3600);
    setEvent("com.brenmoorinteractive.quendiro.coins_2");
    // Hold makes the activity keep the purchase's callback handle instead of answering, so the
    // state between request and answer can be inspected.
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_NE(buyButton(), nullptr);
    frames.advance(0.5);
    touches.tapNode(buyButton());
    frames.step();
    EXPECT_EQ(callsNamed("purchase|"), (std::vector<std::string>{"purchase|com.brenmoorinteractive.quendiro.coins_2|77"}));
    EXPECT_TRUE(street->indicatorShown);
    // Both buttons are off while the purchase runs, which keeps a second tap from starting another
    // one.
    for (Button* button : street->eventButtons) EXPECT_FALSE(button->getEnable());
    std::vector<long long> held = ActivityControl::takeHeldHandles();
    ASSERT_EQ(held.size(), 1u);
    // Answers by hand through the held handle, as the activity would have done. The text "error"
    // stands for a purchase that did not go through.
    ActivityControl::callNatives({{"executeWithString", held[0], "error"}});
    settle();
    frames.step(2);
    EXPECT_FALSE(street->indicatorShown);
    for (Button* button : street->eventButtons) EXPECT_TRUE(button->getEnable());
    EXPECT_EQ(StaticVars::s_userPacket->coins, 5000);
    ASSERT_NE(street->getChildByTag(MainScene::TAG_EVENT_POPUP), nullptr) << "the popup stays";
}

TEST_F(StreetJvmTest, TheStoresAnswerRaisesTheCoinsEvenAfterTheStreetHasGone) {
    ASSERT_TRUE(server.start(3));
    // The address has to be set before login, which already sends its request there.
    HttpUtil::setBaseAddress(server.baseURL());
    ASSERT_TRUE(login("store-device"));
    // A positive value means that the daily bonus is not due, so no wheel opens over the event
    // popup.
    StaticVars::s_userPacket->dailyEvent = 3600;
    const long long before = StaticVars::s_userPacket->coins;
    const std::string product = "com.brenmoorinteractive.quendiro.coins_2";
    setEvent(product);
    const std::string user = std::to_string(StaticVars::s_userPacket->userId);
    // The server books the order and returns the answer that the store would give. It is stored in
    // the activity before the tap, so the purchase is answered with it without further help.
    auto answer = server.post("/_test/store", "user_id=" + user + "&product_id=" + product + "&order_id=w1");
    ASSERT_EQ(answer.status, 200);
    ActivityControl::setString("purchaseAnswer", answer.body);
    ASSERT_NE(enterStreet(), nullptr);
    frames.advance(0.5);
    touches.tapNode(buyButton());
    ASSERT_TRUE(waitFor([&] { return StaticVars::s_userPacket->coins > before; }));
    const long long credited = StaticVars::s_userPacket->coins;
    for (Button* button : street->eventButtons) EXPECT_TRUE(button->getEnable());
    // The bar counts up to a new total, so it gets three seconds before its text is compared with
    // the packet.
    frames.advance(3);
    auto* bar = dynamic_cast<TopBar*>(street->getChildByTag(TAG_TOP_BAR));
    EXPECT_EQ(NumberLabel::parseShown(bar->coinLabel->getString()), credited);

    // A second order whose answer comes back once the street has been replaced.
    answer = server.post("/_test/store", "user_id=" + user + "&product_id=" + product + "&order_id=w2");
    // This time the answer is held back, so that the scene can be replaced between the request and
    // its result.
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    touches.tapNode(buyButton());
    frames.step();
    std::vector<long long> held = ActivityControl::takeHeldHandles();
    ASSERT_EQ(held.size(), 1u);
    CommonLayer* other = nullptr;
    runScene(testsupport::baseScreenScene(other));
    frames.step(3);
    // The replaced scene takes the street with it, so the pointer is cleared before the late
    // answer is delivered.
    street = nullptr;
    ActivityControl::callNatives({{"executeWithString", held[0], answer.body}});
    settle();
    frames.step(2);
    EXPECT_GT(StaticVars::s_userPacket->coins, credited) << "merged without the street";
}

TEST_F(StreetJvmTest, ReviewAlertWaitsForTheWheelThenOkReportsStoresAndOpensTheStore) {
    ASSERT_TRUE(server.start(4));
    HttpUtil::setBaseAddress(server.baseURL());
    ASSERT_TRUE(login("review-device"));
    Model::UserPacket* user = StaticVars::s_userPacket;
    // Level 3 and 3 plays are the lowest values that reviewWanted accepts. The negative dailyEvent
    // set next opens the wheel, which is what holds the alert back.
    user->level = 3;
    user->dailyEvent = -1;
    Settings::getInstance()->setIntegerForKey("playcount", 3);
    ActivityControl::setInt("alertButton", ActivityControl::AlertFirst);
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_NE(street->getChildByTag(TAG_ROULETTE_LAYER), nullptr);
    // Six seconds is longer than the 5 s between two checks, so at least one check has run with
    // the wheel still up.
    frames.advance(6);
    settle();
    EXPECT_TRUE(callsNamed("showAlert|").empty()) << "not while the wheel is up";
    street->removeChildByTag(TAG_ROULETTE_LAYER);
    frames.advance(5);
    settle();
    const std::vector<std::string> alerts = callsNamed("showAlert|");
    ASSERT_EQ(alerts.size(), 1u);
    // rfind from position 0 can match at the start only, which makes this a prefix test.
    EXPECT_EQ(alerts[0].rfind("showAlert|Rate this game!|Are you enjoying QUENDIRO?", 0), 0u);
    EXPECT_NE(alerts[0].find("|OK|Later"), std::string::npos);
    // The flag turns true with the server's answer to SET_REVIEW, so it is awaited in real time.
    ASSERT_TRUE(waitFor([&] { return StaticVars::s_userPacket->review; }));
    EXPECT_TRUE(Settings::getInstance()->getBoolForKey("didreview"));
    settle();
    EXPECT_EQ(callsNamed("openUrl|"), (std::vector<std::string>{"openUrl|" + WqLib::getReviewURL() + "|false"}));
}

TEST_F(StreetJvmTest, ReviewRecheckStopsWhenTheStreetLeaves) {
    useScriptedNetwork();
    setPlayer(3, 1000, -1);
    Settings::getInstance()->setIntegerForKey("playcount", 3);
    ASSERT_NE(enterStreet(), nullptr);
    frames.advance(1);
    CommonLayer* other = nullptr;
    runScene(testsupport::baseScreenScene(other));
    street = nullptr;
    // Twelve seconds would cover two more checks. The alert was still pending because of the
    // wheel, so a check that outlived the street would show up here.
    frames.advance(12);
    settle();
    EXPECT_TRUE(callsNamed("showAlert|").empty());
}

TEST_F(StreetJvmTest, ReviewAlertAlsoWaitsForTheEventPopup) {
    useScriptedNetwork();
    // With 3600 no wheel opens, which leaves the event popup as the one thing the alert waits for.
    setPlayer(3, 1000, 3600);
    Settings::getInstance()->setIntegerForKey("playcount", 3);
    ActivityControl::setInt("alertButton", ActivityControl::AlertSecond);
    setEvent("com.brenmoorinteractive.quendiro.coins_2");
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_NE(street->getChildByTag(MainScene::TAG_EVENT_POPUP), nullptr);
    frames.advance(11);
    settle();
    EXPECT_TRUE(callsNamed("showAlert|").empty()) << "not while the event popup is up";
    auto* popup = dynamic_cast<ModalLayer*>(street->getChildByTag(MainScene::TAG_EVENT_POPUP));
    popup->menuActionClose();
    // A full interval passes after the close, so the next check falls inside it wherever the timer
    // stood.
    frames.advance(5);
    settle();
    EXPECT_EQ(callsNamed("showAlert|").size(), 1u) << "at most 5 s after it closed";
}

TEST_F(StreetJvmTest, LaterChangesNothingAndTheNextEntryAsksAgain) {
    useScriptedNetwork();
    setPlayer(3, 1000, 3600);
    Settings::getInstance()->setIntegerForKey("playcount", 3);
    ActivityControl::setInt("alertButton", ActivityControl::AlertSecond);
    // Neither the wheel nor an event popup is up, so the alert comes on entry without waiting for
    // a recheck.
    ASSERT_NE(enterStreet(), nullptr);
    settle();
    frames.step(2);
    EXPECT_EQ(callsNamed("showAlert|").size(), 1u);
    EXPECT_EQ(network.count(REQUEST::SET_REVIEW), 0u);
    // Later stored nothing, so the conditions still hold for a fresh street. The calls add up over
    // the test, which is why two are expected below.
    ASSERT_NE(enterStreet(), nullptr);
    settle();
    EXPECT_EQ(callsNamed("showAlert|").size(), 2u);
}

} // namespace
