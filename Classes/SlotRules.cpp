/*
 * Turns packets and plain numbers into bet choices, checked winning lines and the kind of win to
 * present. The functions keep no state between calls, and out-of-range input gets a neutral value
 * such as 0 or -1, or is skipped.
 */
#include "SlotRules.h"

#include "GameConstants.h"
#include "Model.h"

#include <algorithm>
#include <cstdio>

namespace SlotRules {

// ---- Bets

std::vector<int> buildBetList(const Model::ThemePacket& theme, int level,
                              const std::vector<Model::BetInfoPacket>& table) {
    std::vector<int> list;
    if (theme.type == THEME_KIND_JACKPOT) {
        list.push_back(theme.fixedCost);
        return list;
    }
    list.push_back(theme.betMin);
    // betMin is already in the list, so the strict comparison keeps an equal table row from
    // doubling it. The rows are not sorted.
    for (const Model::BetInfoPacket& row : table)
        if (row.level <= level && row.value > theme.betMin) list.push_back(row.value);
    return list;
}

int chooseStartBet(const std::vector<int>& list, int stored) {
    if (list.empty()) return 0;
    for (int bet : list)
        if (bet == stored) return stored;
    return list.front();
}

int stepBet(const std::vector<int>& list, int current, bool up) {
    const int size = static_cast<int>(list.size());
    int index = -1;
    for (int i = 0; i < size; ++i)
        if (list[i] == current) {
            index = i;
            break;
        }
    if (index < 0) return current;
    for (int step = 1; step < size; ++step) {
        // Adding size keeps the downward index from going negative. In 10, 20, 20, 50 with 20
        // current, the search starts at index 1: up skips the second 20 and gives 50, down gives
        // 10.
        const int next = up ? (index + step) % size : (index - step + size) % size;
        if (list[next] != current) return list[next];
    }
    return current;
}

std::string lastBetKey(int theme) {
    char key[32];
    std::snprintf(key, sizeof key, "last_bet_%d", theme);
    return key;
}

int betPerLine(int totalBet, int lineCount) { return lineCount > 0 ? totalBet / lineCount : 0; }

int freeSpinsLeft(const std::vector<int>& freeSpins, int theme) {
    if (theme < 1 || theme > static_cast<int>(freeSpins.size())) return 0;
    return freeSpins[theme - 1];
}

// ---- The play answer

int checkedCollectionPosition(int position, int columns) {
    if (position < 0 || position >= columns * 3) return -1;
    return position;
}

int spriteIndexOfCell(int cell, int columns) {
    if (columns <= 0 || cell < 0 || cell >= 3 * columns) return -1;
    // Turns row-by-row numbering into column-by-column. With five columns, cell 8 is row 1, column
    // 3: (24 + 1) % 15 = 10, which is 3 * 3 + 1.
    return (3 * cell + cell / columns) % (3 * columns);
}

std::vector<WinData> buildWinDatas(const Model::SlotResultPacket& result, int columns) {
    const std::size_t count =
        std::min(result.winImageCount.size(), std::min(result.winLines.size(), result.winPoint.size()));
    std::vector<WinData> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        WinData data;
        data.line = result.winLines[i];
        for (int cell : result.winPoint[i])
            if (spriteIndexOfCell(cell, columns) >= 0) data.cells.push_back(cell);
        data.count = std::max(0, std::min(result.winImageCount[i], static_cast<int>(data.cells.size())));
        list.push_back(data);
    }
    return list;
}

// ---- Presentation

WinShow chooseWinShow(const Model::SlotResultPacket& result, long long bet) {
    // The tests run from the strongest presentation down, so the first match wins. With a bet of
    // 100, a score of 299 gets WinSound, 300 BigWin and 1000 MegaWin.
    if (result.totalScore <= 0) return WinShow::None;
    if (result.isJackpot) return WinShow::Jackpot;
    if (std::find(result.winImageCount.begin(), result.winImageCount.end(), 5) != result.winImageCount.end())
        return WinShow::FiveOfAKind;
    const long long score = result.totalScore;
    if (score >= 10 * bet) return WinShow::MegaWin;
    if (score >= 3 * bet) return WinShow::BigWin;
    return WinShow::WinSound;
}

float winLabelScale(long long totalScore) {
    if (totalScore < 1000000) return 1.0f;
    int d = 0;
    // d ends as the number of digits less one: 1,000,000 gives 6 and a scale of 0.83, 10,000,000
    // gives 7 and 0.71.
    for (long long v = totalScore; v >= 10; v /= 10) ++d;
    return 6.0f / (d * 1.2f);
}

} // namespace SlotRules
