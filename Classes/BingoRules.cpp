/*
 * Holds the bingo rules that need no scene: random draws from table ranges, access to the round's
 * settings and themes, the sorting of item ids, and the numbers and lines of a card. Settings come
 * from StaticVars, with built-in defaults until a packet is there. Missing rows, themes or packets
 * give 0, null or a default.
 */
#include "BingoRules.h"

#include "StaticVars.h"

#include "platform/Random.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

using engine::Random;

namespace {

// Made with the program, before any count of live objects, and never handed out for keeps.
const Model::BingoPacket g_defaultBingoConfig;

} // namespace

namespace BingoRules {

// Both ends can be drawn, in either order: 5 and 8 give a span of 4, offsets 0 to 3 and results 5
// to 8.
int drawBetween(int low, int high) {
    if (low > high) std::swap(low, high);
    // The span in 64 bits: high - low + 1 never wraps to 0, whatever the table holds.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    const uint64_t offset = Random::arc4random() % span;
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(offset));
}

// Only the first and last values count: a row {10, 20, 50} draws from 10 to 50.
int drawFromRow(const Model::IntTable& table, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return 0;
    const Model::IntList& values = table[static_cast<std::size_t>(row)];
    if (values.empty()) return 0;
    return drawBetween(values.front(), values.back());
}

const Model::BingoPacket& bingoConfig() {
    return StaticVars::s_bingoPacket ? *StaticVars::s_bingoPacket : g_defaultBingoConfig;
}

// Themes are numbered from 1, so theme 1 is entry 0.
Model::ThemePacket* themePacket(int theme) {
    if (theme < 1 || static_cast<std::size_t>(theme) > StaticVars::s_themePacket.size()) return nullptr;
    return StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1));
}

int xpPerDaub(const Model::ThemePacket* theme) {
    if (!theme || theme->xpDaub.empty()) return 0;
    return theme->xpDaub.front();
}

// Rounds down but allows at least one: 7 cards at 30 percent give 2, and 3 cards at 10 percent
// give 1, not 0.
int bingosAllowed(int opponentCards, int percent) {
    if (opponentCards <= 0 || percent <= 0) return 0;
    const long long allowed = static_cast<long long>(opponentCards) * percent / 100;
    return static_cast<int>(std::max<long long>(1, std::min<long long>(allowed, std::numeric_limits<int>::max())));
}

bool isDaubItem(int item) {
    return item == BINGO_ITEM_DAUBX1 || item == BINGO_ITEM_DAUBX2 || item == BINGO_ITEM_DAUBX3 || item == BINGO_ITEM_DAUBX4;
}

bool isInstantItem(int item) { return item == BINGO_ITEM_INSTANTX1 || item == BINGO_ITEM_INSTANTX2; }

bool isPowerItem(int item) { return item >= BINGO_ITEM_COINS && item <= BINGO_ITEM_INSTANTX2; }

// Items that mark no cells also give 1, so the result doesn't tell what kind an item is.
int cellsForItem(int item) {
    switch (item) {
    case BINGO_ITEM_DAUBX2:
    case BINGO_ITEM_INSTANTX2:
        return 2;
    case BINGO_ITEM_DAUBX3:
        return 3;
    case BINGO_ITEM_DAUBX4:
        return 4;
    default:
        return 1;
    }
}

// On false the outputs are left untouched; either pointer may be null.
bool itemPay(int item, int* row, int* rewardType) {
    int r = 0;
    int type = 0;
    switch (item) {
    case BINGO_ITEM_CHIPS:
        r = ROW_CHIPS, type = REWARD_CHIPS;
        break;
    case BINGO_ITEM_COINS:
        r = ROW_COINS, type = REWARD_COINS;
        break;
    case BINGO_ITEM_KEYS:
        r = ROW_KEYS, type = REWARD_KEYS;
        break;
    case BINGO_ITEM_XP:
        r = ROW_XP, type = REWARD_XP;
        break;
    default:
        return false;
    }
    if (row) *row = r;
    if (rewardType) *rewardType = type;
    return true;
}

// Group i takes five numbers from 15 * i + 1 upward, so group 2 draws from 31 to 45. Taking the
// front of a shuffled pool rules out duplicates. The pool is shuffled 2 to 11 times.
CardNumbers makeCardNumbers() {
    CardNumbers numbers{};
    for (int i = 0; i < 5; ++i) {
        std::array<int, 15> pool{};
        std::iota(pool.begin(), pool.end(), 15 * i + 1);
        const int m = static_cast<int>(Random::arc4random() % 10) + 1;
        for (int k = 0; k <= m; ++k) Random::shuffle(pool.begin(), pool.end());
        std::copy(pool.begin(), pool.begin() + 5, numbers[static_cast<std::size_t>(i)].begin());
    }
    return numbers;
}

// Five lines in steps of 5, five of neighbouring cells, two diagonals, and the four corners with
// the centre.
const std::array<Line, 13>& cardLines() {
    static const std::array<Line, 13> lines = {{
        {0, 5, 10, 15, 20}, {1, 6, 11, 16, 21}, {2, 7, 12, 17, 22}, {3, 8, 13, 18, 23}, {4, 9, 14, 19, 24},
        {0, 1, 2, 3, 4},    {5, 6, 7, 8, 9},    {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19}, {20, 21, 22, 23, 24},
        {0, 6, 12, 18, 24}, {4, 8, 12, 16, 20}, {0, 4, 12, 20, 24},
    }};
    return lines;
}

// Lines share cells, so one daub can complete several: cell 12 lies on five. The centre gets no
// special treatment and must be marked by the caller.
int completedLines(const std::array<bool, 25>& daubed) {
    int count = 0;
    for (const Line& line : cardLines())
        if (std::all_of(line.begin(), line.end(), [&](int i) { return daubed[static_cast<std::size_t>(i)]; })) ++count;
    return count;
}

} // namespace BingoRules
