#pragma once
// The slot machine's rules over plain values: the bet list and the bet buttons' stepping, the
// checks of a play answer, the winning lines and how a win is presented. Nothing here touches a
// screen; SlotGameScene forwards to these, and the tests check them on their own.
#include "WinData.h"

#include <string>
#include <vector>

namespace Model {
class SlotResultPacket;
class ThemePacket;
struct BetInfoPacket;
} // namespace Model

namespace SlotRules {

// ---- Bets

// The bets a player can choose on a theme: fixedCost on type 3; else betMin, then every table
// value above betMin open at the player's level, in table order (repeats kept).
std::vector<int> buildBetList(const Model::ThemePacket& theme, int level,
                              const std::vector<Model::BetInfoPacket>& table);
// The stored bet when it is one of the list's entries, else the first entry (0 for none).
int chooseStartBet(const std::vector<int>& bets, int stored);
// The neighbouring bet, wrapping; entries equal to the current bet are stepped over, so repeats
// never hold the buttons on one value. A bet not in the list stays.
int stepBet(const std::vector<int>& bets, int current, bool up);
// The settings key under which a theme's last bet is kept.
std::string lastBetKey(int theme);
// The bet per line (0 without lines).
int betPerLine(int totalBet, int lineCount);
// A player's free spins left on a theme (1-based; 0 without an entry).
int freeSpinsLeft(const std::vector<int>& freeSpins, int theme);

// ---- The play answer

// A collection position inside the visible cells, else -1 (no chest).
int checkedCollectionPosition(int position, int columnCount);
// Reel-sprite index (column x 3 + row) of an answer's cell (row x columns + column); -1 when the
// cell lies outside the grid.
int spriteIndexOfCell(int cell, int columns);
// The winning lines of an answer. The three lists are walked to the shortest; cells outside a grid
// of that many columns are skipped and a line's count is held to its cells.
std::vector<WinData> buildWinDatas(const Model::SlotResultPacket& result, int columns);

// ---- Presentation

// The presentation a winning result gets, by kind and size.
enum class WinShow { None, WinSound, BigWin, MegaWin, FiveOfAKind, Jackpot };
WinShow chooseWinShow(const Model::SlotResultPacket& result, long long totalBet);
// Scale of the win label for a win: 1 below 1,000,000, else 6 / (1.2 x (digits - 1)).
float winLabelScale(long long totalScore);

} // namespace SlotRules
