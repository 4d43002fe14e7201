// Entering a hotel from the street against game-server: the pack downloaded once, recorded and
// the lobby opened; a bad checksum or a missing pack recorded nothing and left the street
// usable; a version-0 hotel without a download; leaving during a download runs nothing after.
#include "ServerStreet.h"

#include "CommonLayer.h"
#include "PopupLayer.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

using namespace lobbytest;
using testsupport::ScreenDriver;

class MainSceneEnter : public ServerStreetTest {
protected:
    bool warningShown() {
        for (engine::Node* popup : ScreenDriver::popups())
            if (ScreenDriver::readPopup(popup).title == "Warning") return true;
        return false;
    }
};

TEST_F(MainSceneEnter, AHotelPackIsDownloadedOnceRecordedAndTheLobbyOpens) {
    start();
    ASSERT_TRUE(open());
    ASSERT_EQ(CommonLayer::getHotelVersion(1), 0);
    touches.tapNode(building(1));
    touches.tapNode(building(1));
    frames.step();
    EXPECT_TRUE(screen->indicatorShown);
    ASSERT_TRUE(waitFor([&] { return !links.lobbies.empty(); }));
    EXPECT_EQ(links.lobbies, std::vector<int>{1});
    EXPECT_EQ(CommonLayer::getHotelVersion(1), StaticVars::s_hotelPacket.at(0)->version);
    EXPECT_EQ(count("/packs/hotel1.zip"), 1);
    EXPECT_FALSE(screen->indicatorShown);
    // Entering again later needs no download.
    frames.advance(1);
    ASSERT_TRUE(open());
    touches.tapNode(building(1));
    frames.step();
    EXPECT_EQ(links.lobbies, (std::vector<int>{1, 1}));
    EXPECT_EQ(count("/packs/hotel1.zip"), 1);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> serverArgs;
    const char* armedMode; // a failure of the pack's address, "" for none
};

class MainSceneEnterFailure : public MainSceneEnter, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MainSceneEnterFailure, NothingIsRecordedAndTheStreetIsUsableAgain) {
    const FailureCase& c = GetParam();
    start(c.serverArgs);
    if (*c.armedMode) {
        ASSERT_TRUE(server.arm("/packs/hotel1.zip", c.armedMode, 1));
    }
    ASSERT_TRUE(open());
    touches.tapNode(building(1));
    ASSERT_TRUE(waitFor([&] { return warningShown(); }));
    EXPECT_TRUE(links.lobbies.empty());
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 0);
    EXPECT_FALSE(screen->indicatorShown);
    EXPECT_TRUE(screen->streetTouchEnabled);
    EXPECT_TRUE(building(1)->getEnable());
    EXPECT_TRUE(building(2)->getEnable() == (StaticVars::s_userPacket->level >= StaticVars::s_hotelPacket.at(1)->openLevel));
    EXPECT_EQ(count("/packs/hotel1.zip"), 1);
    // The warning closed, the player tries again: with the server mended the lobby opens.
    for (engine::Node* popup : ScreenDriver::popups()) popup->removeFromParent();
    ASSERT_TRUE(server.resetControls());
    if (!c.serverArgs.empty()) return; // the login's checksum stays bad for this run
    touches.tapNode(building(1));
    ASSERT_TRUE(waitFor([&] { return !links.lobbies.empty(); }));
    EXPECT_EQ(links.lobbies, std::vector<int>{1});
    EXPECT_EQ(count("/packs/hotel1.zip"), 2);
}

INSTANTIATE_TEST_SUITE_P(Packs, MainSceneEnterFailure,
                         ::testing::Values(FailureCase{"BadChecksum", {"--bad-checksum"}, ""},
                                           FailureCase{"NotFound", {}, "404"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(MainSceneEnter, AVersionZeroHotelOfTheVariantOpensWithoutADownload) {
    start({"--fixtures", std::string(PROJECT_SOURCE_DIR_PATH) + "/server/variants/hotel_v0"});
    ASSERT_EQ(StaticVars::s_hotelPacket.at(1)->version, 0);
    ASSERT_TRUE(open());
    Button* second = building(2);
    ASSERT_TRUE(second->getEnable());
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(picture(2)), "hotels/hotel2_off.png"));
    EXPECT_EQ(screen->lastOpenHotel, 1) << "a version-0 hotel is never the last open one";
    frames.advance(1.5);
    touches.tapNode(second);
    frames.step();
    EXPECT_EQ(links.lobbies, std::vector<int>{2});
    for (const std::string& path : paths()) EXPECT_EQ(path.find("/packs/"), std::string::npos) << path;
}

TEST_F(MainSceneEnter, LeavingDuringADownloadRunsNothingOnTheOldScreen) {
    start();
    ASSERT_TRUE(server.arm("/packs/hotel1.zip", "delay", 1, "delay_ms=300"));
    ASSERT_TRUE(open());
    touches.tapNode(building(1));
    frames.step();
    ASSERT_TRUE(screen->indicatorShown);
    // Another screen takes over while the pack is on its way.
    runScene(engine::Scene::create());
    screen = nullptr;
    ASSERT_TRUE(waitFor([&] { return CommonLayer::getHotelVersion(1) > 0; }));
    frames.advance(1);
    EXPECT_TRUE(links.lobbies.empty()) << "the old screen's continuation never ran";
    EXPECT_EQ(ScreenDriver::screen<MainScene>(), nullptr);
}

} // namespace
