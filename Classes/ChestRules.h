#pragma once
// The draws of the bingo reward screen's treasure chests, over plain values: what each chest
// gives from the room's chest table (rows XP, chips, coins, keys; a missing row reads as empty),
// whether one of them gives the collection item instead, and which item that is.
#include "ChestData.h"
#include "Model.h"

#include <functional>
#include <vector>

namespace ChestRules {

// The kind a draw r (0 to 99) picks: below 30 XP, below 54 chips, below 84 coins, each only while
// its row has a value; anything else keys.
RewardType kindFor(const Model::IntTable& table, int r);

// One chest's reward: r = arc4random() % 100 picks the kind, then its amount is drawn from the
// kind's row. A keys row without values gives 1 key.
ChestData rollReward(const Model::IntTable& table);

// Rolls `chests` chests in order. Each first draws arc4random() % 100; below `collectionPercent`,
// while `collectionFound` is false, that chest sets it and gives nothing else. The others give a
// reward (rollReward), returned in chest order.
std::vector<ChestData> rollChests(int chests, const Model::IntTable& table, int collectionPercent,
                                  bool& collectionFound);

// The item indexes a chest can give: 0 to 13 and 15 (never 14).
const std::vector<int>& drawableItems();

// The collection item a chest gives. With the redraw rule (the player owns 1 to 15 distinct items
// of the hotel, and arc4random() % 100 is below `redrawPercent`), one draw among the drawable
// items the player does not own; when he owns them all, or without the rule, one plain draw of
// the drawable items, each alike. `owned(index)` tells whether the player holds the item.
int drawItem(int ownedCount, int redrawPercent, const std::function<bool(int index)>& owned);

} // namespace ChestRules
