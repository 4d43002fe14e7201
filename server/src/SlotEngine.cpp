/*
 * Draws a random grid for a spin, then works out what a grid pays. Randomness enters only through
 * the generator passed to drawGrid, so evaluate gives the same result for the same theme, grid and
 * bet. It first collects the symbols that count anywhere on the grid, then walks the theme's
 * lines.
 */
#include "SlotEngine.h"

#include "PayLines.h"

#include <algorithm>

namespace {

// Chance in percent that one cell of a spin shows an XP gem; the strips never hold one.
const int kGemPercent = 3;

// Cells run row by row: with 5 columns, cell 7 is column 2, row 1.
int symbolAt(const IntTable& grid, int columns, int cell) { return grid[cell % columns][cell / columns]; }

} // namespace

const IntList& SlotEngine::payLine(int columns, int line) { return PayLines::cells(columns, line); }

IntTable SlotEngine::drawGrid(const ThemeDef& theme, std::mt19937_64& random) {
    IntTable grid;
    for (const auto& strip : theme.reels) {
        std::uniform_int_distribution<std::size_t> stop(0, strip.size() - 1);
        std::size_t at = stop(random);
        IntList column;
        // The strip is a ring: a stop at index 19 of 20 shows entries 19, 0 and 1.
        for (int row = 0; row < kRows; ++row) column.push_back(strip[(at + row) % strip.size()]);
        grid.push_back(column);
    }
    std::uniform_int_distribution<int> percent(0, 99);
    // 0, 1 and 2 out of 0..99 pass. At most one gem appears, replacing the symbol drawn there.
    if (percent(random) < kGemPercent && !grid.empty()) {
        std::uniform_int_distribution<int> cell(0, static_cast<int>(grid.size()) * kRows - 1);
        int c = cell(random);
        grid[c % grid.size()][c / grid.size()] = kGem;
    }
    return grid;
}

SpinResult SlotEngine::evaluate(const ThemeDef& theme, const IntTable& grid, long long totalBet) {
    SpinResult r;
    r.grid = grid;
    const int columns = static_cast<int>(grid.size());
    for (int cell = 0; cell < columns * kRows; ++cell) {
        int symbol = symbolAt(grid, columns, cell);
        if (symbol == kScatter) r.scatterPoint.push_back(cell);
        if (symbol == kBonus) r.bonusPoint.push_back(cell);
        if (symbol == kGem) ++r.gemCount;
    }
    for (int line = 1; line <= theme.lines; ++line) {
        const IntList& cells = payLine(columns, line);
        if (cells.empty()) break;
        int bonusOnLine = 0;
        for (int cell : cells)
            if (symbolAt(grid, columns, cell) == kBonus) ++bonusOnLine;
        // Set, not added, so several such lines still give 1; the symbols need not be adjacent.
        if (bonusOnLine >= 3) r.bonusCount = 1;

        // The first symbol that is not wild names the line: wild, wild, 4, 4, 7 counts as four 4s.
        int target = -1;
        for (int cell : cells) {
            int symbol = symbolAt(grid, columns, cell);
            if (symbol != kWild) {
                target = symbol;
                break;
            }
        }
        // A line of wilds only pays nothing; scatter, bonus and gem symbols pay on no line.
        if (target < 0 || target > kTop) continue;
        int count = 0;
        bool wild = false;
        for (int cell : cells) {
            int symbol = symbolAt(grid, columns, cell);
            if (symbol != target && symbol != kWild) break;
            wild = wild || symbol == kWild;
            ++count;
        }
        const IntList& row = theme.payout[target];
        // Pay entries are tenths of the total bet: an entry of 25 at a bet of 200 pays 500. The
        // division drops fractions.
        long long pay = count >= 1 && count <= static_cast<int>(row.size()) ? row[count - 1] * totalBet / 10 : 0;
        // Tested before the pay check, so a zero entry in the pay table does not hide the jackpot.
        if (theme.type == 3 && target == kTop && count == 5 && !wild) r.jackpotLine = true;
        if (pay <= 0) continue;
        r.winLines.push_back(line);
        r.winPoint.push_back(cells);
        r.winImageCount.push_back(count);
        r.lineWin += pay;
    }
    return r;
}
