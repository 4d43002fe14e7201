/*
 * Works out prizes, board places, random orders and end rules for the bonus games from its
 * arguments alone, keeping no state between calls. tableValue gives bounded access to a prize
 * table and prizeCoins turns a value into coins, which the ladder items and the WIN STRIKE list
 * build on. The reel is simulated by stepping an index until reelGoesOn refuses, which yields both
 * the stopping slot and the running time. Only the treasure order and the high-low numbers draw on
 * the random generator.
 */
#include "BonusRules.h"

#include "platform/Random.h"

#include <algorithm>
#include <climits>

namespace BonusRules {

int tableValue(const Table& table, int row, int column) {
    if (row < 0 || row >= static_cast<int>(table.size())) return 0;
    const std::vector<int>& values = table[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(values.size())) return 0;
    return values[static_cast<std::size_t>(column)];
}

int prizeCoins(int value, int totalBet) {
    // The product is taken in 64 bits so that it cannot overflow before the division. Value 3 at a
    // bet of 25 is 75 / 10 = 7 coins.
    const long long coins = static_cast<long long>(value) * totalBet / 10;
    if (coins > INT_MAX) return INT_MAX;
    if (coins < INT_MIN) return INT_MIN;
    return static_cast<int>(coins);
}

// ---- Ladder

LadderItem ladderItem(int value, int boardRow, int totalBet) {
    LadderItem item;
    // The two special values are tested before any pricing, since prizeCoins would turn them into
    // negative coins.
    if (value == kLadderBomb) {
        item.bomb = true;
    } else if (value == kLadderLucky) {
        item.lucky = true;
    } else {
        item.coins = prizeCoins(value, totalBet);
        item.row = boardRow + 1;
    }
    return item;
}

// With items of 50 coins, lucky, 0 coins, 120 coins and bomb, picking the lucky one wins 50 + 120
// = 170, picking the first wins 50, and picking the bomb wins nothing and ends the game. won has
// the row's length even for an index outside it.
LadderPick ladderPick(const std::vector<LadderItem>& row, std::size_t picked) {
    LadderPick pick;
    pick.won.assign(row.size(), false);
    if (picked >= row.size()) return pick;
    const LadderItem& chosen = row[picked];
    pick.endsGame = chosen.bomb;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const LadderItem& item = row[i];
        if (item.bomb || item.lucky || item.coins < 1) continue;
        if (i == picked || chosen.lucky) {
            pick.won[i] = true;
            pick.coins += item.coins;
        }
    }
    return pick;
}

bool ladderCanPlay(const Table& table) {
    // The count starts at 1 because table row 0 is not a board row.
    for (int r = 1; r <= kLadderRows; ++r)
        if (r < static_cast<int>(table.size()) && !table[static_cast<std::size_t>(r)].empty()) return true;
    return false;
}

// ---- Match

Point matchTilePosition(int tile) {
    // Nine tiles make a pair of rows, five and then four, the four shifted right by half a step
    // (87.5). Tile 14 has o = 5 and g = 1, so x = 217.5 and y = 480 - 260 - 130 = 90.
    const int o = tile % 9;
    const int g = tile / 9;
    Point p;
    p.x = o < 5 ? 130.0f + 175.0f * o : 217.5f + 175.0f * (o - 5);
    p.y = 480.0f - 260.0f * g - 130.0f * (o / 5);
    return p;
}

int matchWonKind(const std::array<int, kMatchKinds>& openedCount) {
    // Kinds are tried in ascending order, so the lowest one wins if several have reached three.
    for (int i = 0; i < kMatchKinds; ++i)
        if (openedCount[static_cast<std::size_t>(i)] > 2) return i + 1;
    return 0;
}

std::vector<int> matchKinds() {
    std::vector<int> kinds;
    for (int k = 1; k <= kMatchKinds; ++k)
        for (int n = 0; n < 3; ++n) kinds.push_back(k);
    return kinds;
}

bool matchCanPlay(const Table& table) { return table.size() >= 2; }

// ---- Treasure

bool treasureOrderKept(const std::vector<int>& order, unsigned reshuffleDraw) {
    if (order.size() < 2) return true;
    if (treasureIsFail(order[0]) && treasureIsFail(order[1])) return false;
    // An order ending in record 7 is refused at a draw of 94 and kept at 95.
    return reshuffleDraw > 94 || !treasureIsFail(order.back());
}

std::vector<int> treasureOrder(unsigned shuffles, unsigned reshuffleDraw) {
    std::vector<int> order;
    for (int i = 0; i < kTreasureCards; ++i) order.push_back(i);
    // The order is tested before each shuffle, and the draw stays the same through all passes.
    // With no shuffles asked for and a draw above 94, the unshuffled order 0 to 8 is returned.
    for (unsigned pass = 0;; ++pass) {
        if (pass >= shuffles && treasureOrderKept(order, reshuffleDraw)) break;
        engine::Random::shuffle(order.begin(), order.end());
    }
    return order;
}

bool treasureCanPlay(const Table& table) { return !table.empty(); }

// ---- High-low

float reelStep(int index) { return static_cast<float>(index / 10) * 0.1f + 0.1f; }

// Steps last 0.1 s at indexes 0 to 9, 0.2 s at 10 to 19 and so on, so a first draw can stop from
// index 10 and a later one from index 30. The reel never stops on the kept number; a run ends only
// if numbers holds another value where it can land.
bool reelGoesOn(int index, bool firstDraw, const std::array<int, 9>& numbers, int kept) {
    const float limit = firstDraw ? 0.2f : 0.35f;
    return reelStep(index) < limit || numbers[static_cast<std::size_t>(index % 9)] == kept;
}

// A first draw steps through 0 to 9 (1.0 s) and stops on 10, slot 1, after 1.2 s. A later draw
// goes on by 12, 14, 16, 18, 20, 23, 26 and 29 to 32, slot 5, after 3.6 s. Either runs longer if
// that slot holds the kept number.
ReelStop reelRun(bool firstDraw, const std::array<int, 9>& numbers, int kept) {
    ReelStop stop;
    int index = 0;
    float seconds = 0;
    while (reelGoesOn(index, firstDraw, numbers, kept)) {
        seconds += reelStep(index);
        index = reelNextIndex(index);
    }
    stop.index = index;
    stop.seconds = seconds + reelStep(index);
    return stop;
}

std::array<int, 9> shuffleNumbers(int kept) {
    std::array<int, 9> numbers{};
    for (std::size_t slot = 0; slot < numbers.size(); ++slot) {
        int value = 0;
        // Slots not yet filled hold 0, which no draw can equal, so searching the whole array is
        // enough. The kept number is found there too, which keeps the nine numbers distinct.
        do {
            value = static_cast<int>(engine::Random::arc4random() % 9) + 1;
        } while (std::find(numbers.begin(), numbers.end(), value) != numbers.end());
        // The kept number takes slot 0; the value drawn for it stays free for later slots.
        numbers[slot] = slot == 0 && kept >= 1 && kept <= 9 ? kept : value;
    }
    return numbers;
}

std::vector<int> winStrikeTable(const Table& table, int totalBet) {
    std::vector<int> prizes;
    // An empty row gives a prize of 0 rather than being skipped, so prize i stays with table row
    // i.
    for (std::size_t i = 0; i < table.size(); ++i) prizes.push_back(prizeCoins(tableValue(table, static_cast<int>(i), 0), totalBet));
    return prizes;
}

float winStrikeRowY(int i, std::size_t rows) {
    if (rows == 0) return 0;
    // The spacing is a whole number: 7 rows are 74 apart, from 74 for row 0 to 518 for row 6.
    return static_cast<float>((i + 1) * static_cast<int>(520u / rows));
}

bool highLowCanPlay(const Table& table) { return !table.empty(); }

} // namespace BonusRules
