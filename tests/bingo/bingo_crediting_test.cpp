// The round screen's crediting of a daub: XP, the gauge step, the cell items and the floating XP.
#include "BingoFixture.h"

#include "ProtectedNumber.h"

#include "2d/Sprite.h"

using namespace engine;
using namespace bingotest;

namespace {

class BingoCreditingTest : public BingoRoundTest {
protected:
    // The gauge is stored encoded, so it is read through convertToDecInteger here and written
    // through convertToEncString where a test sets it.
    int gauge() const { return convertToDecInteger(round->_powerGauge); }
};

TEST_F(BingoCreditingTest, AnUncalledNumberCreditsNothingAndLeavesTheCellAlone) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 0);
    cell->makeItem(BINGO_ITEM_CHEST);
    // In spite of its name this call does the crediting: for a called number it daubs the cell,
    // pays and raises the gauge. Nothing was called here, so even the item has to stay.
    round->isCalledNumber(c, cell);
    EXPECT_FALSE(cell->isDaubed);
    EXPECT_EQ(cell->item, BINGO_ITEM_CHEST);
    EXPECT_EQ(reward(REWARD_XP), 0);
    EXPECT_EQ(reward(REWARD_CHEST), 0);
    EXPECT_EQ(gauge(), 0);
    EXPECT_TRUE(xpLabels(c).empty());
}

TEST_F(BingoCreditingTest, TheFirstCreditPaysTheDaubXpAndAGaugeStepASecondNothing) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 0);
    call(cell->number);
    round->isCalledNumber(c, cell);
    EXPECT_TRUE(cell->isDaubed);
    EXPECT_EQ(reward(REWARD_XP), 4);
    EXPECT_EQ(gauge(), 34);
    EXPECT_EQ(xpLabels(c), std::vector<std::string>{"XP+4"});
    // The first call set isDaubed itself, without a tap, and a cell already daubed is not paid
    // again.
    round->isCalledNumber(c, cell);
    EXPECT_EQ(reward(REWARD_XP), 4);
    EXPECT_EQ(gauge(), 34);
    frames.advance(1.3);
    EXPECT_TRUE(xpLabels(c).empty()) << "the label rises, fades and goes";
}

TEST_F(BingoCreditingTest, ThreeCreditsFillTheGaugeWhichThenStaysFull) {
    startRound(2);
    CardObject* c = card(0);
    // A step is 34, so the third credit would reach 102 and is held at 100; the fourth leaves it
    // there.
    const int expected[] = {34, 68, 100, 100};
    for (int i = 0; i < 4; ++i) {
        call(plain(c, i)->number);
        // The number called is that of plain(c, i) and the cell credited is cells[i], so the test
        // relies on both being the same cell for these indexes.
        round->isCalledNumber(c, c->cells[static_cast<std::size_t>(i)]);
        EXPECT_EQ(gauge(), expected[i]);
    }
    // Emptied first, since a gauge at 100 could not show whether a daub still raises it while
    // cooling.
    round->_powerGauge = convertToEncString(0);
    round->_isPowerCooling = true;
    call(plain(c, 5)->number);
    round->isCalledNumber(c, c->cells[5]);
    EXPECT_EQ(gauge(), 0) << "no rise while the item cools";
}

TEST_F(BingoCreditingTest, ADaubBeforeTheCallIsCreditedOnlyWhenRedaubedAfterIt) {
    startRound(2);
    CardObject* c = card(0);
    clearCard(c);
    CellObject* cell = plain(c, 1);
    // Daubed early: nothing now, and nothing once called while it stays daubed.
    cell->isDaubed = true;
    call(cell->number);
    // The credit looks at isDaubed: a cell that already has it set pays nothing, called or not,
    // until the flag is cleared.
    round->isCalledNumber(c, cell);
    EXPECT_EQ(reward(REWARD_XP), 0);
    // Taken back and daubed again after the call: credited.
    cell->isDaubed = false;
    round->isCalledNumber(c, cell);
    EXPECT_EQ(reward(REWARD_XP), 4);
}

// low and high are inclusive bounds on the pay without the daub's own XP; label is the one
// floating text, in which daub and item XP are summed.
struct ItemCase {
    const char* name;
    int item;
    RewardType type;  // REWARD_XP with 4 means only the daub's XP
    int low, high;
    bool consumed;
    const char* label;
};

class BingoCreditedItem : public BingoCreditingTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(BingoCreditedItem, PaysTheCellsItemOnce) {
    const ItemCase& k = GetParam();
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 3);
    cell->makeItem(k.item);
    // Longer than the half second after which a daub item daubs its own cell. Clearing the flags
    // earlier would let that daub come back, and the credit would then be refused.
    frames.advance(0.6);
    cell->isDaubed = cell->isFreeDaub = false;  // a daub item's own daub aside
    call(cell->number);
    round->isCalledNumber(c, cell);
    EXPECT_TRUE(played("sounds/item_get.mp3"));
    EXPECT_EQ(cell->item, k.consumed ? BINGO_ITEM_NONE : k.item);
    // The daub's 4 XP come off only where XP is what is measured: 9 - 4 = 5 for the XP item, 4 - 4
    // = 0 for the daub item.
    const int amount = reward(k.type) - (k.type == REWARD_XP ? 4 : 0);
    EXPECT_GE(amount, k.low);
    EXPECT_LE(amount, k.high);
    EXPECT_EQ(xpLabels(c), std::vector<std::string>{k.label});
    // Credited once: the second call finds the cell daubed and its item gone.
    const int before = reward(k.type);
    round->isCalledNumber(c, cell);
    if (k.consumed) {
        EXPECT_EQ(reward(k.type), before);
    }
}

// Only the chips case has a range, so its pay may be 7, 8 or 9. The daub item is not used up by
// the credit and stays on its cell.
INSTANTIATE_TEST_SUITE_P(
    Items, BingoCreditedItem,
    ::testing::Values(ItemCase{"chips", BINGO_ITEM_CHIPS, REWARD_CHIPS, 7, 9, true, "XP+4"},
                      ItemCase{"coins", BINGO_ITEM_COINS, REWARD_COINS, 50, 50, true, "XP+4"},
                      ItemCase{"keys", BINGO_ITEM_KEYS, REWARD_KEYS, 3, 3, true, "XP+4"},
                      ItemCase{"xp", BINGO_ITEM_XP, REWARD_XP, 5, 5, true, "XP+9"},
                      ItemCase{"chest", BINGO_ITEM_CHEST, REWARD_CHEST, 1, 1, true, "XP+4"},
                      ItemCase{"daubItem", BINGO_ITEM_DAUBX2, REWARD_XP, 0, 0, false, "XP+4"}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST_F(BingoCreditingTest, AnInstantItemGivesTheCardItsBingo) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 3);
    cell->makeItem(BINGO_ITEM_INSTANTX1);
    call(cell->number);
    round->isCalledNumber(c, cell);
    EXPECT_TRUE(c->isBingo);
    EXPECT_EQ(cell->item, BINGO_ITEM_NONE);
    EXPECT_EQ(round->playerBingoCount(), 1);
}

class BingoNoDaubXp : public BingoCreditingTest {
protected:
    // Makes a daub worth 0 XP and the XP item, paid from the first row, worth exactly 5, so
    // whatever the label shows comes from the item.
    ThemeTables tables() const override {
        ThemeTables t;
        t.xpDaub = {0};
        t.itemReward = {{5, 5}, {}, {}};  // chips row empty, coins row empty, keys row missing
        return t;
    }
};

TEST_F(BingoNoDaubXp, TheXpLabelShowsOnlyFromOneAndMissingRowsPayNothing) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* first = plain(c, 0);
    call(first->number);
    round->isCalledNumber(c, first);
    EXPECT_TRUE(first->isDaubed);
    EXPECT_TRUE(xpLabels(c).empty()) << "XP+0 never shows";

    const int items[] = {BINGO_ITEM_CHIPS, BINGO_ITEM_COINS, BINGO_ITEM_KEYS};
    for (int i = 0; i < 3; ++i) {
        CellObject* cell = plain(c, i + 1);
        cell->makeItem(items[i]);
        call(cell->number);
        round->isCalledNumber(c, cell);
        // The item is used up even when its row pays nothing.
        EXPECT_EQ(cell->item, BINGO_ITEM_NONE);
    }
    EXPECT_EQ(reward(REWARD_CHIPS) + reward(REWARD_COINS) + reward(REWARD_KEYS), 0);
    EXPECT_TRUE(xpLabels(c).empty());

    CellObject* xp = plain(c, 6);
    xp->makeItem(BINGO_ITEM_XP);
    call(xp->number);
    round->isCalledNumber(c, xp);
    EXPECT_EQ(xpLabels(c), std::vector<std::string>{"XP+5"});
}

TEST_F(BingoCreditingTest, ARoundWithoutItsThemeCreditsNothingAndCountsTheCostAsZero) {
    // Built directly instead of through startRound, to ask for a theme number that has no packet;
    // round is set by hand so that the fixture's helpers find this scene.
    engine::Scene* scene = BingoGameScene::scene(1, 9, 2, 0);
    ASSERT_NE(scene, nullptr);
    round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE));
    runScene(scene);
    EXPECT_EQ(round->_roundCost, 0);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 0);
    cell->makeItem(BINGO_ITEM_CHIPS);
    call(cell->number);
    round->isCalledNumber(c, cell);
    c->didBingo();
    EXPECT_EQ(reward(REWARD_XP) + reward(REWARD_CHIPS) + reward(REWARD_COINS) + reward(REWARD_KEYS), 0);
    EXPECT_TRUE(c->isBingo);
}

TEST_F(BingoCreditingTest, TheRoundCostCountsAutoCardsAtTheirBaseCost) {
    startRound(3, 2);
    // Each card counts once and each auto card twice more: 10 + 30 + 30 = 70.
    EXPECT_EQ(round->_roundCost, 10 * (3 + 2 * 2));
    EXPECT_EQ(round->_currentRow, 1);
    EXPECT_EQ(round->_ballPool.size(), 75u);
    EXPECT_FALSE(card(0)->isAuto);
    EXPECT_TRUE(card(1)->isAuto);
    EXPECT_TRUE(card(2)->isAuto);
}

} // namespace
