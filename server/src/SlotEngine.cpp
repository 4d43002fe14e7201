#include "SlotEngine.h"

#include <algorithm>

namespace {

const IntTable kLines3 = {
    {3, 4, 5}, {0, 1, 2}, {6, 7, 8}, {0, 4, 8}, {6, 4, 2}, {3, 1, 2}, {3, 7, 8}, {0, 1, 5}, {6, 7, 5},
    {3, 7, 5}, {3, 1, 5}, {0, 4, 5}, {6, 4, 5}, {0, 4, 2}, {6, 4, 8}, {3, 4, 2}, {3, 4, 8}, {0, 1, 8},
    {6, 7, 2}, {0, 7, 8}, {6, 1, 2}, {3, 7, 2}, {3, 1, 8}, {0, 7, 2}, {6, 1, 8}, {6, 1, 5}, {0, 7, 5}};

const IntTable kLines4 = {
    {4, 5, 6, 7},  {0, 1, 2, 3},  {8, 9, 10, 11}, {0, 9, 10, 3}, {8, 1, 2, 11}, {4, 1, 2, 7},
    {4, 9, 10, 7}, {0, 1, 6, 11}, {8, 9, 6, 3},   {4, 9, 6, 3},  {4, 1, 6, 11}, {0, 5, 6, 3},
    {8, 5, 6, 11}, {0, 5, 2, 7},  {8, 5, 10, 7},  {4, 5, 2, 7},  {4, 5, 10, 7}, {0, 1, 10, 3},
    {8, 9, 2, 11}, {0, 9, 10, 11}, {8, 1, 2, 3},  {4, 9, 2, 11}, {4, 1, 10, 3}, {0, 9, 2, 11},
    {8, 1, 10, 3}, {8, 1, 6, 11}, {0, 9, 6, 3},   {0, 9, 6, 11}, {8, 1, 6, 3},  {8, 5, 2, 3}};

const IntTable kLines5 = {
    {5, 6, 7, 8, 9},      {0, 1, 2, 3, 4},     {10, 11, 12, 13, 14}, {0, 6, 12, 8, 4},   {10, 6, 2, 8, 14},
    {5, 1, 2, 3, 9},      {5, 11, 12, 13, 9},  {0, 1, 7, 13, 14},    {10, 11, 7, 3, 4},  {5, 11, 7, 3, 9},
    {5, 1, 7, 13, 9},     {0, 6, 7, 8, 4},     {10, 6, 7, 8, 14},    {0, 6, 2, 8, 4},    {10, 6, 12, 8, 14},
    {5, 6, 2, 8, 9},      {5, 6, 12, 8, 9},    {0, 1, 12, 3, 4},     {10, 11, 2, 13, 14}, {0, 11, 12, 13, 4},
    {10, 1, 2, 3, 14},    {5, 11, 2, 13, 9},   {5, 1, 12, 3, 9},     {0, 11, 2, 13, 4},  {10, 1, 12, 3, 14},
    {10, 1, 7, 13, 4},    {0, 11, 7, 3, 14},   {0, 11, 7, 13, 4},    {10, 1, 7, 3, 14},  {10, 6, 2, 3, 9}};

// Chance in percent that one cell of a spin shows an XP gem; the strips never hold one.
const int kGemPercent = 3;

int symbolAt(const IntTable& grid, int columns, int cell) { return grid[cell % columns][cell / columns]; }

} // namespace

const IntList& SlotEngine::payLine(int columns, int line) {
    static const IntList none;
    const IntTable* table = columns == 3 ? &kLines3 : columns == 4 ? &kLines4 : columns == 5 ? &kLines5 : nullptr;
    if (!table || line < 1 || line > static_cast<int>(table->size())) return none;
    return (*table)[line - 1];
}

IntTable SlotEngine::drawGrid(const ThemeDef& theme, std::mt19937_64& random) {
    IntTable grid;
    for (const auto& strip : theme.reels) {
        std::uniform_int_distribution<std::size_t> stop(0, strip.size() - 1);
        std::size_t at = stop(random);
        IntList column;
        for (int row = 0; row < kRows; ++row) column.push_back(strip[(at + row) % strip.size()]);
        grid.push_back(column);
    }
    std::uniform_int_distribution<int> percent(0, 99);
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
        if (bonusOnLine >= 3) r.bonusCount = 1;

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
        long long pay = count >= 1 && count <= static_cast<int>(row.size()) ? row[count - 1] * totalBet / 10 : 0;
        if (theme.type == 3 && target == kTop && count == 5 && !wild) r.jackpotLine = true;
        if (pay <= 0) continue;
        r.winLines.push_back(line);
        r.winPoint.push_back(cells);
        r.winImageCount.push_back(count);
        r.lineWin += pay;
    }
    return r;
}
