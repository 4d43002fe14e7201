// The collection board: owned items lighting in slot order with their counts, the collect button
// of a complete set and its answer (paid, failed, or arriving after the board left), Back by the
// opening screen, the sheet unloaded on leaving, and a board whose pack is still coming.
#include "CollectionFixture.h"

#include "CollectionDetailScene.h"
#include "CommonLayer.h"
#include "TopBar.h"

#include "2d/TransitionFade.h"
#include "base/Director.h"
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace collectiontest;
using namespace engine;

namespace {

// Tests pick the hotel, call open(), then move frames, touches and network answers by hand and
// read the board's own members. Nothing runs on real time, so a check just before and just after a
// moment pins when something happens.
class BoardTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        // Three calls give hotels 1 to 3, the numbers the tests pass to open(). The pack test adds
        // two more to reach hotel 5.
        addHotel();
        addHotel();
        addHotel();
    }
    // Runs the board as if screen `from` had opened it and keeps the result in `board` for the
    // helpers. The result is null when no board is on screen, so callers assert it before using
    // item() or badge().
    CollectionDetailScene* open(int hotel, int from = TAG_COLLECTION_SCENE, int theme = 0) {
        runScene(CollectionDetailScene::scene(from, hotel, theme));
        return board = ScreenDriver::screen<CollectionDetailScene>();
    }
    // Slots count from 0 while frame names count from 1, so item(1) shows 02.png.
    Sprite* item(int i) { return board->pieceSprites.at(static_cast<std::size_t>(i)); }
    Sprite* badge(int i) { return board->countBadges.at(static_cast<std::size_t>(i)); }
    std::vector<std::string> badges() {
        std::vector<std::string> texts;
        for (Sprite* b : board->countBadges) texts.push_back(badgeText(b));
        return texts;
    }
    // Looks through all open popups by title, so it does not matter which one is on top.
    bool errorShown() const {
        for (Node* popup : ScreenDriver::popups())
            if (ScreenDriver::readPopup(popup).title == "Connection Error!") return true;
        return false;
    }
    // Does not own the board. Once a test has run another scene it must not read through this
    // pointer again.
    CollectionDetailScene* board = nullptr;
};

TEST_F(BoardTest, OwnedItemsLightInSlotOrderAndNoSetMeansNoButton) {
    // One of each item except slots 0 and 3, which have none, and slot 9, which has four: 14 slots
    // owned, so no set. The last argument is the number of rewards already taken, read back below
    // as "2".
    setCollection(1, counts(1, {{0, 0}, {3, 0}, {9, 4}}), 2);
    ASSERT_NE(open(1), nullptr);
    ASSERT_EQ(board->pieceSprites.size(), 16u);
    // No time has passed yet, so even the owned items must still show their dark frame.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(shows(item(i), collection::itemFrame(i, false))) << i;
    EXPECT_EQ(board->rewardCountLabel->getString(), "2");
    EXPECT_NE(ScreenDriver::label("Reward Count:"), nullptr);

    // The first owned slot (1) lights after 0.5 s, the next (2) 0.2 s later, slot 3 is skipped.
    frames.advance(0.51);
    EXPECT_TRUE(shows(item(1), "02.png"));
    EXPECT_EQ(badgeText(badge(1)), "1");
    EXPECT_TRUE(shows(item(2), "03_off.png"));
    // Now 0.71 s in total, just past the 0.7 s at which slot 2 is due.
    frames.advance(0.2);
    EXPECT_TRUE(shows(item(2), "03.png"));
    EXPECT_TRUE(shows(item(3), "04_off.png"));
    // 4.71 s in total. At 0.2 s apart the 14th owned item lights at 0.5 + 13 x 0.2 = 3.1 s, and
    // the four seconds after which a button would appear are over too, so the missing button below
    // comes from the incomplete set.
    frames.advance(4);
    EXPECT_TRUE(shows(item(0), "01_off.png"));
    EXPECT_TRUE(shows(item(3), "04_off.png"));
    EXPECT_TRUE(shows(item(15), "16.png"));
    EXPECT_EQ(badgeText(badge(9)), "4");
    // A slot with nothing owned has an empty badge, not "0".
    EXPECT_EQ(badgeText(badge(0)), "");
    EXPECT_EQ(board->collectButton, nullptr) << "14 of 16 owned";
    EXPECT_EQ(network.count(), 0u);
}

TEST_F(BoardTest, ACompleteSetIsOfferedAfterFourSecondsAndPaidThroughTheServer) {
    // The smallest count decides the sets: two of everything and three of slot 5 make two sets
    // with one spare.
    setCollection(3, counts(2, {{5, 3}}), 1);
    ASSERT_NE(open(3), nullptr);
    // 3.9 s and then 4.1 s stand on either side of the four second mark.
    frames.advance(3.9);
    EXPECT_EQ(board->collectButton, nullptr);
    frames.advance(0.2);
    ASSERT_NE(board->collectButton, nullptr);
    EXPECT_NE(ScreenDriver::label("30,000", board->collectButton), nullptr) << "hotel 3's reward";

    touches.tapNode(board->collectButton);
    frames.step();
    // While the answer is awaited the button is off and the indicator is up, so one tap means one
    // request.
    EXPECT_FALSE(board->collectButton->getEnable());
    EXPECT_TRUE(board->indicatorShown);
    ASSERT_EQ(network.count(REQUEST::SET_COLLECTION_REWARD), 1u);

    // One set cashed, one left: the button is on again and the counts are the answer's.
    network.answer(REQUEST::SET_COLLECTION_REWARD, collectionAnswer(3, counts(1, {{5, 2}}), 2, 35000));
    frames.step(3);
    EXPECT_FALSE(board->indicatorShown);
    ASSERT_NE(board->collectButton, nullptr);
    EXPECT_TRUE(board->collectButton->getEnable());
    EXPECT_EQ(board->rewardCountLabel->getString(), "2");
    EXPECT_EQ(badgeText(badge(5)), "2");
    EXPECT_EQ(badgeText(badge(0)), "1");
    EXPECT_EQ(StaticVars::s_userPacket->coins, 35000);

    // The last set: emptied slots go dark, the button goes.
    touches.tapNode(board->collectButton);
    frames.step();
    // Slot 5 started with three, so after two sets one is left. It must stay lit while the other
    // slots go dark.
    network.answer(REQUEST::SET_COLLECTION_REWARD, collectionAnswer(3, counts(0, {{5, 1}}), 3, 65000));
    frames.step(3);
    EXPECT_EQ(board->collectButton, nullptr);
    EXPECT_TRUE(shows(item(0), "01_off.png"));
    EXPECT_EQ(badgeText(badge(0)), "");
    EXPECT_TRUE(shows(item(5), "06.png"));
    EXPECT_EQ(badgeText(badge(5)), "1");
    EXPECT_EQ(board->rewardCountLabel->getString(), "3");
    EXPECT_EQ(network.count(REQUEST::SET_COLLECTION_REWARD), 2u);
}

TEST_F(BoardTest, TheCollectRequestNamesThePlayerAndTheHotel) {
    setCollection(2, counts(1));
    ASSERT_NE(open(2), nullptr);
    frames.advance(4.1);
    ASSERT_NE(board->collectButton, nullptr);
    // Calls the handler directly, since only the request matters here and not the touch.
    board->menuActionCollectReward(board->collectButton);
    ASSERT_EQ(network.count(REQUEST::SET_COLLECTION_REWARD), 1u);
    // The body holds the player's id 7 and hotel 2. Building the expected text with the same
    // helper leaves its encoding out of the comparison.
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody("7::2", REQUEST::SET_COLLECTION_REWARD));
}

TEST_F(BoardTest, AFailedCollectShowsTheErrorAndChangesNothing) {
    setCollection(1, counts(1));
    ASSERT_NE(open(1), nullptr);
    frames.advance(4.1);
    ASSERT_NE(board->collectButton, nullptr);
    touches.tapNode(board->collectButton);
    frames.step();
    // This reply does arrive but holds only a status, with no counts or coins. The set, the reward
    // count and the badge must therefore read as they did before the tap.
    network.answer(REQUEST::SET_COLLECTION_REWARD, R"({"result_packet":{"status":3}})");
    frames.step(3);
    EXPECT_TRUE(errorShown());
    EXPECT_FALSE(board->indicatorShown);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(1), 1);
    EXPECT_EQ(board->rewardCountLabel->getString(), "0");
    EXPECT_EQ(badgeText(badge(0)), "1");
}

TEST_F(BoardTest, ACollectAnsweredAfterTheBoardLeftIsStillMerged) {
    setCollection(1, counts(1));
    ASSERT_NE(open(1), nullptr);
    frames.advance(4.1);
    touches.tapNode(board->collectButton);
    frames.step();
    // The board goes while its request is still open. The answer must then reach the stored state
    // without going through the board, and `board` is cleared so that no later line can use it.
    runScene(Scene::create());
    board = nullptr;
    network.answer(REQUEST::SET_COLLECTION_REWARD, collectionAnswer(1, counts(0), 1, 15000));
    frames.step(3);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(1), 1);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(1), 0);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 15000);
}

// from, hotel and theme go to open(). The other fields are everything that may be opened, so a
// case also fails when a second screen is opened beside the right one. lobbies lists hotels, rooms
// lists hotel and theme pairs.
struct BackCase {
    const char* name;
    int from, hotel, theme;
    int overviews, streets;
    std::vector<int> lobbies;
    std::vector<std::pair<int, int>> rooms;
};

// BoardTest already brings in gtest's Test base, so the parameter comes through
// WithParamInterface. TestWithParam would add that base a second time.
class BoardBack : public BoardTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BoardBack, ReturnsToTheOpeningScreen) {
    const BackCase& c = GetParam();
    ASSERT_NE(open(c.hotel, c.from, c.theme), nullptr);
    touches.tapNode(ScreenDriver::button(board, "ui/top/btn_back.png"));
    frames.step();
    EXPECT_EQ(opened.overviews, c.overviews);
    EXPECT_EQ(opened.streets, c.streets);
    EXPECT_EQ(opened.lobbies, c.lobbies);
    EXPECT_EQ(opened.rooms, c.rooms);
    // While screens change, the running scene is the transition itself, which is why the fade can
    // be found here.
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // Longer than the 0.5 s fade, so the change is over before the fixture is torn down.
    frames.advance(0.7);
}

// A card room needs a hotel and a theme: hotel 2 with theme 4 returns to room {2, 4}, while theme
// 0 falls back to hotel 2's lobby.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardBack,
    ::testing::Values(BackCase{"overview", TAG_COLLECTION_SCENE, 2, 0, 1, 0, {}, {}},
                      BackCase{"lobby", TAG_LOBBY_SCENE, 2, 0, 0, 0, {2}, {}},
                      BackCase{"cardSelect", TAG_CARD_SELECT_SCENE, 2, 4, 0, 0, {}, {{2, 4}}},
                      BackCase{"cardSelectWithoutTheme", TAG_CARD_SELECT_SCENE, 2, 0, 0, 0, {2}, {}},
                      BackCase{"mainScreen", TAG_MAIN_SCENE, 1, 0, 0, 1, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, ARefusedLobbyKeepsTheBoard) {
    // The lobby is still asked for and recorded, but no scene comes back, so the same board must
    // remain on screen.
    opened.refuseLobby = true;
    ASSERT_NE(open(2, TAG_LOBBY_SCENE), nullptr);
    touches.tapNode(ScreenDriver::button(board, "ui/top/btn_back.png"));
    frames.step();
    EXPECT_EQ(opened.lobbies, std::vector<int>{2});
    EXPECT_EQ(ScreenDriver::screen<CollectionDetailScene>(), board);
}

TEST_F(BoardTest, LeavingUnloadsTheHotelsSheet) {
    ASSERT_NE(open(1), nullptr);
    SpriteFrameCache* frames_ = SpriteFrameCache::getInstance();
    // Without this check the null results after leaving would prove nothing, as the sheet might
    // never have been loaded.
    ASSERT_NE(frames_->getSpriteFrameByName("bg.png"), nullptr);
    EXPECT_TRUE(shows(board->boardSprite, "bg.png"));
    runScene(Scene::create());
    EXPECT_EQ(frames_->getSpriteFrameByName("bg.png"), nullptr);
    EXPECT_EQ(frames_->getSpriteFrameByName("01_off.png"), nullptr);
}

TEST_F(BoardTest, TheTopBarOpensTheShopOverTheBoard) {
    ASSERT_NE(open(1), nullptr);
    auto* bar = dynamic_cast<TopBar*>(board->getChildByTag(TAG_TOP_BAR));
    ASSERT_NE(bar, nullptr);
    board->menuActionShop(dynamic_cast<Button*>(testsupport::findByTag(bar, SHOP_TAB_COINS)));
    EXPECT_EQ(opened.shopTabs, std::vector<int>{SHOP_TAB_COINS});
}

// A hotel whose pack (and so its sheet) is not there: the board waits for the download.
TEST_F(BoardTest, ABoardWaitsForItsPackAndAFailedPackLeavesOnlyTheBar) {
    Model::HotelPacket* fifth = nullptr;
    // Only fills the list, so that the next hotel is number 5.
    addHotel();
    fifth = addHotel(2, 1, "http://127.0.0.1:9/packs/hotel5.zip");
    (void)fifth;
    // A complete set, so the button missing after 4.1 s is due to the missing sheet and not to the
    // items.
    setCollection(5, counts(1));
    ASSERT_NE(open(5), nullptr);
    EXPECT_EQ(board->boardSprite, nullptr) << "no board from a missing sheet";
    EXPECT_TRUE(board->indicatorShown);
    ASSERT_EQ(network.count(), 1u);
    frames.advance(4.1);
    EXPECT_EQ(board->collectButton, nullptr);

    // The download ends without any reply. The indicator must go and no board may be built, but
    // Back has to be there so the player can leave.
    network.answer(-1, "", testsupport::ScriptedTransport::kNoAnswer);
    frames.step(3);
    EXPECT_FALSE(board->indicatorShown);
    EXPECT_EQ(board->boardSprite, nullptr);
    // A recorded version would let the overview open this board without downloading the pack.
    EXPECT_EQ(CommonLayer::getHotelVersion(5), 0) << "a failed pack is not recorded";
    EXPECT_NE(ScreenDriver::button(board, "ui/top/btn_back.png"), nullptr);
}

} // namespace
