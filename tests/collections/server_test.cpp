// The collection screens against game-server: a hotel's pack downloaded before its board opens
// (and a pack that fails its check), and items won on the bingo reward screen flying onto the
// board until the set is complete, the set paid once and a second collect refused.
#include "CollectionFixture.h"
#include "GameServerFixture.h"
#include "SendRequest.h"

#include "CollectionDetailLayer.h"
#include "CollectionDetailScene.h"
#include "CollectionScene.h"
#include "CommonLayer.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace collectiontest;
using namespace engine;

namespace {

// Each test starts its own server through start(), logs in and then plays against real answers.
// These take real time, so the tests step frames until a condition holds instead of advancing a
// fixed time. start() is not part of SetUp because one test passes the server an option.
class CollectionServerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Must come before the link is set below, so that the real board replaces the recording
        // one and not the other way round.
        opened.install();
        // The overview opens the real board.
        GameLinks::get().collectionDetailScene = [](int from, int hotel, int theme) {
            return CollectionDetailScene::scene(from, hotel, theme);
        };
    }
    void TearDown() override {
        // The server is stopped last, so it is still there while the game side is taken down.
        GameTest::TearDown();
        server.stop();
    }
    // Brings the game to the state after a login: server address, user packet and hotel list. It
    // returns void because gtest's ASSERT macros need that.
    void start(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(server.start(1, args));
        // Has to follow the server's start and come before the login, which is the first request
        // sent to this address.
        HttpUtil::setBaseAddress(server.baseURL());
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER,
            "collector-device::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::", 15);
        ASSERT_TRUE(isResponseOK(response));
        StaticVars::updatePacket(response);
        // The list is emptied and filled with clones, since the login response that holds the
        // packets is released right after.
        StaticVars::s_hotelPacket.clear();
        if (auto* hotels = response->list<Model::HotelPacket>("HOTEL_PACKETS"))
            for (Model::HotelPacket* hotel : *hotels) StaticVars::s_hotelPacket.pushBack(hotel->clone());
        releaseResponseData(response);
        ASSERT_NE(StaticVars::s_userPacket, nullptr);
        ASSERT_GE(StaticVars::s_hotelPacket.size(), 1u);
        user = std::to_string(StaticVars::s_userPacket->userId);
    }
    // Steps frames until the condition holds, and returns false when the seconds run out first, so
    // the callers assert the result.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }
    bool popupTitled(const std::string& title) const {
        for (Node* popup : ScreenDriver::popups())
            if (ScreenDriver::readPopup(popup).title == title) return true;
        return false;
    }
    testsupport::GameServerFixture server;
    Opened opened;
    std::string user;
};

TEST_F(CollectionServerTest, AHotelsPackIsInstalledBeforeItsBoardOpens) {
    start();
    runScene(CollectionScene::scene());
    auto* overview = ScreenDriver::screen<CollectionScene>();
    ASSERT_NE(overview, nullptr);
    touches.tapNode(overview->hotelTiles.at(0));
    frames.step();
    EXPECT_TRUE(overview->indicatorShown);
    // The download and the fade to the board both happen within this wait.
    ASSERT_TRUE(waitFor([] { return ScreenDriver::screen<CollectionDetailScene>() != nullptr; }));
    auto* board = ScreenDriver::screen<CollectionDetailScene>();
    EXPECT_EQ(board->fromSceneTag, TAG_COLLECTION_SCENE);
    // Recording the list's version is what lets the next tap open the board without another
    // download.
    EXPECT_EQ(CommonLayer::getHotelVersion(1), StaticVars::s_hotelPacket.at(0)->version);
    const std::string installed = Files::getInstance()->getWritablePath() + "data/hotel1/collection_1.plist";
    EXPECT_TRUE(Files::getInstance()->isFileExist(installed));
    ASSERT_NE(board->boardSprite, nullptr);
    EXPECT_TRUE(shows(board->boardSprite, "bg.png"));
    EXPECT_EQ(board->pieceSprites.size(), 16u);
}

TEST_F(CollectionServerTest, APackFailingItsCheckIsReportedAndNotRecorded) {
    // Makes the server offer a pack that does not pass the check after its download.
    start({"--bad-checksum"});
    runScene(CollectionScene::scene());
    auto* overview = ScreenDriver::screen<CollectionScene>();
    ASSERT_NE(overview, nullptr);
    touches.tapNode(overview->hotelTiles.at(0));
    ASSERT_TRUE(waitFor([&] { return popupTitled("Warning"); }));
    EXPECT_FALSE(overview->indicatorShown);
    // Stays 0, so the bad pack does not count as installed.
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 0);
    EXPECT_EQ(ScreenDriver::screen<CollectionScene>(), overview) << "no board";
    EXPECT_EQ(overview->installingHotel, 0) << "the tiles work again";
}

TEST_F(CollectionServerTest, BingoItemsCompleteTheSetWhichIsPaidOnce) {
    start();
    // A bingo round in hotel 1 (theme 3): its reward screen may award hotel 1's items.
    Model::ResponseData* round = testsupport::sendAndWait(frames, REQUEST::BINGO_START_GAME, user + "::1::3");
    ASSERT_TRUE(isResponseOK(round));
    releaseResponseData(round);

    CommonLayer* screen = CommonLayer::create();
    Scene* scene = Scene::create();
    scene->addChild(screen);
    runScene(scene);
    // The starting balance is the server's choice, so the payment is checked as a difference.
    const long long coinsBefore = StaticVars::s_userPacket->coins;
    CollectionDetailLayer* popup = nullptr;
    // Each round closes the last popup and opens a new one that brings one more item. After item i
    // the slots 0 to i hold one each, so the set is complete, and the button there, only at item
    // 15.
    for (int item = 0; item < 16; ++item) {
        if (popup) popup->menuActionClose(popup->closeButton);
        popup = CollectionDetailLayer::create(1, item, -1);
        screen->addChild(popup, 11);
        // The label is missing until the award has been answered, so this waits for the server
        // before the count is read.
        ASSERT_TRUE(waitFor([&] { return popup->rewardCountLabel != nullptr; })) << "item " << item;
        EXPECT_EQ(StaticVars::getCollectionItem(1, item), 1);
        EXPECT_EQ(popup->collectButton != nullptr, item == 15) << "item " << item;
    }
    // Gives the last item time to reach its slot, where its badge is then read.
    frames.advance(1.6);
    EXPECT_EQ(badgeText(popup->countBadges.at(15)), "1");

    touches.tapNode(popup->collectButton);
    ASSERT_TRUE(waitFor([&] { return popup->rewardCountLabel->getString() == "1"; }));
    EXPECT_EQ(popup->collectButton, nullptr) << "no set left";
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsBefore + 10000);
    // One of each was owned, so paying the set leaves every slot empty.
    EXPECT_EQ(StaticVars::getCollectionCount(1), 0);

    // A second collect of the same set is refused by the server and pays nothing.
    popup->menuActionCollectReward(nullptr);
    // Wait for the refusal first: before it arrives, unchanged coins would prove nothing.
    ASSERT_TRUE(waitFor([&] { return popupTitled("Connection Error!"); }));
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsBefore + 10000);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(1), 1);
}

} // namespace
