#pragma once
// The rules of the theme bonus games over plain values: the ladder's items and picks, the match
// board and its end, the treasure game's reveal order, the high-low reel and its WIN STRIKE table.
// Nothing here touches a screen; the game layers forward to these and the tests check them alone.
#include <array>
#include <cstddef>
#include <vector>

namespace BonusRules {

using Table = std::vector<std::vector<int>>;

// Value `column` of row `row` of a prize table; 0 where the table has none.
int tableValue(const Table& table, int row, int column);
// Coins of a prize value for a total bet: value x bet / 10, truncated toward zero, kept in the
// 32-bit range.
int prizeCoins(int value, int totalBet);

// ---- Ladder

// Table values of the ladder's special items.
constexpr int kLadderBomb = -1;
constexpr int kLadderLucky = -2;
// Board rows 0 to 3 are the table's rows 1 to 4.
constexpr int kLadderRows = 4;

struct LadderItem {
    int coins = 0; // a coin item's prize; 0 for the lucky coin and the bomb
    int row = 0;   // 1 to 4 for a coin item; 0 for the lucky coin and the bomb
    bool lucky = false;
    bool bomb = false;
};

// The item of a table value in board row `boardRow` (0 to 3).
LadderItem ladderItem(int value, int boardRow, int totalBet);

struct LadderPick {
    std::vector<bool> won; // per item of the row: its coins are won
    int coins = 0;         // what the pick adds to the win
    bool endsGame = false; // the bomb
};

// What picking item `picked` of a row gives: the picked coin item alone, or with the lucky coin
// every coin item of the row; items worth less than 1 coin are never won. An index outside the
// row wins nothing and does not end the game.
LadderPick ladderPick(const std::vector<LadderItem>& row, std::size_t picked);

// A ladder needs at least one item in its four rows.
bool ladderCanPlay(const Table& table);

// ---- Match

constexpr int kMatchTiles = 18;
constexpr int kMatchKinds = 6;

struct Point {
    float x = 0;
    float y = 0;
};

// Centre of tile 0 to 17: four staggered rows of 5, 4, 5 and 4 tiles.
Point matchTilePosition(int tile);
// The kind (1 to 6) that has been opened three times, else 0.
int matchWonKind(const std::array<int, kMatchKinds>& openedCount);
// Kinds of the 18 records, three of each, in creation order (1, 1, 1, 2, ...).
std::vector<int> matchKinds();
// A match game reads rows 1 to 6: it needs a table that reaches row 1.
bool matchCanPlay(const Table& table);

// ---- Treasure

constexpr int kTreasureItems = 7;
constexpr int kTreasureCards = 9;

// The reveal order: indices of the nine records (0 to 6 the items, 7 and 8 the two FAILs),
// shuffled at least `shuffles` times and on while the first two are both FAIL or, when
// `reshuffleDraw` is 94 or less, while the last one is a FAIL.
std::vector<int> treasureOrder(unsigned shuffles, unsigned reshuffleDraw);
// Whether an order meets the two rules for that draw.
bool treasureOrderKept(const std::vector<int>& order, unsigned reshuffleDraw);
inline bool treasureIsFail(int record) { return record >= kTreasureItems; }
bool treasureCanPlay(const Table& table);

// ---- High-low

// Seconds of the reel step at an index of its run.
float reelStep(int index);
// The index after a step.
inline int reelNextIndex(int index) { return index + index / 10 + 1; }
// Whether a run goes on from `index`.
bool reelGoesOn(int index, bool firstDraw, const std::array<int, 9>& numbers, int kept);

struct ReelStop {
    int index = 0;       // the index the run stops on (the slot is index mod 9)
    float seconds = 0;   // the run's length
};
// Where and when a run from index 0 stops.
ReelStop reelRun(bool firstDraw, const std::array<int, 9>& numbers, int kept);
// A random order of 1 to 9 by rejection draws; slot 0 then holds `kept` when it is not 0.
std::array<int, 9> shuffleNumbers(int kept);
// A guess is right when the drawn number is on its side of the kept one.
inline bool guessRight(bool higher, int kept, int drawn) { return higher ? drawn > kept : drawn < kept; }
// The WIN STRIKE prizes, row 0 first: the first value of every table row in coins.
std::vector<int> winStrikeTable(const Table& table, int totalBet);
// Height of row `i` of the table (520 / rows apart, row 0 lowest); 0 without rows.
float winStrikeRowY(int i, std::size_t rows);
bool highLowCanPlay(const Table& table);

} // namespace BonusRules
