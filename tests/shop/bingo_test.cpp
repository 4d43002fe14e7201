// The shop over a bingo round: an order's player packet holds the round's chips back (its cost
// and the card changes), once, and only when the answer replaced the player; closing tells the
// round and refreshes no top bar.
#include "../bingo/BingoFixture.h"

#include "HttpUtil.h"
#include "NumberLabel.h"
#include "ScreenDriver.h"
#include "ShopLayer.h"
#include "TopBar.h"

#include "Button.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ShopOverRound : public bingotest::BingoRoundTest {
protected:
    void SetUp() override {
        BingoRoundTest::SetUp();
        useScriptedNetwork();
        user->coins = 50000;
        auto* keys = new Model::ProductPacket();
        keys->productId = "com.brenmoorinteractive.quendiro.keys_1";
        keys->quantity = 5;
        keys->price = 2500;
        StaticVars::s_keyProducts.pushBack(keys);
        keys->release();
    }
    ShopLayer* openOverRound() {
        if (!startRound(2)) return nullptr;
        shopLayer = ShopLayer::create(SHOP_TAB_KEYS);
        round->addChild(shopLayer, ZORDER_SHOP);
        frames.step(30);
        return shopLayer;
    }
    ShopLayer* shopLayer = nullptr;
};

// Two cards at the theme's fixed cost of 10: the round costs 20 chips.
TEST_F(ShopOverRound, AnOrderAnswerHoldsBackTheRoundsChipsOnce) {
    ASSERT_TRUE(openOverRound());
    ASSERT_EQ(round->_roundCost, 20);
    StaticVars::increaseReward(REWARD_USED_CHIPS, 7);
    TopBar* bar = TopBar::create([](Button*) {});
    round->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);

    ASSERT_TRUE(testsupport::ScreenDriver::tap(shopLayer->panel->getChildByTag(200)));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::BUY_KEYS), 1u);
    network.answer(REQUEST::BUY_KEYS, R"({"result_packet":{"status":0},"user_packet":{"user_id":"7","level":"5",)"
                                      R"("coins":"47500","chips":"500","keys":"8"}})");
    frames.step(2);
    EXPECT_EQ(StaticVars::s_userPacket->chips, 500 - 20 - 7);
    EXPECT_EQ(StaticVars::s_userPacket->keys, 8);
    frames.step(300);
    EXPECT_EQ(NumberLabel::parseShown(bar->chipLabel->getString()), 473);

    // An answer that leaves the player packet as it was does not lower the chips again.
    Model::ResponseData* plain = ShopLayer::storeResponse(R"({"result_packet":{"status":0}})");
    EXPECT_TRUE(ShopLayer::mergeAnswer(plain));
    releaseResponseData(plain);
    EXPECT_EQ(StaticVars::s_userPacket->chips, 473);
}

TEST_F(ShopOverRound, TheCorrectionNeverGoesBelowZero) {
    ASSERT_TRUE(openOverRound());
    Model::ResponseData* answer = ShopLayer::storeResponse(
        R"({"result_packet":{"status":0},"user_packet":{"user_id":"7","chips":"12"}})");
    EXPECT_TRUE(ShopLayer::mergeAnswer(answer));
    releaseResponseData(answer);
    EXPECT_EQ(StaticVars::s_userPacket->chips, 0);
}

TEST_F(ShopOverRound, ClosingTellsTheRoundWhichDropsItsShopTopBar) {
    ASSERT_TRUE(openOverRound());
    round->addChild(TopBar::create([](Button*) {}), ZORDER_TOP_BAR, TAG_TOP_BAR);
    ASSERT_TRUE(testsupport::ScreenDriver::tap(shopLayer->closeButton));
    frames.step(2);
    EXPECT_FALSE(round->getChildByTag(TAG_TOP_BAR));
    for (Node* child : round->getChildren()) EXPECT_FALSE(dynamic_cast<ShopLayer*>(child));
    shopLayer = nullptr;
}

} // namespace
