/*
 * Turns random draws into chest contents. rollChests decides chest by chest whether the collection
 * item comes out, and otherwise rollReward takes a kind from kindFor and an amount from that
 * kind's row. drawItem is a separate step that picks which collection item is given.
 */
#include "ChestRules.h"

#include "BingoRules.h"

#include "platform/Random.h"

using engine::Random;

namespace {

bool hasRow(const Model::IntTable& table, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < table.size() && !table[static_cast<std::size_t>(row)].empty();
}

} // namespace

namespace ChestRules {

// A missing row passes its share to the next kind that has one: r = 10 without XP values gives
// chips, or coins if chips are missing too. With all rows filled the shares are 30, 24, 30 and 16
// percent.
RewardType kindFor(const Model::IntTable& table, int r) {
    if (r < 30 && hasRow(table, BingoRules::ROW_XP)) return REWARD_XP;
    if (r < 54 && hasRow(table, BingoRules::ROW_CHIPS)) return REWARD_CHIPS;
    if (r < 84 && hasRow(table, BingoRules::ROW_COINS)) return REWARD_COINS;
    return REWARD_KEYS;
}

ChestData rollReward(const Model::IntTable& table) {
    ChestData chest;
    chest.type = kindFor(table, static_cast<int>(Random::arc4random() % 100));
    switch (chest.type) {
    case REWARD_XP: chest.amount = BingoRules::drawFromRow(table, BingoRules::ROW_XP); break;
    case REWARD_CHIPS: chest.amount = BingoRules::drawFromRow(table, BingoRules::ROW_CHIPS); break;
    case REWARD_COINS: chest.amount = BingoRules::drawFromRow(table, BingoRules::ROW_COINS); break;
    default:
        chest.amount = hasRow(table, BingoRules::ROW_KEYS) ? BingoRules::drawFromRow(table, BingoRules::ROW_KEYS) : 1;
        break;
    }
    return chest;
}

std::vector<ChestData> rollChests(int chests, const Model::IntTable& table, int collectionPercent,
                                  bool& collectionFound) {
    std::vector<ChestData> rewards;
    for (int i = 0; i < chests; ++i) {
        const int draw = static_cast<int>(Random::arc4random() % 100);
        // The flag belongs to the caller, so a true passed in rules the item out. When one of
        // three chests gives the item, two rewards come back.
        if (draw < collectionPercent && !collectionFound) {
            collectionFound = true;
            continue;
        }
        rewards.push_back(rollReward(table));
    }
    return rewards;
}

const std::vector<int>& drawableItems() {
    static const std::vector<int> items = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};
    return items;
}

int drawItem(int ownedCount, int redrawPercent, const std::function<bool(int index)>& owned) {
    const std::vector<int>& items = drawableItems();
    // The percent draw is made only when the owned count is within 1 to 15, as && stops early.
    const bool redraw = ownedCount >= 1 && ownedCount <= 15 && static_cast<int>(Random::arc4random() % 100) < redrawPercent;
    if (redraw && owned) {
        std::vector<int> missing;
        for (int index : items)
            if (!owned(index)) missing.push_back(index);
        if (!missing.empty()) return missing[Random::arc4random() % missing.size()];
    }
    return items[Random::arc4random() % items.size()];
}

} // namespace ChestRules
