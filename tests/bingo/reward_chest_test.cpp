// The chest draws of the reward screen with scripted random draws: the kind table and its fall
// through empty or missing rows, the amounts, the one collection chest per screen, and the item a
// chest gives (never 14; the redraw rule ends even when every drawable item is owned).
#include "GameTest.h"

#include "ChestRules.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using engine::Random;

namespace {

class ChestRulesTest : public testsupport::GameTest {};

const Model::IntTable kFull = {{10, 20}, {100, 200}, {5}, {1, 3}};

struct KindCase {
    Model::IntTable table;
    int r;
    RewardType kind;
};

TEST_F(ChestRulesTest, TheDrawPicksTheFirstKindWithValuesInTheTable) {
    const Model::IntTable noXp = {{}, {100, 200}, {5}, {1, 3}};
    const Model::IntTable onlyKeys = {{}, {}, {}, {1, 3}};
    const Model::IntTable twoRows = {{10, 20}, {100, 200}};
    const KindCase cases[] = {
        {kFull, 0, REWARD_XP},       {kFull, 29, REWARD_XP},       {kFull, 30, REWARD_CHIPS},
        {kFull, 53, REWARD_CHIPS},   {kFull, 54, REWARD_COINS},    {kFull, 83, REWARD_COINS},
        {kFull, 84, REWARD_KEYS},    {kFull, 99, REWARD_KEYS},     {noXp, 0, REWARD_CHIPS},
        {noXp, 29, REWARD_CHIPS},    {onlyKeys, 0, REWARD_KEYS},   {onlyKeys, 60, REWARD_KEYS},
        {twoRows, 10, REWARD_XP},    {twoRows, 60, REWARD_KEYS},   {{}, 0, REWARD_KEYS},
        {{{}, {}, {7}}, 0, REWARD_COINS},
    };
    for (const KindCase& c : cases) EXPECT_EQ(ChestRules::kindFor(c.table, c.r), c.kind) << "r " << c.r;
}

struct AmountCase {
    Model::IntTable table;
    std::vector<uint32_t> draws;  // the kind draw, then the amount draw
    RewardType kind;
    int amount;
};

TEST_F(ChestRulesTest, AmountsComeFromTheKindsRowInclusive) {
    const AmountCase cases[] = {
        {kFull, {0, 0}, REWARD_XP, 10},
        {kFull, {5, 10}, REWARD_XP, 20},
        {kFull, {5, 11}, REWARD_XP, 10},
        {{{20, 10}}, {5, 4}, REWARD_XP, 14},
        {kFull, {60, 12345}, REWARD_COINS, 5},
        {kFull, {40, 100}, REWARD_CHIPS, 200},
        {kFull, {90, 2}, REWARD_KEYS, 3},
    };
    for (const AmountCase& c : cases) {
        Random::script(c.draws);
        const ChestData chest = ChestRules::rollReward(c.table);
        EXPECT_EQ(chest.type, c.kind);
        EXPECT_EQ(chest.amount, c.amount) << "draws " << c.draws[0] << ", " << c.draws[1];
    }
}

TEST_F(ChestRulesTest, AnEmptyOrMissingKeysRowGivesOneKeyWithoutADraw) {
    const Model::IntTable tables[] = {{{10, 20}, {100, 200}, {5}, {}}, {{10, 20}}};
    for (const Model::IntTable& table : tables) {
        Random::script({95, 77});
        const ChestData chest = ChestRules::rollReward(table);
        EXPECT_EQ(chest.type, REWARD_KEYS);
        EXPECT_EQ(chest.amount, 1);
        EXPECT_EQ(Random::arc4random(), 77u) << "no amount draw for the missing row";
    }
}

TEST_F(ChestRulesTest, OneChestPerScreenAtMostGivesTheCollectionItem) {
    // At 100 %: the first chest is the item, the other three draw their rewards.
    // The first chest takes one draw; each other chest the collection draw, the kind, the amount.
    Random::script({0, /**/ 0, 0, 5, /**/ 50, 40, 0, /**/ 99, 90, 1});
    bool found = false;
    std::vector<ChestData> rewards = ChestRules::rollChests(4, kFull, 100, found);
    EXPECT_TRUE(found);
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[0].type, REWARD_XP);
    EXPECT_EQ(rewards[0].amount, 15);
    EXPECT_EQ(rewards[1].type, REWARD_CHIPS);
    EXPECT_EQ(rewards[1].amount, 100);
    EXPECT_EQ(rewards[2].type, REWARD_KEYS);
    EXPECT_EQ(rewards[2].amount, 2);

    // Once found, no chest gives a second one; at 0 % none ever does.
    for (int percent : {100, 0}) {
        Random::seed(3);
        bool already = percent == 100;
        rewards = ChestRules::rollChests(5, kFull, percent, already);
        EXPECT_EQ(rewards.size(), 5u);
        EXPECT_EQ(already, percent == 100);
    }
    // Below the percent only: 30 % with a draw of 30 is a reward.
    Random::script({30, 0, 0});
    bool none = false;
    EXPECT_EQ(ChestRules::rollChests(1, kFull, 30, none).size(), 1u);
    EXPECT_FALSE(none);
}

TEST_F(ChestRulesTest, APlainDrawIsOneOfFifteenItemsAndNever14) {
    std::set<int> seen;
    for (uint32_t d = 0; d < 30; ++d) {
        Random::script({d});
        const int item = ChestRules::drawItem(0, 100, [](int) { return false; });
        EXPECT_NE(item, 14);
        seen.insert(item);
    }
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(*seen.rbegin(), 15);
    Random::script({14});
    EXPECT_EQ(ChestRules::drawItem(0, 100, nullptr), 15) << "draw 14 gives item 15";
    // Owning 16 distinct items (index 14 too) leaves the redraw rule out: the first draw is the item.
    Random::script({3});
    EXPECT_EQ(ChestRules::drawItem(16, 100, [](int) { return true; }), 3);
}

TEST_F(ChestRulesTest, TheRedrawPicksAmongTheUnownedItemsAndEndsWhenAllAreOwned) {
    // Owning everything drawable but 7: the rule (draw 10 < 50) finds 7 whatever comes next.
    for (uint32_t next : {0u, 5u, 14u, 1000u}) {
        Random::script({10, next});
        EXPECT_EQ(ChestRules::drawItem(14, 50, [](int i) { return i != 7; }), 7);
    }
    // The rule's draw at or above the percent: one plain draw, owned or not.
    Random::script({50, 2});
    EXPECT_EQ(ChestRules::drawItem(14, 50, [](int i) { return i != 7; }), 2);
    // Among two unowned items, each alike by the next draw.
    Random::script({0, 0});
    EXPECT_EQ(ChestRules::drawItem(13, 100, [](int i) { return i != 4 && i != 15; }), 4);
    Random::script({0, 1});
    EXPECT_EQ(ChestRules::drawItem(13, 100, [](int i) { return i != 4 && i != 15; }), 15);
    // Every drawable item owned, 14 not: the draw ends with one plain draw.
    Random::script({0, 6});
    EXPECT_EQ(ChestRules::drawItem(15, 100, [](int i) { return i != 14; }), 6);
}

} // namespace
