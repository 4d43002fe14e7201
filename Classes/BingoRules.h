#pragma once
// The bingo rules over plain values, shared by the round screen, the cards, the opponents, the
// board and the reward screens: the bingo item ids, the reward-row draw, the bingo configuration
// with its defaults, the theme lookup, the card numbers and the card's lines. No scene here.
#include "Model.h"

#include <array>
#include <vector>

// Bingo item ids: on a card's cells (1 to 5, 7, 11 and the daub items 6, 8, 9, 10) and as power
// items (3 to 11).
enum kBingoItem : int {
    BINGO_ITEM_NONE = 0,
    BINGO_ITEM_KEYS = 1,
    BINGO_ITEM_XP = 2,
    BINGO_ITEM_COINS = 3,
    BINGO_ITEM_CHIPS = 4,
    BINGO_ITEM_CHEST = 5,
    BINGO_ITEM_DAUBX1 = 6,
    BINGO_ITEM_INSTANTX1 = 7,
    BINGO_ITEM_DAUBX2 = 8,
    BINGO_ITEM_DAUBX3 = 9,
    BINGO_ITEM_DAUBX4 = 10,
    BINGO_ITEM_INSTANTX2 = 11,
};

namespace BingoRules {

// The rows of a theme's payout, itemReward and chest tables.
enum RewardRow : int { ROW_XP = 0, ROW_CHIPS = 1, ROW_COINS = 2, ROW_KEYS = 3 };

// low + arc4random() % (high - low + 1) with low and high put in order; one draw every time.
int drawBetween(int low, int high);
// An amount drawn from row `row` of a reward table, between its first and last element (in
// either order). 0, without a draw, for a missing or empty row.
int drawFromRow(const Model::IntTable& table, int row);

// The bingo configuration of the server, or the packet's defaults while there is none.
const Model::BingoPacket& bingoConfig();
// Theme `theme` (1-based, as the rooms number them); null when out of range.
Model::ThemePacket* themePacket(int theme);
// The first element of the theme's xpDaub: the XP of one credited daub (0 without one).
int xpPerDaub(const Model::ThemePacket* theme);
// The bingos the opponents may call in a round: their cards x percent / 100 in integers,
// truncated, but at least 1 when both are above 0 (else the opponents could never end the round);
// 0 for 0 % (then only the player's cards end it), and 0 for negative inputs.
int bingosAllowed(int opponentCards, int percent);

// ---- Items

bool isDaubItem(int item);     // 6, 8, 9, 10
bool isInstantItem(int item);  // 7, 11
bool isPowerItem(int item);    // 3 to 11
// The cells a power item treats on a card: 2 for 8 and 11, 3 for 9, 4 for 10, else 1.
int cellsForItem(int item);
// The reward row that pays a cell item, with the counter it adds to; false for no such item.
bool itemPay(int item, int* row, int* rewardType);

// ---- Cards

using Column = std::array<int, 5>;
using CardNumbers = std::array<Column, 5>;
// Five columns, column i five distinct numbers of 15i + 1 to 15i + 15: the 15 shuffled 2 to 11
// times (arc4random() % 10 + 2), the first five taken, bottom row first.
CardNumbers makeCardNumbers();

// The 13 lines of a card over cell indexes 5 x column + row (row 0 at the bottom): five rows, five
// columns, two diagonals, the four corners with the centre.
using Line = std::array<int, 5>;
const std::array<Line, 13>& cardLines();
// The completed lines of 25 daub flags.
int completedLines(const std::array<bool, 25>& daubed);

} // namespace BingoRules
