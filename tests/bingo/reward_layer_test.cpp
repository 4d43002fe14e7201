// The reward screen over the round screen: at least one chest, the counters counting up after
// 0.8 s, OPEN ALL with and without enough keys, the chest rewards counted and flown in, the one
// collection item, the keys shop with the parent's top bar, CONTINUE taking off the keys spent,
// and no touch reaching the screen beneath.
#include "GameTest.h"
#include "ScreenDriver.h"

#include "Button.h"
#include "CollectionDetailLayer.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "NumberLabel.h"
#include "RewardLayer.h"
#include "ShopLayer.h"
#include "StaticVars.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/RefPtr.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using testsupport::ScreenDriver;

namespace {

// Fixture that puts a player, a bingo theme and its settings into StaticVars, then lets a case
// drive the reward screen by taps and frames. A case first sets keys and counters, calls show(),
// waits with settle(), scripts the random draws and only then taps OPEN ALL, which uses them up in
// order. The screen's callbacks write into shopTabs, continues, opened and beneathTaps, so a case
// checks what the screen reported as well as what it displays.
class RewardTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useScriptedNetwork();
        StaticVars::s_isSoundOn = true;
        auto* user = new Model::UserPacket();
        user->userId = 7;
        // Four keys just cover the four-chest case; cases about too few keys lower this before
        // show().
        user->keys = 4;
        StaticVars::s_userPacket = user;
        auto* room = new Model::ThemePacket();
        room->category = "bingo";
        // Rows in the order XP, chips, coins, keys. Two values are an inclusive range, a single
        // one a fixed amount, so a coin chest gives 5 whatever the amount draw is.
        room->bingoBonusGameScore = {{10, 20}, {100, 200}, {5}, {1, 3}};
        StaticVars::s_themePacket.pushBack(room);
        // Gives up the reference from new; the list keeps the packet alive from here on.
        room->release();
        theme = room;
        auto* config = new Model::BingoPacket();
        // No draw is below 0, so no chest turns into the collection item unless a case raises
        // this. The collection draw is still taken for each chest, hence the leading 99 in the
        // scripts.
        config->collectionPercent = 0;
        config->collectionRedraw = 0;
        StaticVars::s_bingoPacket = config;
        // Stands in for the shop with an empty node and records the tab asked for. It never closes
        // by itself, so a case using it has to call didShopClosed().
        GameLinks::get().shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return Node::create();
        };
    }


    // Builds the scene with the reward screen above the round screen. The chest counter is raised
    // before the layer is created; 0 leaves it alone, so the screen starts from a round that won
    // no chests.
    RewardLayer* show(int chests) {
        if (chests > 0) StaticVars::increaseReward(REWARD_CHEST, chests);
        Scene* scene = Scene::create();
        screen = CommonLayer::create();
        scene->addChild(screen);
        beneath = Button::create("ui/btn_g.png", [this](Button*) { ++beneathTaps; }, Button::NO_EFFECT);
        beneath->setPosition(40, 620);
        screen->rootNode->addChild(beneath);
        // Stores the round's key counter as it stands at the moment of the callback, which shows
        // whether the spent keys were taken off before it ran.
        reward = RewardLayer::create([this] { continues.push_back(StaticVars::getReward(REWARD_KEYS)); }, 1, 1);
        EXPECT_NE(reward, nullptr);
        reward->chestsOpened = [this](int spent) { opened.push_back(spent); };
        screen->addChild(reward, 10);
        // Held past its removal, so that a case can look at it after CONTINUE.
        kept = engine::RefPtr<RewardLayer>(reward);
        runScene(scene);
        return reward;
    }

    // Past the pop-in, so that the buttons take taps at their places.
    void settle() { frames.advance(0.5); }

    // Runs two frames after the touch so its effects are in place on return. True does not mean
    // that the node reacted: the covered button gives true as well, with no tap counted.
    bool tap(Node* node) {
        const bool tapped = ScreenDriver::tap(node);
        frames.step(2);
        return tapped;
    }

    // Through the chests' animation to CONTINUE.
    void untilContinue() {
        // A failed ASSERT leaves only this helper, not the case that called it.
        ASSERT_TRUE(frames.stepUntil([this] { return reward->continueButton != nullptr; }, 600));
        frames.advance(0.3);
    }

    // A missing label becomes a text that fails the comparison readably instead of a null access.
    static std::string text(Label* label) { return label ? label->getString() : "<none>"; }

    Model::UserPacket* player() const { return StaticVars::s_userPacket; }

    // Drops the fixture's own hold on the layer before the base class cleans up.
    void TearDown() override {
        kept = nullptr;
        GameTest::TearDown();
    }

    Model::ThemePacket* theme = nullptr;
    engine::RefPtr<RewardLayer> kept;
    // Plain pointers into the scene, set by show() and null before it. Of these, only reward is
    // also held by kept and so outlives its removal.
    CommonLayer* screen = nullptr;
    Button* beneath = nullptr;
    RewardLayer* reward = nullptr;
    std::vector<int> shopTabs;
    // One entry per CONTINUE callback, so the size tells how often it fired and the value which
    // keys were left.
    std::vector<int> continues;
    std::vector<int> opened;
    int beneathTaps = 0;
};

TEST_F(RewardTest, ARoundWithoutChestsStillShowsOneAndItTakesOneKey) {
    player()->keys = 1;
    show(0);
    EXPECT_EQ(StaticVars::getReward(REWARD_CHEST), 1);
    EXPECT_EQ(text(reward->chestCountLabel), "x1");
    EXPECT_EQ(text(reward->keyCountLabel), "1");
    settle();
    // 99 is not below 0 %, so no collection item; kind draw 0 is XP and amount draw 0 gives 10.
    Random::script({99, 0, 0});
    ASSERT_TRUE(tap(reward->openAllButton));
    EXPECT_EQ(reward->keysSpent, 1);
    EXPECT_EQ(player()->keys, 0);
    EXPECT_EQ(text(reward->keyCountLabel), "0");
    EXPECT_EQ(reward->needKeysPopup, nullptr);
}

TEST_F(RewardTest, TheCountersCountUpToTheRoundsRewardsAfterPointEightSeconds) {
    StaticVars::increaseReward(REWARD_XP, 120);
    StaticVars::increaseReward(REWARD_CHIPS, 45);
    StaticVars::increaseReward(REWARD_COINS, 2500);
    StaticVars::increaseReward(REWARD_KEYS, 3);
    show(2);
    const std::vector<AudioCall> sounds = Audio::getInstance()->callsOf("playEffect");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const AudioCall& c) { return c.file == "sounds/rewards.mp3"; }));
    EXPECT_EQ(reward->getOpacity(), 127);
    // Just short of the 0.8 s delay, so no counter may have moved yet.
    frames.advance(0.75);
    for (NumberLabel* label : {reward->xpLabel, reward->chipLabel, reward->coinLabel, reward->keyLabel})
        EXPECT_EQ(label->getString(), "0");
    ASSERT_TRUE(frames.stepUntil([this] { return reward->coinLabel->getString() == "2,500"; }, 600));
    // Coins are only the counter waited for; the extra second lets the others reach their ends
    // too.
    frames.advance(1);
    EXPECT_EQ(reward->xpLabel->getString(), "120");
    EXPECT_EQ(reward->chipLabel->getString(), "45");
    EXPECT_EQ(reward->keyLabel->getString(), "3");
    EXPECT_EQ(text(reward->chestCountLabel), "x2");
}

// The player's 3 keys are short of 4 chests although the round won 2 more: 3 + 2 would be enough,
// so the case also shows that keys won in the round do not open its chests.
TEST_F(RewardTest, KeysShortOfTheChestsOpenNothingAndContinueSpendsNone) {
    player()->keys = 3;
    StaticVars::increaseReward(REWARD_KEYS, 2);
    show(4);
    settle();
    ASSERT_TRUE(tap(reward->openAllButton));
    ASSERT_NE(reward->needKeysPopup, nullptr);
    EXPECT_NE(ScreenDriver::label("Not Enough Keys"), nullptr);
    EXPECT_NE(ScreenDriver::label("You need more Keys to open Chests."), nullptr);
    EXPECT_FALSE(reward->openAllButton->getEnable());
    EXPECT_FALSE(reward->buyKeysButton->getEnable());
    // A second OPEN ALL while it is up adds no second popup.
    reward->showNeedKeys();
    EXPECT_EQ(reward->getChildrenCount(), 2u);

    frames.advance(0.5);
    // The search finds the caption; its parent is the button that takes the tap.
    ASSERT_TRUE(tap(ScreenDriver::label("CANCLE")->getParent()));
    EXPECT_EQ(reward->needKeysPopup, nullptr);
    EXPECT_EQ(ScreenDriver::label("Not Enough Keys"), nullptr);
    // Cancelling gives up the chests for good: OPEN ALL is gone and CONTINUE is there at once,
    // with no chest animation to wait for.
    EXPECT_EQ(reward->openAllButton, nullptr);
    ASSERT_NE(reward->continueButton, nullptr);
    EXPECT_TRUE(reward->chests.empty());
    EXPECT_TRUE(opened.empty());

    frames.advance(0.3);
    ASSERT_TRUE(tap(reward->continueButton));
    ASSERT_EQ(continues.size(), 1u);
    EXPECT_EQ(continues[0], 2) << "the round's keys, none spent";
    EXPECT_EQ(player()->keys, 3);
    // CONTINUE takes the layer out of its parent; reading it here works because kept still holds
    // it.
    EXPECT_EQ(reward->getParent(), nullptr);
}

TEST_F(RewardTest, EnoughKeysOpenEveryChestAndContinueTakesThemOffTheRoundsKeys) {
    StaticVars::increaseReward(REWARD_XP, 100);
    StaticVars::increaseReward(REWARD_KEYS, 1);
    show(4);
    settle();
    // Per chest: the collection draw, the kind, the amount.
    Random::script({99, 0, 5, /**/ 99, 40, 50, /**/ 99, 60, 0, /**/ 99, 90, 2});
    ASSERT_TRUE(tap(reward->openAllButton));
    EXPECT_EQ(reward->keysSpent, 4);
    // The player's keys go down at once, while the round's key counter is reduced only on
    // CONTINUE.
    EXPECT_EQ(player()->keys, 0);
    ASSERT_EQ(reward->chests.size(), 4u);
    // 100 from the round plus 10 + 5 from the first chest.
    EXPECT_EQ(StaticVars::getReward(REWARD_XP), 115);
    // Kind draw 40 is chips, and amount draw 50 in 100 to 200 gives 150.
    EXPECT_EQ(StaticVars::getReward(REWARD_CHIPS), 150);
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), 5);
    // 1 from the round plus 3 from the last chest, whose amount draw 2 in 1 to 3 gives 1 + 2.
    EXPECT_EQ(StaticVars::getReward(REWARD_KEYS), 4) << "the keys won, before the spent ones go";
    EXPECT_EQ(opened, std::vector<int>{4});

    // The icons fan out over the open chest, then fly into the counters and go.
    Sprite* icon = reward->chests[3].icon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(text(dynamic_cast<Label*>(icon->getChildren().at(0))), "3");
    frames.advance(0.7);
    const float cx = reward->background->getContentSize().width / 2;
    // Four icons 72 apart, centred on the chest: the first is 36 * 3 = 108 left of the middle, the
    // fourth, index 3, 108 right of it.
    EXPECT_FLOAT_EQ(icon->getPositionX(), cx - 36 * 3 + 72 * 3);
    EXPECT_FLOAT_EQ(icon->getScale(), 1);
    EXPECT_EQ(reward->continueButton, nullptr);

    untilContinue();
    EXPECT_EQ(reward->chests[3].icon, nullptr) << "the icon has gone into its counter";
    EXPECT_EQ(reward->openAllButton, nullptr);
    EXPECT_EQ(reward->keyLabel->getString(), "4");
    ASSERT_TRUE(tap(reward->continueButton));
    // The 4 spent keys come off the counter's 4 before the callback runs, so it sees 0.
    EXPECT_EQ(continues, std::vector<int>{0});
    EXPECT_EQ(StaticVars::getReward(REWARD_KEYS), 0);
    // Once only, however often pressed.
    reward->menuActionContinue(nullptr);
    frames.step(2);
    EXPECT_EQ(continues.size(), 1u);
}

TEST_F(RewardTest, AtAHundredPercentTheFirstChestIsTheCollectionItemRecordedWithSourceZero) {
    StaticVars::s_bingoPacket->collectionPercent = 100;
    show(3);
    settle();
    // The first 0 is below 100 and makes the first chest the item with no further draw. The other
    // two still take three draws each, and the item itself is drawn last, with 14.
    Random::script({0, /**/ 0, 0, 0, /**/ 0, 0, 0, /**/ 14});
    ASSERT_TRUE(tap(reward->openAllButton));
    EXPECT_TRUE(reward->collectionFound);
    EXPECT_EQ(reward->chests.size(), 2u);
    untilContinue();
    // The flag is cleared once the item's layer is up, so the item is not given twice.
    EXPECT_FALSE(reward->collectionFound);
    auto* item = dynamic_cast<CollectionDetailLayer*>(reward->getChildByTag(TAG_COLLECTION_DETAIL_LAYER));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLocalZOrder(), 11);
    EXPECT_EQ(item->itemIndex, 15) << "draw 14 gives item 15";
    EXPECT_EQ(item->awardParams(), "7::1::15::0");
    EXPECT_EQ(network.count(REQUEST::SET_COLLECTION), 1u);
    EXPECT_FALSE(reward->buyKeysButton->getEnable());
}

TEST_F(RewardTest, TheKeyButtonOpensTheKeysShopWithTheParentsTopBarAndItsCloseRefreshes) {
    player()->keys = 1;
    show(2);
    settle();
    ASSERT_TRUE(tap(reward->buyKeysButton));
    EXPECT_EQ(shopTabs, std::vector<int>{SHOP_TAB_KEYS});
    // The bar is looked up on the round screen, not on the reward layer, since the parent owns it
    // while the shop is open.
    auto* bar = dynamic_cast<TopBar*>(screen->getChildByTag(TAG_TOP_BAR));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), ZORDER_TOP_BAR);
    EXPECT_FALSE(reward->openAllButton->getEnable());
    frames.advance(0.35);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 0);

    // Keys bought in the shop are imitated by changing the packet; the label picks them up only
    // when the shop closes.
    player()->keys = 9;
    reward->didShopClosed();
    EXPECT_EQ(screen->getChildByTag(TAG_TOP_BAR), nullptr);
    EXPECT_EQ(text(reward->keyCountLabel), "9");
    EXPECT_TRUE(reward->openAllButton->getEnable());
    EXPECT_TRUE(reward->buyKeysButton->getEnable());

    // From "Not Enough Keys", BUY takes the popup away before the shop opens.
    player()->keys = 0;
    // 0 keys against 2 chests brings the popup back, which also shows that OPEN ALL works again
    // after the shop.
    ASSERT_TRUE(tap(reward->openAllButton));
    ASSERT_NE(reward->needKeysPopup, nullptr);
    frames.advance(0.5);
    ASSERT_TRUE(tap(ScreenDriver::label("BUY")->getParent()));
    EXPECT_EQ(reward->needKeysPopup, nullptr);
    EXPECT_EQ(ScreenDriver::label("Not Enough Keys"), nullptr);
    EXPECT_EQ(shopTabs.size(), 2u);
    EXPECT_NE(screen->getChildByTag(TAG_TOP_BAR), nullptr);
}

// Puts the real ShopLayer in place of the stub, so the return to the reward screen is set off by
// the shop's own close and not by a direct call to didShopClosed().
TEST_F(RewardTest, ClosingTheRealShopHandsBackToTheScreen) {
    GameLinks::get().shopLayer = [](int tab) -> Node* { return ShopLayer::create(static_cast<kShopTab>(tab)); };
    player()->keys = 1;
    show(2);
    settle();
    ASSERT_TRUE(tap(reward->buyKeysButton));
    ShopLayer* shop = nullptr;
    // The shop hangs on the reward layer itself, while its top bar hangs on the screen beneath.
    for (Node* child : reward->getChildren())
        if (auto* found = dynamic_cast<ShopLayer*>(child)) shop = found;
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(screen->getChildByTag(TAG_TOP_BAR), nullptr);
    player()->keys = 6;
    shop->menuActionClose(nullptr);
    frames.step(3);
    EXPECT_EQ(screen->getChildByTag(TAG_TOP_BAR), nullptr);
    EXPECT_EQ(text(reward->keyCountLabel), "6");
    EXPECT_TRUE(reward->openAllButton->getEnable());
}

TEST_F(RewardTest, WithoutAShopTheScreenGoesBackToWaiting) {
    // With no shop to create, BUY must still remove the popup and enable both buttons again, or
    // the player would be stuck; no top bar may be left behind.
    GameLinks::get().shopLayer = nullptr;
    player()->keys = 0;
    show(1);
    settle();
    ASSERT_TRUE(tap(reward->openAllButton));
    frames.advance(0.5);
    ASSERT_TRUE(tap(ScreenDriver::label("BUY")->getParent()));
    EXPECT_EQ(reward->needKeysPopup, nullptr);
    EXPECT_EQ(screen->getChildByTag(TAG_TOP_BAR), nullptr);
    EXPECT_TRUE(reward->openAllButton->getEnable());
    EXPECT_TRUE(reward->buyKeysButton->getEnable());
}

TEST_F(RewardTest, NoTouchReachesTheScreenBeneath) {
    show(1);
    settle();
    // The touch lands at the covered button's own place; the reward layer, added at order 10, has
    // to swallow it.
    ASSERT_TRUE(tap(beneath));
    EXPECT_EQ(beneathTaps, 0);
}

} // namespace
