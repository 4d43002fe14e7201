#pragma once
// Decides slot spins: draws one stop per reel from the theme's strips and pays the active
// lines left to right with wilds, as the machine's pay-table screen describes.
#include "Fixtures.h"

#include <random>

struct SpinResult {
    IntTable grid;             // [column][row], row 0 at the top, 3 rows
    IntList winLines;          // parallel: line number, its cells, matching symbols
    IntTable winPoint;         // cells numbered row x columns + column
    IntList winImageCount;
    IntList scatterPoint;
    IntList bonusPoint;
    int bonusCount = 0;        // 1 when an active line holds 3 or more bonus symbols
    long long lineWin = 0;     // sum of the line pays
    bool jackpotLine = false;  // five top symbols on an active line, no wild
    int gemCount = 0;
};

class SlotEngine {
public:
    enum Symbol { kTop = 9, kScatter = 10, kWild = 11, kBonus = 12, kGem = 13 };
    static const int kRows = 3;

    // Cells of pay line 1..30 (27 on 3 reels) for 3 to 5 reels, from the table the game draws
    // with; empty outside the table.
    static const IntList& payLine(int columns, int line);
    static IntTable drawGrid(const ThemeDef& theme, std::mt19937_64& random);
    static SpinResult evaluate(const ThemeDef& theme, const IntTable& grid, long long totalBet);
};
