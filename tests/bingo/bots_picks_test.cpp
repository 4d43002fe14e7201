// The opponents' two random picks, each decided by one scripted draw.
#include "GameTest.h"

#include "WeightedPicks.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Random;

class BotPicksTest : public testsupport::GameTest {};

struct IndexCase {
    std::vector<float> weights;
    uint32_t draw; // r = (draw % 1000) / 10
    int index;
};

TEST_F(BotPicksTest, WeightedIndexIsTheFirstRunningSumAboveTheDraw) {
    const IndexCase cases[] = {
        {{50, 30, 20}, 0, 0},    {{50, 30, 20}, 499, 0},  {{50, 30, 20}, 500, 1}, {{50, 30, 20}, 799, 1},
        {{50, 30, 20}, 800, 2},  {{50, 30, 20}, 999, 2},  {{50, 30, 20}, 1500, 1}, // the draw is taken mod 1000
        {{0, 100}, 0, 1},        // a zero weight is never picked, not even by a draw of 0
        {{12.5f, 12.5f}, 124, 0}, {{12.5f, 12.5f}, 125, 1}, // steps of 0.1 against fractional weights
        {{10, 10}, 199, 1},      {{10, 10}, 200, 0},      // sums that the draw passes give 0
        {{}, 0, 0},              {{}, 999, 0},            // an empty list gives 0
    };
    for (const IndexCase& c : cases) {
        Random::script({c.draw});
        EXPECT_EQ(pickIndexByWeight(c.weights), c.index) << "draw " << c.draw << ", " << c.weights.size() << " weights";
    }
}

TEST_F(BotPicksTest, WeightedIndexDrawsOnceWhateverTheList) {
    Random::script({500, 0, 7});
    EXPECT_EQ(pickIndexByWeight({50, 50}), 1);
    EXPECT_EQ(pickIndexByWeight({}), 0);
    EXPECT_EQ(Random::arc4random(), 7u);
}

struct ItemWeights {
    int coin = 0, chip = 0, chest = 0, daubx1 = 0, instantx1 = 0, daubx2 = 0, daubx3 = 0, daubx4 = 0, instantx2 = 0;
};

int pick(const ItemWeights& w, uint32_t draw) {
    Random::script({draw});
    return pickBotItem(w.coin, w.chip, w.chest, w.daubx1, w.instantx1, w.daubx2, w.daubx3, w.daubx4, w.instantx2);
}

TEST_F(BotPicksTest, EachItemWeightPicksItsOwnItem) {
    struct Case {
        int ItemWeights::*weight;
        int item;
    };
    const Case cases[] = {{&ItemWeights::coin, 3},      {&ItemWeights::chip, 4},   {&ItemWeights::chest, 5},
                          {&ItemWeights::daubx1, 6},    {&ItemWeights::instantx1, 7}, {&ItemWeights::daubx2, 8},
                          {&ItemWeights::daubx3, 9},    {&ItemWeights::daubx4, 10}, {&ItemWeights::instantx2, 11}};
    for (const Case& c : cases) {
        ItemWeights w;
        w.*(c.weight) = 100;
        EXPECT_EQ(pick(w, 0), c.item);
        EXPECT_EQ(pick(w, 99), c.item);
        EXPECT_EQ(pick(w, 199), c.item) << "the draw is taken mod 100";
    }
}

// The sums run coin, chip, daubx1, instantx1, chest, daubx2, daubx3, daubx4, instantx2: the chest
// comes fifth although it is the third argument.
TEST_F(BotPicksTest, ItemSumsRunInTheirOwnOrderNotTheArguments) {
    ItemWeights w;
    w.coin = w.chip = w.chest = w.daubx1 = w.instantx1 = w.daubx2 = w.daubx3 = w.daubx4 = w.instantx2 = 10;
    const int expected[] = {3, 4, 6, 7, 5, 8, 9, 10, 11};
    for (int band = 0; band < 9; ++band) {
        EXPECT_EQ(pick(w, 10 * band), expected[band]) << "draw " << 10 * band;
        EXPECT_EQ(pick(w, 10 * band + 9), expected[band]) << "draw " << 10 * band + 9;
    }
    EXPECT_EQ(pick(w, 90), 3) << "past every sum: coins";
}

TEST_F(BotPicksTest, NoWeightsGiveCoins) {
    EXPECT_EQ(pick(ItemWeights{}, 0), 3);
    EXPECT_EQ(pick(ItemWeights{}, 57), 3);
}

} // namespace
