/*
 * Keeps one table that ties a power item's id to its stock field, picture, name and reward
 * counter, and answers questions from it. The scene draws an item with itemForUnit, looks up its
 * entry with find and spends it through stockOf; takeBackRoundSpending later walks the same table
 * to repeat those uses on a merged packet.
 */
#include "BingoPowerItems.h"

#include "BingoRules.h"

#include <algorithm>
#include <climits>

namespace BingoPowerItems {

const char* const kShopPicture = "ui/bingo/item_shop.png";
const char* const kNoItemName = "NO ITEM";
const char* const kGaugeTitle = "POWER ITEM";

const std::array<Info, 9>& all() {
    using U = Model::UserPacket;
    // The order is binding: find takes the id less BINGO_ITEM_COINS as the index, so the chest (id
    // 5) must stand at index 2.
    static const std::array<Info, 9> items = {{
        {BINGO_ITEM_COINS, &U::itemCoins, "ui/bingo/p_item_01.png", "Coins", REWARD_ITEM_COINS},
        {BINGO_ITEM_CHIPS, &U::itemChips, "ui/bingo/p_item_02.png", "Bingo Chip", REWARD_ITEM_CHIPS},
        {BINGO_ITEM_CHEST, &U::itemChest, "ui/bingo/p_item_03.png", "Treasure Chest", REWARD_ITEM_CHEST},
        {BINGO_ITEM_DAUBX1, &U::itemDaubx1, "ui/bingo/p_item_04.png", "Single Cell", REWARD_ITEM_DAUBX1},
        {BINGO_ITEM_INSTANTX1, &U::itemInstantx1, "ui/bingo/p_item_05.png", "Instant Bingo", REWARD_ITEM_INSTANTX1},
        {BINGO_ITEM_DAUBX2, &U::itemDaubx2, "ui/bingo/p_item_06.png", "Double Cell", REWARD_ITEM_DAUBX2},
        {BINGO_ITEM_DAUBX3, &U::itemDaubx3, "ui/bingo/p_item_07.png", "Triple Cell", REWARD_ITEM_DAUBX3},
        {BINGO_ITEM_DAUBX4, &U::itemDaubx4, "ui/bingo/p_item_08.png", "Quadruple Cell", REWARD_ITEM_DAUBX4},
        {BINGO_ITEM_INSTANTX2, &U::itemInstantx2, "ui/bingo/p_item_09.png", "Double Instant", REWARD_ITEM_INSTANTX2},
    }};
    return items;
}

const Info* find(int item) {
    if (item < BINGO_ITEM_COINS || item > BINGO_ITEM_INSTANTX2) return nullptr;
    return &all()[static_cast<std::size_t>(item - BINGO_ITEM_COINS)];
}

int* stockOf(Model::UserPacket* user, int item) {
    const Info* info = find(item);
    if (!user || !info) return nullptr;
    return &(user->*(info->stock));
}

// With coins 2, chips 0 and chest 1, unit 2 passes sums 2 and 2 and stops at 3, the chest. The
// 64-bit sum can't overflow.
int itemForUnit(const Model::UserPacket& user, uint32_t unit) {
    long long sum = 0;
    for (const Info& info : all()) {
        sum += std::max(0, user.*(info.stock));
        if (sum > static_cast<long long>(unit)) return info.item;
    }
    return BINGO_ITEM_NONE;
}

namespace {

// Subtracts in 64 bits and clamps, so extreme values don't wrap.
int lowered(int value, long long by) {
    const long long result = static_cast<long long>(value) - by;
    return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

} // namespace

// Chips 100 with cost 30 and 20 spent on card changes leave 50; a stock of 1 with a counter of -2
// ends at 0.
void takeBackRoundSpending(Model::UserPacket& user, int roundCost) {
    // Never below 0: a packet that already left the round out cannot owe it.
    const long long spent = static_cast<long long>(roundCost) + StaticVars::getReward(REWARD_USED_CHIPS);
    user.chips = std::max(0, lowered(user.chips, spent));
    for (const Info& info : all()) {
        // Uses are counted as negatives, so a positive counter means none. Widening before the
        // negation matters because -INT_MIN doesn't fit an int.
        const long long used = -static_cast<long long>(std::min(0, StaticVars::getReward(info.counter)));
        int& stock = user.*(info.stock);
        stock = std::max(0, lowered(stock, used));
    }
}

} // namespace BingoPowerItems
