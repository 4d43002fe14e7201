// The shop's buying against a scripted network: server orders of keys and power items (freezing,
// the answer merged, the balances and counts refreshed), the coin checks, failed answers, the
// store's "error", answers that outlive the popup, the info box, and closing.
#include "ShopFixture.h"

#include "HttpUtil.h"
#include "PopupLayer.h"
#include "ScriptedTransport.h"

#include "base/Director.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace shop;
using testsupport::ScreenDriver;
using testsupport::ScriptedTransport;

namespace {

// Plays the shop's purchases from tap to result. A test opens a page, taps a product, steps a
// frame so that the request goes out, scripts the server's answer and steps two more frames before
// looking. Key packs and power items go through the scripted network, while coin packs go to the
// store and leave that network without a request. The outcome shows in two places: the player
// packet in StaticVars, which a successful answer changes, and the shop's own buttons, labels and
// popups. The checks lean on a player 77 of level 10 with 100,000 coins and 3 keys.
class ShopBuy : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        useScriptedNetwork();
    }
    // The popup over the shop that says so, or null.
    PopupLayer* popupTitled(const std::string& title) const {
        // The cast skips popups of other classes, and the title must match whole, so the first
        // exact match is returned.
        for (Node* node : ScreenDriver::popups())
            if (auto* popup = dynamic_cast<PopupLayer*>(node))
                if (ScreenDriver::readPopup(popup).title == title) return popup;
        return nullptr;
    }
    // True only when all four signs agree: touches off, close button off, indicator shown and each
    // product button off. A false result therefore proves just that one of them is missing, which
    // is why tests that expect a full unfreeze also check the single parts.
    bool frozen() const {
        if (shopLayer->touchEnabled || shopLayer->closeButton->getEnable() || !shopLayer->indicatorShown) return false;
        for (Button* button : shopLayer->productButtons)
            if (button->getEnable()) return false;
        return true;
    }
    // Builds a successful answer for player 77. The balances are JSON strings, not numbers, so
    // merging it also covers their conversion; keysAnswer(97500, 8) yields "coins":"97500" and
    // "keys":"8".
    static std::string keysAnswer(long long coins, int keys) {
        return R"({"result_packet":{"status":0},"user_packet":{"user_id":"77","level":"10","coins":")" +
               std::to_string(coins) + R"(","chips":"40","keys":")" + std::to_string(keys) + R"("}})";
    }
};

TEST_F(ShopBuy, AKeyOrderFreezesTheShopThenMergesTheAnswer) {
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    ASSERT_TRUE(ScreenDriver::tap(product(200)));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::BUY_KEYS), 1u);
    // The body pairs the player's id with the product id, joined by "::", and goes through the
    // same buildBody the client uses, so the check holds whatever encoding that applies.
    EXPECT_EQ(network.requests().back().body,
              HttpUtil::buildBody("77::com.brenmoorinteractive.quendirokeys1", REQUEST::BUY_KEYS));
    EXPECT_EQ(StaticVars::s_userPacket->coins, 100000) << "the coins are the server's to take";
    // With the request out and no answer yet, the shop must be locked completely; the next tap
    // relies on this.
    EXPECT_TRUE(frozen());
    // A second tap while the order is pending sends nothing.
    ScreenDriver::tap(product(200));
    frames.step();
    EXPECT_EQ(network.count(REQUEST::BUY_KEYS), 1u);

    // The effect count is taken just before the answer, so the later comparison measures this
    // order's sound and not those of the taps.
    const int sounds = effectsPlayed("sounds/buy_success.mp3");
    network.answer(REQUEST::BUY_KEYS, keysAnswer(97500, 8));
    // Two frames are enough for the answer to be delivered, merged and shown on the page.
    frames.step(2);
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shopLayer->touchEnabled);
    EXPECT_FALSE(shopLayer->indicatorShown);
    for (Button* button : shopLayer->productButtons) EXPECT_TRUE(button->getEnable());
    // The packet takes the server's balances as they stand. 97,500 happens to be 100,000 less the
    // pack's 2,500, but the client does not do that subtraction.
    EXPECT_EQ(StaticVars::s_userPacket->coins, 97500);
    EXPECT_EQ(StaticVars::s_userPacket->keys, 8);
    EXPECT_EQ(shopLayer->keyCountLabel->getString(), "8");
    EXPECT_EQ(effectsPlayed("sounds/buy_success.mp3"), sounds + 1);
    // The packet is right after two frames, yet the top bar is read only after 300 more, which
    // gives its number time to arrive. parseShown turns the displayed text back into a number.
    frames.step(300);
    EXPECT_EQ(NumberLabel::parseShown(bar->coinLabel->getString()), 97500);
}

// One balance to try against the price, and whether the order should reach the server.
struct CoinCheckCase {
    const char* name;
    long long coins;
    bool sent;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failures in
// place of its raw bytes.
void PrintTo(const CoinCheckCase& c, std::ostream* os) { *os << c.name; }
class ShopCoinCheck : public ShopBuy, public ::testing::WithParamInterface<CoinCheckCase> {};

// The first key pack costs 2,500 coins.
TEST_P(ShopCoinCheck, OnlyCoinsBelowThePriceAreRefused) {
    // The balance is set before the shop opens, so the page is built and the tap judged with the
    // same value.
    StaticVars::s_userPacket->coins = GetParam().coins;
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    ASSERT_TRUE(ScreenDriver::tap(product(200)));
    frames.step();
    // The three checks must move together. With 2,500 coins one request goes out, no popup shows
    // and touches are off while it is pending; with 2,499 nothing is sent, the popup shows and the
    // shop stays usable.
    EXPECT_EQ(network.count(REQUEST::BUY_KEYS), GetParam().sent ? 1u : 0u);
    EXPECT_EQ(popupTitled("Not Enough Coins") != nullptr, !GetParam().sent);
    EXPECT_EQ(shopLayer->touchEnabled, !GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Coins, ShopCoinCheck,
                         ::testing::Values(CoinCheckCase{"equal_to_the_price", 2500, true},
                                           CoinCheckCase{"one_below", 2499, false},
                                           CoinCheckCase{"none", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's 100,000 coins pass the check made on this side, so here the refusal comes from the
// server's message. It leads to the same popup title as the local refusal.
TEST_F(ShopBuy, ServerNotEnoughCoinsOffersTheCoinsPage) {
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    ASSERT_TRUE(ScreenDriver::tap(product(201)));
    frames.step();
    network.answer(REQUEST::BUY_KEYS, R"({"result_packet":{"status":1,"message":"not_enough_coins"}})");
    frames.step(2);
    EXPECT_FALSE(frozen());
    EXPECT_EQ(StaticVars::s_userPacket->keys, 3) << "a failed answer is not merged";
    PopupLayer* popup = popupTitled("Not Enough Coins");
    ASSERT_TRUE(popup);
    EXPECT_EQ(ScreenDriver::readPopup(popup).text, "You do not have enough Coins. Go and get some now!");
    // The popup must hang on the shop itself, since its right action acts on that shop's pages.
    EXPECT_EQ(popup->getParent(), shopLayer);
    // The action is called directly, without a tap and with no sender; it both closes the popup
    // and switches the page. The 30 frames let both finish.
    popup->menuActionRight(nullptr);
    frames.step(30);
    EXPECT_EQ(shopLayer->currentTab, SHOP_TAB_COINS);
    // Sprites and labels are indexed from the coins tab, so 0 is coins and 3 is keys, the page the
    // order started from.
    EXPECT_TRUE(selectedLook(shopLayer->tabSprites[0], shopLayer->tabLabels[0]));
    EXPECT_TRUE(unselectedLook(shopLayer->tabSprites[3], shopLayer->tabLabels[3]));
    EXPECT_FALSE(popupTitled("Not Enough Coins"));
}

// An answer that must count as a failure: its body and the HTTP status it arrives with, or
// kNoAnswer when nothing comes back.
struct FailCase {
    const char* name;
    std::string body;
    int status;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
class ShopFailedOrder : public ShopBuy, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ShopFailedOrder, UnfreezesAndShowsTheNetworkError) {
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    ASSERT_TRUE(ScreenDriver::tap(product(200)));
    frames.step();
    network.answer(REQUEST::BUY_KEYS, GetParam().body, GetParam().status);
    frames.step(2);
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shopLayer->touchEnabled);
    EXPECT_TRUE(popupTitled("Connection Error!"));
    // In the case without a result packet the answer does carry 9 keys. Staying at 3 shows that a
    // player packet is ignored unless the result itself reports success.
    EXPECT_EQ(StaticVars::s_userPacket->keys, 3);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 100000);
}

// The failures come from different depths: no reply, a bad HTTP status, JSON that lacks its
// result, and a well-formed result with an unhandled status. All end in the same popup.
INSTANTIATE_TEST_SUITE_P(
    Answers, ShopFailedOrder,
    ::testing::Values(FailCase{"no_answer", "", ScriptedTransport::kNoAnswer},
                      FailCase{"server_error", "oops", 500},
                      FailCase{"no_result_packet", R"({"user_packet":{"user_id":"77","keys":"9"}})", 200},
                      FailCase{"other_status", R"({"result_packet":{"status":3,"message":"busy"}})", 200}),
    [](const auto& info) { return std::string(info.param.name); });

// Bundles unlock at levels 1, 5, 10 and 20; the player is level 10, so 302 is selected.
TEST_F(ShopBuy, APowerItemBundlePulsesExactlyTheRaisedCounts) {
    Model::UserPacket* user = StaticVars::s_userPacket;
    // The starting count equals the item_coins of the answer below, so this item is owned but does
    // not rise. That separates "raised" from merely "not zero".
    user->itemCoins = 1;
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    shopLayer->switchTab(SHOP_TAB_ITEMS);
    Button* buy = buyButtonOf(302);
    ASSERT_TRUE(buy && buy->getEnable());
    ASSERT_TRUE(ScreenDriver::tap(buy));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::BUY_ITEMS), 1u);
    // Unlike the selected card, which is off anyway, the buy button is normally on here, so its
    // being off shows that the order is pending.
    EXPECT_FALSE(buy->getEnable());
    ScreenDriver::tap(buy);
    frames.step();
    EXPECT_EQ(network.count(REQUEST::BUY_ITEMS), 1u) << "the pending bundle's buy button is off";

    network.answer(REQUEST::BUY_ITEMS, R"({"result_packet":{"status":0},"user_packet":{"user_id":"77","level":"10",)"
                                       R"("coins":"97000","item_coins":"1","item_chips":"2","item_daubx2":"3",)"
                                       R"("item_instantx2":"4"}})");
    frames.step(2);
    // Chips (1), double cell (5) and double instant (7) rose; coins (0) stayed.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const bool raised = k == 1 || k == 5 || k == 7;
        // A pulse counts as one running action on the button. Coins went from 1 to 1 and must have
        // none, just like the items that stayed at zero.
        EXPECT_EQ(shopLayer->inventoryButtons[k]->getNumberOfRunningActions(), raised ? 1u : 0u);
        // Opacity follows ownership, not the pulse: 255 for any count above zero, so coins stay
        // bright too, and 128 for the empty ones.
        EXPECT_EQ(shopLayer->inventoryButtons[k]->getOpacity(), raised || k == 0 ? 255 : 128);
    }
    EXPECT_EQ(shopLayer->inventoryCountLabels[1]->getString(), "2");
    EXPECT_EQ(shopLayer->inventoryCountLabels[5]->getString(), "3");
    EXPECT_EQ(shopLayer->inventoryCountLabels[7]->getString(), "4");
    // The selection survives: the selected card off, its buy button on, the locked card off.
    EXPECT_FALSE(product(302)->getEnable());
    // Unfreezing must not simply switch every button on. It has to restore the state the selection
    // and the level locks call for, or card 303 could be bought at level 10.
    EXPECT_TRUE(buy->getEnable());
    EXPECT_FALSE(product(303)->getEnable());
    EXPECT_TRUE(product(300)->getEnable());
    EXPECT_FALSE(buyButtonOf(300)->getEnable());
}

// Without a store on this side the purchase answers "error" in the next frame.
TEST_F(ShopBuy, AStoreErrorUnfreezesAndChangesNothing) {
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    const int sounds = effectsPlayed("sounds/buy_success.mp3");
    ASSERT_TRUE(ScreenDriver::tap(product(1)));
    // Checked before any frame runs, because the store's "error" comes back in the next one and
    // lifts the freeze again.
    EXPECT_TRUE(frozen());
    frames.step(2);
    EXPECT_FALSE(frozen());
    for (Button* button : shopLayer->productButtons) EXPECT_TRUE(button->getEnable());
    EXPECT_EQ(StaticVars::s_userPacket->coins, 100000);
    EXPECT_EQ(effectsPlayed("sounds/buy_success.mp3"), sounds);
    // The player gets no message for a store error, in contrast to a failed server order, which
    // opens a popup.
    EXPECT_TRUE(ScreenDriver::popups().empty());
    EXPECT_EQ(network.count(), 0u);
}

TEST_F(ShopBuy, StoreAnswersAreParsedAsTypeTwentyTwo) {
    // The caller owns what storeResponse returns and has to release it, which also goes for a
    // response that failed to parse.
    Model::ResponseData* ok = ShopLayer::storeResponse(R"({"result_packet":{"status":0,"message":"ok"}})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->requestType, REQUEST::STORE_PURCHASE);
    EXPECT_EQ(ok->resultCode, 0);
    EXPECT_EQ(ok->message, "ok");
    releaseResponseData(ok);
    Model::ResponseData* broken = ShopLayer::storeResponse("{not json");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(isResponseOK(broken));
    releaseResponseData(broken);
    // The bare word "error" yields null, while broken JSON yields an object that is not OK.
    // Callers have to handle both forms of failure.
    EXPECT_FALSE(ShopLayer::storeResponse("error"));
}

// What the player paid for counts even when the shop has gone before the answer.
TEST_F(ShopBuy, AnOrderAnsweredAfterTheShopHasGoneIsStillMerged) {
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    ASSERT_TRUE(ScreenDriver::tap(product(200)));
    frames.step();
    shopLayer->removeFromParentAndCleanup(true);
    // The removed shop may be destroyed by now, so the fixture's pointer is cleared before
    // anything can use it.
    shopLayer = nullptr;
    frames.step();
    network.answer(REQUEST::BUY_KEYS, keysAnswer(97500, 8));
    frames.step(2);
    EXPECT_EQ(StaticVars::s_userPacket->keys, 8);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 97500);
}

TEST_F(ShopBuy, TheTypeOfStoreAnswersIsNeverPosted) {
    int calls = 0;
    // Starts as true so that the later false can only come from the callback having run without
    // packets.
    bool hadPackets = true;
    HttpUtil::SharedUtil()->requestData(
        [&](Model::ResponseData* response) {
            // The callback must still be called, and release its response, even though nothing is
            // posted; otherwise a caller would wait for ever.
            ++calls;
            hadPackets = response && response->packets;
            releaseResponseData(response);
        },
        "77::anything", REQUEST::STORE_PURCHASE);
    EXPECT_EQ(calls, 0) << "completes on a later turn of the main thread";
    frames.step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(hadPackets);
    EXPECT_EQ(network.count(), 0u);
}

// ---- Info box and closing

TEST_F(ShopBuy, TheInfoBoxShowsFiveSecondsAndANewTapReplacesIt) {
    ASSERT_TRUE(open(SHOP_TAB_ITEMS));
    Button* chest = shopLayer->inventoryButtons[2];
    ASSERT_TRUE(ScreenDriver::tap(chest));
    frames.step();
    ASSERT_TRUE(shopLayer->infoBox->isVisible());
    EXPECT_EQ(textsUnder(shopLayer->infoBox),
              (std::vector<std::string>{"Treasure Chest", "Gives Treasure Chest\nwhen you daub the cell."}));
    // The box is placed half the button's height above the button's position, so it moves with
    // whichever item was tapped.
    EXPECT_FLOAT_EQ(shopLayer->infoBox->getPositionY(), chest->getPositionY() + chest->getContentSize().height / 2);
    frames.advance(4.0);
    ASSERT_TRUE(ScreenDriver::tap(shopLayer->inventoryButtons[6]));
    frames.step();
    EXPECT_EQ(textsUnder(shopLayer->infoBox),
              (std::vector<std::string>{"Triple Cell", "Daubs 3 random cells\nfor each card."}));
    // Now 8 seconds have passed since the first tap but only 4 since the second. A timer left over
    // from the first would have hidden the box at 5.
    frames.advance(4.0);
    EXPECT_TRUE(shopLayer->infoBox->isVisible()) << "the second tap restarted the 5 s";
    // This makes 5.5 seconds since the second tap, just past the limit.
    frames.advance(1.5);
    EXPECT_FALSE(shopLayer->infoBox->isVisible());
}

TEST_F(ShopBuy, ClosingRefreshesTheTopBarBeneathAndRemovesTheShop) {
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    // The packet is changed directly, with no refresh call, so the bar can only learn the new
    // balance through the closing of the shop.
    StaticVars::s_userPacket->coins = 123456;
    ASSERT_TRUE(ScreenDriver::tap(shopLayer->closeButton));
    frames.step(2);
    EXPECT_FALSE(screen->getChildByTag(0) && dynamic_cast<ShopLayer*>(screen->getChildByTag(0)));
    // Every child is looked at, since the shop could hang on the screen under any tag.
    for (Node* child : screen->getChildren()) EXPECT_FALSE(dynamic_cast<ShopLayer*>(child));
    shopLayer = nullptr;
    frames.step(300);
    EXPECT_EQ(NumberLabel::parseShown(bar->coinLabel->getString()), 123456);
}

} // namespace
