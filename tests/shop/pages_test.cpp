// The shop's popup and pages: the four tabs and their looks, what each page shows of its product
// list, the power item cards and their selection, and the touches on the tab strip.
#include "ShopFixture.h"

#include "TouchInjector.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace shop;
using testsupport::ScreenDriver;

namespace {

// Checks what the shop shows and how its pages react to touches, without any order being sent.
// Each test sets up the player packet and the static product lists first and then opens the shop,
// because a page is built from them at that moment and again on each switch to it. Products are
// found by tag: coin packs count from 0, chips from 100, keys from 200 and power items from 300.
// The tab tests inject touches in world coordinates and compare looks, page and click sounds
// before and after.
struct TabCase {
    const char* name;
    kShopTab tab;
    const char* title;
    const char* subtitle;
};
// Lets GoogleTest name the tab in failure output.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class ShopTabs : public ShopTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(ShopTabs, OpensOnItsTabWithTitleStarsAndSubtitle) {
    ASSERT_TRUE(open(GetParam().tab));
    EXPECT_EQ(shopLayer->getOpacity(), 127);
    EXPECT_EQ(shopLayer->currentTab, GetParam().tab);
    EXPECT_EQ(shopLayer->titleLabel->getString(), GetParam().title);
    // The subtitle has to be the first node of the page. The power items page has one too, with
    // empty text.
    EXPECT_EQ(textOf(shopLayer->pageNodes.front()), GetParam().subtitle);
    // The stars keep 30 from the ends of the title, so they have to be placed anew whenever its
    // text and width change. A title 200 wide puts them 130 to either side of its centre.
    const float half = shopLayer->titleLabel->getContentSize().width / 2;
    EXPECT_TRUE(shopLayer->titleStarLeft->isVisible());
    EXPECT_FLOAT_EQ(shopLayer->titleStarLeft->getPositionX(), shopLayer->titleLabel->getPositionX() - half - 30);
    EXPECT_FLOAT_EQ(shopLayer->titleStarRight->getPositionX(), shopLayer->titleLabel->getPositionX() + half + 30);
    const std::vector<std::string> names = {"Coins", "Chips", "Power Items", "Keys"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(shopLayer->tabLabels[k]->getString(), names[k]);
        // The tab values must be consecutive from the coins tab, since both this test and the
        // arrays of sprites and labels use the offset k.
        if (SHOP_TAB_COINS + k == GetParam().tab)
            EXPECT_TRUE(selectedLook(shopLayer->tabSprites[k], shopLayer->tabLabels[k]));
        else
            EXPECT_TRUE(unselectedLook(shopLayer->tabSprites[k], shopLayer->tabLabels[k]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, ShopTabs,
    ::testing::Values(TabCase{"coins", SHOP_TAB_COINS, "Buy Coins", "Buy Coins and get Unbeatable Huge Bonus Coins!"},
                      TabCase{"chips", SHOP_TAB_CHIPS, "Buy Bingo Chips",
                              "Buy Bingo Chips to purchase BINGO Cards and more!"},
                      TabCase{"items", SHOP_TAB_ITEMS, "Buy Power Items", ""},
                      TabCase{"keys", SHOP_TAB_KEYS, "Buy Keys", "Buy more Keys to open more Treasure Chests!"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Product pages

using ShopPages = ShopTest;

TEST_F(ShopPages, CoinPacksShowPriceAmountAndBonus) {
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    ASSERT_EQ(shopLayer->productButtons.size(), 4u);
    // Pack 0: price and amount, never a ribbon or a bonus.
    EXPECT_EQ(textsUnder(product(0)), (std::vector<std::string>{"$0.99", "10,000"}));
    // The first pack's 99 cents go 5 whole times into 499, so 50,000 coins would be the plain
    // rate, and 60,000 is 20 percent more.
    EXPECT_EQ(textsUnder(product(1)), (std::vector<std::string>{"$4.99", "60,000", "+20% FREE"}));
    // A special amount: shown, the old amount struck through, the pack's own bonus rate.
    EXPECT_EQ(textsUnder(product(2)), (std::vector<std::string>{"$4.99", "75,000", "50,000", "\u2014", "+50% FREE"}));
    EXPECT_EQ(textsUnder(product(3)), (std::vector<std::string>{"$4.99", "40,000", "+-20% FREE"}));
    for (Button* button : shopLayer->productButtons) EXPECT_TRUE(button->getEnable());
    // The packs share the panel's width less 80 in equal slots from x = 40.
    const float width = shopLayer->panel->getContentSize().width;
    // Each of the four slots is a quarter of the usable width and a pack sits at its middle, hence
    // the eighths. On a panel 880 wide the slots are 200 wide, pack 0 is at 140 and pack 3 at 740.
    EXPECT_FLOAT_EQ(product(0)->getPositionX(), (width - 80) / 8 + 40);
    EXPECT_FLOAT_EQ(product(3)->getPositionX(), (width - 80) / 8 * 7 + 40);
}

TEST_F(ShopPages, NoBonusLabelWhenTheFirstPackGivesNothing) {
    // Each pair is a quantity and a price in cents. A first pack of 0 coins gives no rate to
    // compare with, so the bonus label is left out instead of dividing by zero.
    setProducts(StaticVars::s_coinProducts, "coins", {{0, 99}, {60000, 499}});
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    EXPECT_EQ(textsUnder(product(1)), (std::vector<std::string>{"$4.99", "60,000"}));
}

TEST_F(ShopPages, ChipPacksShowWholeFreeChipsWithoutCommas) {
    setProducts(StaticVars::s_chipProducts, "chips", {{100, 99}, {250, 249}, {1200, 1999}});
    ASSERT_TRUE(open(SHOP_TAB_CHIPS));
    EXPECT_EQ(textsUnder(product(100)), (std::vector<std::string>{"$0.99", "100"}));
    // 99 goes twice into 249, so 200 chips are the plain rate and 50 of the 250 are free.
    EXPECT_EQ(textsUnder(product(101)), (std::vector<std::string>{"$2.49", "250", "50 FREE"}));
    // The price holds 20 first packs, or 2,000 chips, against the 1,200 in this one. The amount
    // also shows that chips, unlike coins, get no thousands separator.
    EXPECT_EQ(textsUnder(product(102)), (std::vector<std::string>{"$19.99", "1200", "-800 FREE"}));
}

TEST_F(ShopPages, KeyPacksAndTheKeyBox) {
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    // Keys are paid for in coins, so the price is a plain grouped number with no dollar sign.
    EXPECT_EQ(textsUnder(product(200)), (std::vector<std::string>{"2,500", "x5"}));
    EXPECT_EQ(textsUnder(product(201)), (std::vector<std::string>{"5,000", "x12"}));
    ASSERT_TRUE(shopLayer->keyCountLabel);
    EXPECT_EQ(shopLayer->keyCountLabel->getString(), "3");
}

TEST_F(ShopPages, EmptyListsGivePagesWithoutProducts) {
    // Both lists are emptied before opening, as the page would otherwise already hold its
    // products.
    StaticVars::s_keyProducts.clear();
    StaticVars::s_itemProducts.clear();
    ASSERT_TRUE(open(SHOP_TAB_KEYS));
    EXPECT_TRUE(shopLayer->productButtons.empty());
    // The key box and the inventory describe what the player owns, so they must appear even when
    // there is nothing to sell.
    EXPECT_TRUE(shopLayer->keyCountLabel);
    shopLayer->switchTab(SHOP_TAB_ITEMS);
    EXPECT_TRUE(shopLayer->productButtons.empty());
    EXPECT_EQ(shopLayer->inventoryButtons.size(), 8u);
    // -1 stands for no selection. With no card to point at, the pointer is not created either, so
    // code that looks it up by tag must expect null.
    EXPECT_EQ(shopLayer->selectedProductTag, -1);
    EXPECT_FALSE(shopLayer->panel->getChildByTag(ShopLayer::TAG_POINTER));
}

// Bundles unlock at levels 1, 5, 10 and 20; the player is level 10.
TEST_F(ShopPages, PowerItemCardsLockBelowTheirLevelAndTheLastUnlockedIsSelected) {
    StaticVars::s_userPacket->itemDaubx1 = 2;
    ASSERT_TRUE(open(SHOP_TAB_ITEMS));
    ASSERT_EQ(shopLayer->productButtons.size(), 4u);
    // Level equal to the player's: unlocked, and the last unlocked card is the selected one.
    EXPECT_EQ(shopLayer->selectedProductTag, 302);
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(product(302)), "ui/shop/buy_power_2.png"));
    // The selected card and its buy button are in opposite states: tapping the card again would
    // change nothing, while buying is possible only from the selected one.
    EXPECT_FALSE(product(302)->getEnable());
    EXPECT_TRUE(buyButtonOf(302)->getEnable());
    for (int tag : {300, 301}) {
        // The other open cards are the reverse: they can be tapped to select them but not bought
        // directly.
        EXPECT_TRUE(product(tag)->getEnable());
        EXPECT_FALSE(buyButtonOf(tag)->getEnable());
    }
    // One level above: locked, disabled, no buy button.
    EXPECT_FALSE(product(303)->getEnable());
    // A locked card has no buy button at all, so the lookup gives null and must be checked before
    // use.
    EXPECT_FALSE(buyButtonOf(303));
    EXPECT_TRUE(hasText(product(303), "Unlock at Lv 20"));
    // The pointer's tip sits 9 below the selected card.
    Node* pointer = shopLayer->panel->getChildByTag(ShopLayer::TAG_POINTER);
    ASSERT_TRUE(pointer);
    EXPECT_FLOAT_EQ(pointer->getPositionX(), product(302)->getPositionX());
    // Measured from the card's lower edge, which is its position less half its height.
    EXPECT_FLOAT_EQ(pointer->getPositionY(),
                    product(302)->getPositionY() - product(302)->getContentSize().height / 2 - 9);
}

TEST_F(ShopPages, TappingAnotherCardMovesTheSelectionPointerAndBar) {
    ASSERT_TRUE(open(SHOP_TAB_ITEMS));
    Node* bar = shopLayer->panel->getChildByTag(ShopLayer::TAG_HIGHLIGHT);
    ASSERT_TRUE(bar);
    // The last open card lies furthest along, so the bar is at its longest here and any earlier
    // card must shorten it.
    const float longest = bar->getScaleX();
    ASSERT_TRUE(ScreenDriver::tap(product(300)));
    frames.step();
    EXPECT_EQ(shopLayer->selectedProductTag, 300);
    EXPECT_FALSE(product(300)->getEnable());
    EXPECT_TRUE(buyButtonOf(300)->getEnable());
    // Moving the selection has to undo the old card as well as set the new one, including its
    // texture, or two bundles could be bought at once.
    EXPECT_TRUE(product(302)->getEnable());
    EXPECT_FALSE(buyButtonOf(302)->getEnable());
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(product(302)), "ui/shop/buy_power_0.png"));
    EXPECT_FLOAT_EQ(shopLayer->panel->getChildByTag(ShopLayer::TAG_POINTER)->getPositionX(),
                    product(300)->getPositionX());
    EXPECT_LT(bar->getScaleX(), longest);
    // The bar's right end follows the bar.
    Node* right = shopLayer->panel->getChildByTag(ShopLayer::TAG_HIGHLIGHT_RIGHT);
    // The right end is a separate node and does not stretch with the bar, so its position is
    // worked out from the scaled width plus 90 each time the bar changes.
    EXPECT_FLOAT_EQ(right->getPositionX(), bar->getContentSize().width * bar->getScaleX() + 90);
    // Coming back to the page selects the last unlocked card again.
    shopLayer->switchTab(SHOP_TAB_KEYS);
    // The page is rebuilt on return, so the choice of 300 is not remembered.
    shopLayer->switchTab(SHOP_TAB_ITEMS);
    EXPECT_EQ(shopLayer->selectedProductTag, 302);
}

TEST_F(ShopPages, InventoryShowsCountsAndDimsTheEmptyOnes) {
    Model::UserPacket* user = StaticVars::s_userPacket;
    user->itemCoins = 4;
    user->itemInstantx2 = 7;
    user->itemDaubx4 = 9;  // no inventory button of its own
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    shopLayer->switchTab(SHOP_TAB_ITEMS);
    ASSERT_EQ(shopLayer->inventoryButtons.size(), 8u);
    // The counts have a ninth entry while there are only eight buttons. Loops over the buttons
    // must stop at 8, not at the size of the counts.
    EXPECT_EQ(shopLayer->itemCounts[8], 9);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Inventory tags start at 501, clear of the product tags that end in the 300s, so a tap on
        // one cannot be taken for a purchase.
        EXPECT_EQ(shopLayer->inventoryButtons[k]->getTag(), 501 + k);
        const bool owned = k == 0 || k == 7;
        EXPECT_EQ(shopLayer->inventoryButtons[k]->getOpacity(), owned ? 255 : 128);
        EXPECT_EQ(shopLayer->inventoryCountLabels[k]->getString(), k == 0 ? "4" : k == 7 ? "7" : "0");
    }
}

// ---- The tab strip

using ShopTabTouches = ShopTest;

TEST_F(ShopTabTouches, TappingATabSwitchesToItsPageWithAClick) {
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    const int clicks = effectsPlayed("sounds/click.mp3");
    ASSERT_TRUE(ScreenDriver::tap(tab(SHOP_TAB_KEYS)));
    frames.step();
    EXPECT_EQ(shopLayer->currentTab, SHOP_TAB_KEYS);
    EXPECT_EQ(shopLayer->titleLabel->getString(), "Buy Keys");
    EXPECT_TRUE(selectedLook(shopLayer->tabSprites[3], shopLayer->tabLabels[3]));
    EXPECT_TRUE(unselectedLook(shopLayer->tabSprites[0], shopLayer->tabLabels[0]));
    EXPECT_EQ(effectsPlayed("sounds/click.mp3"), clicks + 1);
    // The old page's products must be gone from the panel, otherwise their tags would still be
    // found and tapped.
    EXPECT_FALSE(product(0));
}

TEST_F(ShopTabTouches, TappingTheOpenTabDoesNothing) {
    ASSERT_TRUE(open(SHOP_TAB_CHIPS));
    // Keeping the pointer to the first pack lets the test tell the same page from an identical new
    // one.
    Button* first = product(100);
    const int clicks = effectsPlayed("sounds/click.mp3");
    ASSERT_TRUE(ScreenDriver::tap(tab(SHOP_TAB_CHIPS)));
    frames.step();
    EXPECT_EQ(product(100), first);  // not rebuilt
    EXPECT_EQ(effectsPlayed("sounds/click.mp3"), clicks);
}

TEST_F(ShopTabTouches, SlidingOffAPressedTabRestoresItAndSwitchesNothing) {
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    Sprite* chips = tab(SHOP_TAB_CHIPS);
    // A point 20 above the tab's position, still on the tab, converted from its parent's space
    // because touches are given in world coordinates.
    const Vec2 on = chips->getParent()->convertToWorldSpace(chips->getPosition() + Vec2(0, 20));
    const int clicks = effectsPlayed("sounds/click.mp3");
    testsupport::TouchInjector touches;
    touches.down(0, on);
    // The look changes on the press already, before the finger is lifted, while the page changes
    // only after a completed tap.
    EXPECT_TRUE(selectedLook(chips, shopLayer->tabLabels[1]));
    touches.move(0, Vec2(on.x, on.y - 300));
    EXPECT_TRUE(unselectedLook(chips, shopLayer->tabLabels[1]));
    // Once the finger has left, the press is cancelled for the rest of this touch, so lifting it
    // over the tab must not switch.
    touches.move(0, on);  // coming back does not press it again
    touches.up(0, on);
    frames.step();
    EXPECT_EQ(shopLayer->currentTab, SHOP_TAB_COINS);
    EXPECT_TRUE(unselectedLook(chips, shopLayer->tabLabels[1]));
    EXPECT_EQ(effectsPlayed("sounds/click.mp3"), clicks);
}

// A frozen shop (an order pending) claims no touch: the screen beneath gets it, its tabs do not.
TEST_F(ShopTabTouches, AFrozenShopLeavesTouchesToTheScreenBeneath) {
    int beneath = 0;
    Button* under = Button::create("ui/btn_close.png", [&beneath](Button*) { ++beneath; }, Button::SCALE_DOWN);
    under->setPosition(Vec2(30, 600));  // above the panel, clear of the tabs
    screen->rootNode->addChild(under);
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    // A true result means that the touch was performed at the button, not that the button received
    // it, so the counter decides.
    ASSERT_TRUE(ScreenDriver::tap(under));
    frames.step();
    EXPECT_EQ(beneath, 0) << "an idle shop swallows what it covers";

    // The freeze is called directly, with no order behind it, to test the touch handling alone.
    shopLayer->freezing();
    ASSERT_TRUE(ScreenDriver::tap(under));
    frames.step();
    EXPECT_EQ(beneath, 1);
    // Letting touches through does not mean obeying them: the tab lies in a frozen shop and must
    // stay without effect.
    ASSERT_TRUE(ScreenDriver::tap(tab(SHOP_TAB_KEYS)));
    frames.step();
    EXPECT_EQ(shopLayer->currentTab, SHOP_TAB_COINS);
    EXPECT_FALSE(shopLayer->closeButton->getEnable());
    shopLayer->unfreezing();
    EXPECT_TRUE(shopLayer->closeButton->getEnable());
}

} // namespace
