// Spending the loaded power item: every active card takes it, the stock and the round's counter go
// down, the cooldown runs and the button comes back unless the round has finished; a stock that
// has gone is not spent.
#include "PowerFixture.h"

#include "BingoReportSender.h"

#include <vector>

using namespace engine;
using namespace bingotest;

namespace {

class PowerUse : public PowerTest {
protected:
    // A round of three cards (and the filler) with `item` loaded on a full gauge, the cards cleared
    // so that what the use puts on them can be counted.
    void loadOnThreeCards(int item, int owned = 2) {
        stock(item) = owned;
        startRound(3);
        fillGauge();
        ASSERT_EQ(round->_powerItem, item);
        for (int i = 0; i < 3; ++i) clearCard(card(i));
        engine::Audio::getInstance()->clearRecord();
    }
};

TEST_F(PowerUse, APressSpendsTheItemOnEveryActiveCardAndStartsTheCooldown) {
    loadOnThreeCards(BINGO_ITEM_CHEST, 2);
    card(1)->isInactive = card(1)->isBingo = true; // the second card has its bingo
    CardObject* filler = round->_cards.at(3);
    ASSERT_TRUE(filler->isInactive);

    touches.tapNode(round->_powerButton);
    frames.step();

    EXPECT_EQ(cellsWith(card(0), BINGO_ITEM_CHEST), 1);
    EXPECT_EQ(cellsWith(card(1), BINGO_ITEM_CHEST), 0) << "a card with its bingo takes nothing";
    EXPECT_EQ(cellsWith(card(2), BINGO_ITEM_CHEST), 1);
    EXPECT_EQ(cellsWith(filler, BINGO_ITEM_CHEST), 0);
    EXPECT_TRUE(played("sounds/poweritem_use.mp3"));

    EXPECT_EQ(player().itemChest, 1);
    EXPECT_EQ(reward(REWARD_ITEM_CHEST), -1);
    EXPECT_EQ(usedCounters(), -1) << "only the chest's counter moves";
    EXPECT_EQ(count(), "1");

    EXPECT_EQ(gauge(), 0);
    EXPECT_TRUE(round->_isPowerCooling);
    EXPECT_FALSE(round->_powerButton->getEnable());
    EXPECT_EQ(round->_powerItem, BINGO_ITEM_NONE);
    EXPECT_FALSE(round->_powerItemSprite->isVisible());
    EXPECT_TRUE(gaugeLook());
    EXPECT_EQ(barPicture(), "ui/bingo/poweritem_bar_r.png");
    EXPECT_NEAR(round->_powerGaugeBar->getPercentage(), 100.0f, 1.0f);

    // The red bar empties over the cooldown; daubs meanwhile leave the gauge at 0.
    frames.advance(kCool / 2.0);
    EXPECT_NEAR(round->_powerGaugeBar->getPercentage(), 50.0f, 2.0f);
    credit();
    EXPECT_EQ(gauge(), 0);
    EXPECT_TRUE(round->_isPowerCooling);

    frames.advance(kCool / 2.0 + 0.1);
    EXPECT_FALSE(round->_isPowerCooling);
    EXPECT_TRUE(round->_powerButton->getEnable());
    EXPECT_EQ(barPicture(), "ui/bingo/poweritem_bar_b.png");
    EXPECT_EQ(round->_powerGaugeBar->getPercentage(), 0);

    // Filling again loads the last chest; after it the shop picture and "NO ITEM".
    fillGauge();
    ASSERT_EQ(round->_powerItem, BINGO_ITEM_CHEST);
    round->menuActionItem();
    EXPECT_EQ(player().itemChest, 0);
    EXPECT_EQ(reward(REWARD_ITEM_CHEST), -2);
    frames.advance(kCool + 0.1);
    fillGauge();
    EXPECT_EQ(round->_powerItem, BINGO_ITEM_NONE);
    EXPECT_EQ(itemPicture(), "ui/bingo/item_shop.png");
    EXPECT_EQ(title(), "NO ITEM");
    EXPECT_EQ(count(), "0");
}

TEST_F(PowerUse, AUseIsInTheReportKeptForARoundLeftNow) {
    loadOnThreeCards(BINGO_ITEM_CHEST, 2);
    round->menuActionItem();
    // user, XP, coins, chips, keys, the nine items (the chest third), cost, theme, cards, bingos.
    EXPECT_EQ(BingoReportSender::get().kept(), "7::0::0::0::0::0::0::-1::0::0::0::0::0::0::30::1::3::0");
    // A stock that has gone spends nothing, and the kept report stays as it was.
    frames.advance(kCool + 0.1);
    fillGauge();
    ASSERT_EQ(round->_powerItem, BINGO_ITEM_CHEST);
    stock(BINGO_ITEM_CHEST) = 0;
    round->menuActionItem();
    EXPECT_EQ(BingoReportSender::get().kept(), "7::0::0::0::0::0::0::-1::0::0::0::0::0::0::30::1::3::0");
}

// Each power item: its picture and name on the button, its stock and counter at a use.
struct ItemCase {
    const char* name;
    int item;
    const char* picture;
    const char* title;
    int Model::UserPacket::*stock;
    RewardType counter;
};

class PowerItemKinds : public PowerUse, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(PowerItemKinds, ALoadShowsTheItemAndAUseSpendsItsOwnStock) {
    const ItemCase& c = GetParam();
    Model::UserPacket& u = player();
    u.*(c.stock) = 3;
    startRound(2);
    fillGauge();
    ASSERT_EQ(round->_powerItem, c.item);
    EXPECT_EQ(itemPicture(), c.picture);
    EXPECT_EQ(title(), c.title);
    round->menuActionItem();
    EXPECT_EQ(player().*(c.stock), 2);
    EXPECT_EQ(reward(c.counter), -1);
    EXPECT_EQ(usedCounters(), -1);
    EXPECT_EQ(StaticVars::getPowerCount(), 2);
    EXPECT_TRUE(round->_isPowerCooling);
}

using U = Model::UserPacket;
INSTANTIATE_TEST_SUITE_P(
    Items, PowerItemKinds,
    ::testing::Values(ItemCase{"coins", 3, "ui/bingo/p_item_01.png", "Coins", &U::itemCoins, REWARD_ITEM_COINS},
                      ItemCase{"chips", 4, "ui/bingo/p_item_02.png", "Bingo Chip", &U::itemChips, REWARD_ITEM_CHIPS},
                      ItemCase{"chest", 5, "ui/bingo/p_item_03.png", "Treasure Chest", &U::itemChest, REWARD_ITEM_CHEST},
                      ItemCase{"daubx1", 6, "ui/bingo/p_item_04.png", "Single Cell", &U::itemDaubx1, REWARD_ITEM_DAUBX1},
                      ItemCase{"instantx1", 7, "ui/bingo/p_item_05.png", "Instant Bingo", &U::itemInstantx1, REWARD_ITEM_INSTANTX1},
                      ItemCase{"daubx2", 8, "ui/bingo/p_item_06.png", "Double Cell", &U::itemDaubx2, REWARD_ITEM_DAUBX2},
                      ItemCase{"daubx3", 9, "ui/bingo/p_item_07.png", "Triple Cell", &U::itemDaubx3, REWARD_ITEM_DAUBX3},
                      ItemCase{"daubx4", 10, "ui/bingo/p_item_08.png", "Quadruple Cell", &U::itemDaubx4, REWARD_ITEM_DAUBX4},
                      ItemCase{"instantx2", 11, "ui/bingo/p_item_09.png", "Double Instant", &U::itemInstantx2, REWARD_ITEM_INSTANTX2}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST_F(PowerUse, AnItemSpentWhenEveryCardHasItsBingoStillCostsAndCools) {
    loadOnThreeCards(BINGO_ITEM_DAUBX3, 1);
    for (int i = 0; i < 3; ++i) card(i)->isInactive = card(i)->isBingo = true;
    round->menuActionItem();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cellsWith(card(i), BINGO_ITEM_DAUBX3), 0);
    EXPECT_EQ(player().itemDaubx3, 0);
    EXPECT_EQ(reward(REWARD_ITEM_DAUBX3), -1);
    EXPECT_TRUE(round->_isPowerCooling);
    EXPECT_FALSE(round->_powerButton->getEnable());
}

TEST_F(PowerUse, ACooldownEndingAfterTheRoundsEndLeavesTheButtonOff) {
    loadOnThreeCards(BINGO_ITEM_COINS, 2);
    round->menuActionItem();
    // As the round's end leaves it: finished, every button off.
    round->_isFinished = true;
    round->enableButtons(false);
    frames.advance(kCool + 0.1);
    EXPECT_FALSE(round->_isPowerCooling);
    EXPECT_FALSE(round->_powerButton->getEnable());
}

TEST_F(PowerUse, NothingHappensOnAFinishedRoundOrWithTheGaugeNotFull) {
    loadOnThreeCards(BINGO_ITEM_COINS, 2);
    round->_isFinished = true;
    round->menuActionItem();
    EXPECT_EQ(player().itemCoins, 2);
    EXPECT_EQ(usedCounters(), 0);
    EXPECT_EQ(round->_powerItem, BINGO_ITEM_COINS);
    EXPECT_FALSE(round->_isPowerCooling);

    // Items owned, nothing loaded yet: no use and no shop.
    round->_isFinished = false;
    round->_powerItem = BINGO_ITEM_NONE;
    round->_powerGauge = convertToEncString(34);
    round->menuActionItem();
    EXPECT_EQ(player().itemCoins, 2);
    EXPECT_EQ(usedCounters(), 0);
    EXPECT_FALSE(round->_isPowerCooling);
    EXPECT_TRUE(shopTabs.empty());
    EXPECT_EQ(gauge(), 34);
}

TEST_F(PowerUse, WithNothingOwnedThePressOpensTheShopOnThePowerItemTab) {
    startRound(2);
    fillGauge();
    ASSERT_EQ(itemPicture(), "ui/bingo/item_shop.png");
    round->menuActionItem();
    EXPECT_EQ(shopTabs, std::vector<int>{SHOP_TAB_ITEMS});
    EXPECT_EQ(round->_shopTab, SHOP_TAB_ITEMS);
    EXPECT_FALSE(round->_isPowerCooling);
    EXPECT_EQ(usedCounters(), 0);
    EXPECT_EQ(gauge(), 100);
}

// A loaded item whose stock has gone (a packet from the server during the round) is not spent:
// the counters and the other stocks stay, no card takes it, no cooldown; the full gauge loads
// what is owned now, or the shop picture.
struct GoneCase {
    const char* name;
    int otherItem; // 0: nothing else owned
    int expectLoaded;
    const char* expectPicture;
};

class PowerStockGone : public PowerUse, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(PowerStockGone, AnItemWithAStockOfZeroIsNotUsed) {
    const GoneCase& c = GetParam();
    loadOnThreeCards(BINGO_ITEM_DAUBX1, 1);
    stock(BINGO_ITEM_DAUBX1) = 0;
    if (c.otherItem) stock(c.otherItem) = 2;
    round->menuActionItem();
    EXPECT_EQ(stock(BINGO_ITEM_DAUBX1), 0);
    if (c.otherItem) {
        EXPECT_EQ(stock(c.otherItem), 2);
    }
    EXPECT_EQ(usedCounters(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cellsWith(card(i), BINGO_ITEM_DAUBX1), 0);
    EXPECT_FALSE(played("sounds/poweritem_use.mp3"));
    EXPECT_FALSE(round->_isPowerCooling);
    EXPECT_TRUE(round->_powerButton->getEnable());
    EXPECT_EQ(gauge(), 100);
    EXPECT_EQ(round->_powerItem, c.expectLoaded);
    EXPECT_EQ(itemPicture(), c.expectPicture);
    EXPECT_TRUE(shopTabs.empty()) << "the press itself opens nothing";
}

INSTANTIATE_TEST_SUITE_P(Stocks, PowerStockGone,
                         ::testing::Values(GoneCase{"another_item_owned", BINGO_ITEM_INSTANTX2, BINGO_ITEM_INSTANTX2, "ui/bingo/p_item_09.png"},
                                           GoneCase{"nothing_owned", 0, BINGO_ITEM_NONE, "ui/bingo/item_shop.png"}),
                         [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

} // namespace
