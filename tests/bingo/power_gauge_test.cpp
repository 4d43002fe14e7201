// The power gauge and the load of a power item: 34, 68, 100 over three credited daubs, the draw
// among the owned units, the item-ready look and the shop picture with nothing owned.
#include "PowerFixture.h"

#include "BingoPowerItems.h"

#include <vector>

using namespace engine;
using namespace bingotest;

namespace {

// Adds nothing to PowerTest; the name groups the plain tests apart from the parameterised
// PowerDraw ones.
class PowerGauge : public PowerTest {};

TEST_F(PowerGauge, ThreeCreditedDaubsFillTheGaugeAndTheBarFollows) {
    // With a single kind in stock every possible draw gives the double cell, so this test needs no
    // scripted or seeded random value.
    stock(BINGO_ITEM_DAUBX2) = 2;
    startRound(2);
    EXPECT_EQ(count(), "2");
    EXPECT_TRUE(gaugeLook());
    EXPECT_EQ(round->_powerGaugeBar->getPercentage(), 0);
    EXPECT_EQ(barPicture(), "ui/bingo/poweritem_bar_b.png");
    EXPECT_FALSE(round->_powerItemSprite->isVisible());

    // Each credited daub adds 34, but a third step would give 102, so the last value is expected
    // to stop at 100 and is checked apart from this loop.
    const int expected[] = {34, 68};
    for (int g : expected) {
        credit();
        EXPECT_EQ(gauge(), g);
        // The gauge value is checked straight after the daub, the bar only once its 0.35 seconds
        // of movement have passed.
        frames.advance(0.35);
        EXPECT_FLOAT_EQ(round->_powerGaugeBar->getPercentage(), static_cast<float>(g));
        EXPECT_TRUE(gaugeLook());
        EXPECT_EQ(round->_powerItem, BINGO_ITEM_NONE);
    }
    // Checked before the third daub, so that the sound found later can only come from the load.
    EXPECT_FALSE(played("sounds/poweritem.mp3"));
    credit();
    EXPECT_EQ(gauge(), 100);
    EXPECT_EQ(round->_powerItem, BINGO_ITEM_DAUBX2);
    EXPECT_TRUE(itemReadyLook());
    EXPECT_TRUE(round->_powerItemSprite->isVisible());
    EXPECT_EQ(itemPicture(), "ui/bingo/p_item_06.png");
    EXPECT_EQ(title(), "Double Cell");
    EXPECT_TRUE(played("sounds/poweritem.mp3"));
    EXPECT_EQ(count(), "2") << "loading spends nothing";
    EXPECT_EQ(player().itemDaubx2, 2);

    // Full: more daubs leave the gauge and the loaded item alone.
    engine::Audio::getInstance()->clearRecord();
    credit();
    credit();
    EXPECT_EQ(gauge(), 100);
    EXPECT_EQ(round->_powerItem, BINGO_ITEM_DAUBX2);
    EXPECT_TRUE(itemReadyLook());
    EXPECT_FALSE(played("sounds/poweritem.mp3")) << "no second load";
}

TEST_F(PowerGauge, TheItemReadyLookAnimatesUntilTheGaugeLookStopsIt) {
    stock(BINGO_ITEM_CHEST) = 1;
    startRound(2);
    fillGauge();
    ASSERT_EQ(round->_powerItem, BINGO_ITEM_CHEST);
    // The chest pulses to 1.4 (others 1.2), the arrow swings out to x 25 and back.
    frames.advance(0.3);
    // The tolerance is narrow enough to tell the chest's 1.4 from the 1.2 of the other items.
    EXPECT_NEAR(round->_powerItemSprite->getScale(), 1.4f, 0.03f);
    frames.advance(0.2);
    EXPECT_NEAR(round->_powerArrow->getPositionX(), 25.0f, 1.0f);
    EXPECT_GT(round->_powerHighlight->getNumberOfRunningActions(), 0u);
    EXPECT_GT(round->_powerRays->getNumberOfRunningActions(), 0u);

    round->setPowerButtonAnimation(false);
    EXPECT_TRUE(gaugeLook());
    // Counting actions shows that the animations were really stopped; a look at scale or position
    // could pass by chance in mid-swing.
    EXPECT_EQ(round->_powerItemSprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(round->_powerArrow->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(round->_powerRays->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(round->_powerItemSprite->isVisible()) << "the picture's visibility is left as it was";
}

TEST_F(PowerGauge, WithNothingOwnedAFullGaugeShowsTheShopPicture) {
    startRound(2);
    fillGauge();
    EXPECT_EQ(gauge(), 100);
    // A full gauge with no item loaded is a valid state: the sprite shows the shop picture, and
    // the ready look follows the gauge, not the item.
    EXPECT_EQ(round->_powerItem, BINGO_ITEM_NONE);
    EXPECT_TRUE(round->_powerItemSprite->isVisible());
    EXPECT_EQ(itemPicture(), "ui/bingo/item_shop.png");
    EXPECT_EQ(title(), "NO ITEM");
    EXPECT_TRUE(itemReadyLook());
    EXPECT_EQ(count(), "0");
}

// The draw: r = arc4random() % owned, walked over the stocks in the order coins, chips, chest,
// single, instant, double, triple, quadruple, double instant (not the packet's field order).
struct UnitCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::pair<int, int>> stocks; // item, count
    // One entry per owned unit, so its length must equal the sum of the counts in stocks. With 1
    // coins and 9 chests, r = 0 gives item 3 and r = 1 to 9 give item 5.
    std::vector<int> itemOfUnit;             // the item loaded for r = 0, 1, 2, ...
};

class PowerDraw : public PowerTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(PowerDraw, EveryOwnedUnitLoadsItsOwnItem) {
    const UnitCase& c = GetParam();
    for (const auto& s : c.stocks) stock(s.first) = s.second;
    const int owned = static_cast<int>(c.itemOfUnit.size());
    // Stops here if a case's two lists disagree, since the loop below takes its divisor and its
    // index range from owned.
    ASSERT_EQ(StaticVars::getPowerCount(), owned);
    startRound(2);
    for (int r = 0; r < owned; ++r) {
        // Both draws leave the same remainder: with 10 units and r = 3, the values 3 and 73 must
        // load the same item.
        for (uint32_t draw : {static_cast<uint32_t>(r), static_cast<uint32_t>(r + 7 * owned)}) {
            // Cleared so that the item from the previous pass can't satisfy the check.
            round->_powerItem = BINGO_ITEM_NONE;
            Random::script({draw});
            round->loadPowerItem();
            EXPECT_EQ(round->_powerItem, c.itemOfUnit[static_cast<std::size_t>(r)]) << "draw " << draw;
            // itemForUnit takes the unit already reduced, so it is given r and not the raw draw;
            // the first index past the last unit gives no item, as checked after the loop.
            EXPECT_EQ(BingoPowerItems::itemForUnit(player(), static_cast<uint32_t>(r)), c.itemOfUnit[static_cast<std::size_t>(r)]);
        }
    }
    EXPECT_EQ(BingoPowerItems::itemForUnit(player(), static_cast<uint32_t>(owned)), BINGO_ITEM_NONE);
}

// In the walk order case the stocks are listed out of order on purpose: chips fill unit 0, single
// cells units 1 and 2, then instant, quadruple and double instant one each.
INSTANTIATE_TEST_SUITE_P(
    Stocks, PowerDraw,
    ::testing::Values(
        // Ten items, 1 coins and 9 chests: one draw in ten loads the coins.
        UnitCase{"one_coins_nine_chests", {{BINGO_ITEM_COINS, 1}, {BINGO_ITEM_CHEST, 9}}, {3, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        UnitCase{"one_of_a_kind", {{BINGO_ITEM_INSTANTX1, 1}}, {7}},
        UnitCase{"walk_order_not_field_order",
                 {{BINGO_ITEM_INSTANTX2, 1}, {BINGO_ITEM_DAUBX4, 1}, {BINGO_ITEM_DAUBX1, 2}, {BINGO_ITEM_INSTANTX1, 1}, {BINGO_ITEM_CHIPS, 1}},
                 {4, 6, 6, 7, 10, 11}},
        UnitCase{"all_nine",
                 {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}},
                 {3, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST_F(PowerGauge, ASeededRoundLoadsTheChestNineTimesInTen) {
    stock(BINGO_ITEM_COINS) = 1;
    stock(BINGO_ITEM_CHEST) = 9;
    startRound(2);
    // Seeded after the start, so random values used while setting up the round don't shift the
    // sequence.
    Random::seed(15);
    int chests = 0;
    const int loads = 2000;
    for (int i = 0; i < loads; ++i) {
        // Loading spends nothing, so the odds stay at nine in ten for all the loads.
        round->loadPowerItem();
        ASSERT_TRUE(round->_powerItem == BINGO_ITEM_CHEST || round->_powerItem == BINGO_ITEM_COINS);
        chests += round->_powerItem == BINGO_ITEM_CHEST ? 1 : 0;
    }
    // Accepts about 1740 to 1860 chests; the standard error over 2000 loads is near 0.007, so 0.03
    // is more than four times the expected spread.
    EXPECT_NEAR(static_cast<double>(chests) / loads, 0.9, 0.03);
}

} // namespace
