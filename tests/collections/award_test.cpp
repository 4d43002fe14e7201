// The collection award popup: the award request, the item's flight into its slot and its new
// count, the collect button of a set the award completes and its answer, a failed award, answers
// that arrive after the popup has gone (merged, popup untouched), and the sheet unloaded on leaving.
#include "CollectionFixture.h"

#include "CollectionDetailLayer.h"
#include "CommonLayer.h"

#include <gtest/gtest.h>

using namespace collectiontest;
using namespace engine;

namespace {

// Puts the popup on a bare CommonLayer scene with one hotel. The request goes out as the popup
// opens, and a test then decides when and how it is answered. screen and popup are plain pointers,
// so a test that closes or removes the popup sets its pointer to null.
class AwardTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        addHotel();
        screen = CommonLayer::create();
        Scene* scene = Scene::create();
        scene->addChild(screen);
        runScene(scene);
    }
    // The popup is attached and given one frame before it is returned, so callers can check the
    // request at once. If create fails, nothing is attached and the caller gets null.
    CollectionDetailLayer* award(int hotel, int item, int source) {
        popup = CollectionDetailLayer::create(hotel, item, source);
        if (popup) screen->addChild(popup, 11);
        frames.step();
        return popup;
    }
    // The flying item is found on the board by its tag 100. It is null until a successful answer
    // starts the flight.
    Node* flown() { return popup->boardSprite->getChildByTag(100); }
    Sprite* item(int i) { return popup->pieceSprites.at(static_cast<std::size_t>(i)); }
    Sprite* badge(int i) { return popup->countBadges.at(static_cast<std::size_t>(i)); }
    bool errorShown() const {
        for (Node* p : ScreenDriver::popups())
            if (ScreenDriver::readPopup(p).title == "Connection Error!") return true;
        return false;
    }
    CommonLayer* screen = nullptr;
    CollectionDetailLayer* popup = nullptr;
};

TEST_F(AwardTest, AnItemOwnedTwiceIsLitAtOnceAndShowsThreeWhenItLands) {
    // Frame names count from 1 and slots from 0, so slot 4 shows 05.png. A slot with a count of 0
    // uses the _off frame.
    setCollection(1, counts(0, {{4, 2}, {9, 1}}));
    ASSERT_NE(award(1, 4, 1), nullptr);
    EXPECT_EQ(popup->getTag(), TAG_COLLECTION_DETAIL_LAYER);
    EXPECT_TRUE(shows(item(4), "05.png"));
    EXPECT_EQ(badgeText(badge(4)), "2");
    EXPECT_TRUE(shows(item(9), "10.png"));
    EXPECT_TRUE(shows(item(0), "01_off.png"));
    ASSERT_EQ(network.count(REQUEST::SET_COLLECTION), 1u);
    // The fields are user 7, hotel 1, item 4 and source 1, in that order.
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody("7::1::4::1", REQUEST::SET_COLLECTION));
    EXPECT_EQ(popup->rewardCountLabel, nullptr) << "the reward texts come with the answer";

    // The answer already carries the count of 3, but the badge must stay at 2 until the item
    // lands, between 1.1 and 1.4 seconds later.
    network.answer(REQUEST::SET_COLLECTION, collectionAnswer(1, counts(0, {{4, 3}, {9, 1}}), 0));
    frames.step(2);
    ASSERT_NE(flown(), nullptr);
    EXPECT_EQ(flown()->getLocalZOrder(), 20);
    ASSERT_NE(popup->rewardCountLabel, nullptr);
    EXPECT_EQ(popup->rewardCountLabel->getString(), "0");
    EXPECT_EQ(popup->collectButton, nullptr) << "no complete set";
    frames.advance(1.1);
    EXPECT_EQ(badgeText(badge(4)), "2") << "still flying";
    frames.advance(0.3);
    EXPECT_EQ(badgeText(badge(4)), "3");
    // The slot's own sprite is made transparent because the landed item now takes its place. That
    // item also drops from z-order 20, above the board's pieces during the flight, to 5.
    EXPECT_EQ(item(4)->getOpacity(), 0) << "the flown item stands in the slot";
    EXPECT_EQ(flown()->getLocalZOrder(), 5);
    EXPECT_EQ(flown()->getPosition(), collection::slotPosition(4));
}

TEST_F(AwardTest, TheAwardThatCompletesTheSetOffersTheCollectAtOnce) {
    // Fifteen slots hold one item and slot 7 none, so this award is the one that fills the
    // sixteenth.
    setCollection(1, counts(1, {{7, 0}}));
    ASSERT_NE(award(1, 7, -1), nullptr);
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody("7::1::7::0", REQUEST::SET_COLLECTION))
        << "the bingo reward screen's -1 goes as 0";
    // Before the answer the board shows the old counts, so the slot is dark and its badge hidden
    // although the award has been requested.
    EXPECT_TRUE(shows(item(7), "08_off.png"));
    EXPECT_EQ(badgeText(badge(7)), "");

    network.answer(REQUEST::SET_COLLECTION, collectionAnswer(1, counts(1), 0));
    frames.step(2);
    // The button depends on the counts in the answer, not on the landing, so it is there two
    // frames later.
    ASSERT_NE(popup->collectButton, nullptr) << "while the item still flies";
    EXPECT_NE(ScreenDriver::label("10,000", popup->collectButton), nullptr);
    frames.advance(1.6);
    EXPECT_EQ(badgeText(badge(7)), "1");

    touches.tapNode(popup->collectButton);
    frames.step();
    // Switched off by the tap, so that a second tap cannot send another collect while the first is
    // waiting.
    EXPECT_FALSE(popup->collectButton->getEnable());
    ASSERT_EQ(network.count(REQUEST::SET_COLLECTION_REWARD), 1u);
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody("7::1", REQUEST::SET_COLLECTION_REWARD));
    // The answer empties the slots, counts one reward taken and holds 15000 coins, which is the
    // player's 5000 plus the 10,000 on the button.
    network.answer(REQUEST::SET_COLLECTION_REWARD, collectionAnswer(1, counts(0), 1, 15000));
    frames.step(3);
    // The set is cashed: every slot dark again, the flown item hidden behind its opaque slot.
    EXPECT_EQ(popup->collectButton, nullptr);
    EXPECT_EQ(popup->rewardCountLabel->getString(), "1");
    EXPECT_TRUE(shows(item(7), "08_off.png"));
    EXPECT_EQ(item(7)->getOpacity(), 255);
    EXPECT_EQ(flown()->getOpacity(), 0);
    EXPECT_EQ(badgeText(badge(7)), "");
    EXPECT_EQ(StaticVars::s_userPacket->coins, 15000);
}

TEST_F(AwardTest, AFailedAwardShowsTheErrorAndNoFlight) {
    // The set is complete from the start, so the missing button below shows that a failed award
    // offers no collect even when the counts would allow one.
    setCollection(1, counts(1));
    ASSERT_NE(award(1, 2, 1), nullptr);
    network.answer(REQUEST::SET_COLLECTION, "", testsupport::ScriptedTransport::kNoAnswer);
    frames.step(3);
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(flown(), nullptr);
    EXPECT_EQ(popup->collectButton, nullptr);
    EXPECT_EQ(popup->rewardCountLabel, nullptr);
}

TEST_F(AwardTest, AnAwardAnsweredAfterThePopupClosedIsStillMerged) {
    setCollection(1, counts(0));
    ASSERT_NE(award(1, 3, 1), nullptr);
    // Closed while the award request is still open. The answer that follows has to reach the
    // stored collection without touching the popup.
    popup->menuActionClose(nullptr);
    popup = nullptr;
    frames.step();
    EXPECT_EQ(screen->getChildByTag(TAG_COLLECTION_DETAIL_LAYER), nullptr);
    network.answer(REQUEST::SET_COLLECTION, collectionAnswer(1, counts(0, {{3, 1}}), 0));
    frames.step(3);
    EXPECT_EQ(StaticVars::getCollectionItem(1, 3), 1);
    EXPECT_TRUE(ScreenDriver::popups().empty()) << "nothing shows for a popup that has gone";
}

TEST_F(AwardTest, ACollectAnsweredAfterThePopupWasRemovedIsStillMerged) {
    setCollection(1, counts(1));
    ASSERT_NE(award(1, 0, 1), nullptr);
    // The award's answer has to come first, because the collect button is created from it. Two of
    // each item still make a complete set.
    network.answer(REQUEST::SET_COLLECTION, collectionAnswer(1, counts(2), 0));
    frames.step(2);
    ASSERT_NE(popup->collectButton, nullptr);
    touches.tapNode(popup->collectButton);
    frames.step();
    // The bingo reward screen's continue step removes a popup still present.
    popup->removeFromParent();
    popup = nullptr;
    network.answer(REQUEST::SET_COLLECTION_REWARD, collectionAnswer(1, counts(1), 1, 25000));
    frames.step(3);
    // Both values come from the collect answer alone: the award's answer had left 0 rewards and
    // 5000 coins.
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(1), 1);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 25000);
}

TEST_F(AwardTest, TheSheetIsUnloadedWhenThePopupLeaves) {
    // Item -1 opens the board without an award, so no request is sent.
    ASSERT_NE(award(1, -1, 1), nullptr);
    EXPECT_EQ(network.count(), 0u);
    ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("01_off.png"), nullptr);
    popup->menuActionClose(popup->closeButton);
    popup = nullptr;
    // The frames are looked up after a step, once the popup has left the scene. Both names must be
    // gone from the shared cache, or another screen asking for bg.png could be given this sheet's
    // picture.
    frames.step();
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("01_off.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bg.png"), nullptr);
}

} // namespace
