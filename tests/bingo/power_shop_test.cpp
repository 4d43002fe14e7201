// The shop over the round: its top bar while it is open, nothing without a shop, the reload of a
// full gauge when the shop closes, and a player packet merged during the round corrected.
#include "PowerFixture.h"

#include "BingoReportSender.h"
#include "TopBar.h"

#include "platform/Settings.h"

#include <vector>

using namespace engine;
using namespace bingotest;

namespace {

class PowerShop : public PowerTest {
protected:
    TopBar* topBar() const { return dynamic_cast<TopBar*>(round->getChildByTag(TAG_TOP_BAR)); }
    int topBars() const {
        int n = 0;
        for (Node* child : round->getChildren()) n += child->getTag() == TAG_TOP_BAR ? 1 : 0;
        return n;
    }
};

TEST_F(PowerShop, TheShopComesWithATopBarThatSlidesDownAndGoesWhenItCloses) {
    startRound(2);
    EXPECT_EQ(topBar(), nullptr) << "no top bar on the round itself";
    touches.tapNode(round->_buttons.at(1));
    frames.step();
    ASSERT_EQ(shopTabs, std::vector<int>{SHOP_TAB_ITEMS});
    TopBar* bar = topBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), ZORDER_TOP_BAR);
    EXPECT_GT(bar->getPositionY(), 80.0f) << "it starts 90 above its place";
    EXPECT_TRUE(bar->chipBar->isVisible());
    EXPECT_FALSE(bar->chipBuyButton->getEnable()) << "no buying from the bar over the shop";
    frames.advance(0.35);
    EXPECT_EQ(bar->getPosition(), Vec2(0, 0));

    // A second opening (a card change short of chips) reuses the bar.
    round->menuActionShop(nullptr);
    EXPECT_EQ(topBars(), 1);
    EXPECT_EQ(topBar(), bar);

    round->didShopClosed();
    frames.step();
    EXPECT_EQ(topBar(), nullptr);
}

TEST_F(PowerShop, WithoutAShopNothingOpensAndNoTopBarShows) {
    GameLinks::get().shopLayer = nullptr;
    startRound(2);
    round->menuActionShop(nullptr);
    fillGauge();
    round->menuActionItem(); // nothing owned: the shop is asked for
    EXPECT_EQ(topBar(), nullptr);
    EXPECT_EQ(round->_shopTab, SHOP_TAB_ITEMS);

    GameLinks::get().shopLayer = [](int) -> Node* { return nullptr; };
    round->menuActionShop(nullptr);
    EXPECT_EQ(topBar(), nullptr);
}

// Closing the shop: the count follows the stock; a full gauge showing the shop picture loads one
// of the items bought; a gauge not full, or a finished round, loads nothing.
struct CloseCase {
    const char* name;
    int gaugeAtClose; // 100: full, with the shop picture up
    bool finished;
    int bought;       // chests bought in the shop
    int expectItem;
};

class PowerShopClosed : public PowerShop, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PowerShopClosed, ClosingTheShopReloadsOnlyAFullGaugeWithNothingLoaded) {
    const CloseCase& c = GetParam();
    startRound(2);
    if (c.gaugeAtClose >= 100) {
        fillGauge();
        ASSERT_EQ(itemPicture(), "ui/bingo/item_shop.png");
    } else {
        round->_powerGauge = convertToEncString(c.gaugeAtClose);
    }
    round->menuActionShop(nullptr);
    ASSERT_NE(topBar(), nullptr);
    stock(BINGO_ITEM_CHEST) += c.bought;
    round->_isFinished = c.finished;
    engine::Audio::getInstance()->clearRecord();

    round->didShopClosed();
    EXPECT_EQ(count(), std::to_string(c.bought));
    EXPECT_EQ(round->_powerItem, c.expectItem);
    EXPECT_EQ(gauge(), c.gaugeAtClose);
    if (c.expectItem) {
        EXPECT_EQ(itemPicture(), "ui/bingo/p_item_03.png");
        EXPECT_EQ(title(), "Treasure Chest");
        EXPECT_TRUE(itemReadyLook());
        EXPECT_TRUE(played("sounds/poweritem.mp3"));
    } else if (c.gaugeAtClose < 100) {
        EXPECT_TRUE(gaugeLook());
    }
    EXPECT_EQ(stock(BINGO_ITEM_CHEST), c.bought) << "closing spends nothing";
    frames.step();
    EXPECT_EQ(topBar(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerShopClosed,
                         ::testing::Values(CloseCase{"full_gauge_bought", 100, false, 3, BINGO_ITEM_CHEST},
                                           CloseCase{"full_gauge_nothing_bought", 100, false, 0, BINGO_ITEM_NONE},
                                           CloseCase{"gauge_not_full", 68, false, 3, BINGO_ITEM_NONE},
                                           CloseCase{"round_finished", 100, true, 3, BINGO_ITEM_NONE}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The server learns of the round's cost, card changes and item uses only from its report: a player
// packet it sends during the round (a shop order) holds none of them and is corrected.
TEST_F(PowerShop, AMergedItemOrderIsCorrected) {
    stock(BINGO_ITEM_CHEST) = 2;
    startRound(2);
    ASSERT_EQ(round->_roundCost, 20);
    fillGauge();
    ASSERT_EQ(round->_powerItem, BINGO_ITEM_CHEST);
    round->menuActionItem(); // one chest
    StaticVars::increaseReward(REWARD_USED_CHIPS, 15);
    StaticVars::increaseReward(REWARD_ITEM_DAUBX1, -2); // more uses than the server's count below

    auto* merged = new Model::UserPacket();
    merged->userId = 7;
    merged->chips = 500;
    merged->itemChest = 2 + 5;  // the server's two and five bought
    merged->itemDaubx1 = 1;
    merged->itemCoins = 4;
    StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = merged;

    round->correctMergedPlayer();
    EXPECT_EQ(player().chips, 500 - 20 - 15);
    EXPECT_EQ(player().itemChest, 6);
    EXPECT_EQ(player().itemDaubx1, 0) << "never below 0";
    EXPECT_EQ(player().itemCoins, 4) << "an item not used stays";
    EXPECT_EQ(count(), "10");
    // The counters stay for the report.
    EXPECT_EQ(reward(REWARD_ITEM_CHEST), -1);
    EXPECT_EQ(reward(REWARD_USED_CHIPS), 15);

    // Once the round's report has been answered (finished, nothing kept) a packet is the server's
    // account of the round already.
    round->_isFinished = true;
    ASSERT_TRUE(BingoReportSender::get().hasKept());
    round->correctMergedPlayer();
    EXPECT_EQ(player().chips, 500 - 2 * (20 + 15)) << "a report still kept: the packet is corrected";
    engine::Settings::getInstance()->removeKey(BingoReportSender::kSettingsKey);
    round->correctMergedPlayer();
    EXPECT_EQ(player().chips, 500 - 2 * (20 + 15)) << "answered: left alone";
    EXPECT_EQ(player().itemChest, 5);
}

} // namespace
