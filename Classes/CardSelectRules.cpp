/*
 * Pure arithmetic and text building: results depend on the arguments alone, so calls need no
 * order. The grid functions all rest on rowLength, whose floor of 1 keeps their divisions and
 * modulo away from zero. roundCost is the sum of the two functions before it, so a shown price and
 * a charged one agree.
 */
#include "CardSelectRules.h"

#include <algorithm>
#include <cstdio>

namespace CardSelectRules {

int rowLength(int cardMax) { return std::max(1, cardMax / 2); }

int columnStep(int cardMax) { return 425 / (rowLength(cardMax) + 1); }

// Centres each row on 0. For cardMax 4 the row length is 2 and the step 425 / 3 = 141, so the
// offsets are -141 and 141.
int columnOffset(int index, int cardMax) {
    const int h = rowLength(cardMax);
    return ((index % h) * 2 - h + 1) * columnStep(cardMax);
}

int rowOf(int index, int cardMax) { return index / rowLength(cardMax); }

int cardPrice(int fixedCost, int cards) { return cards * fixedCost; }

int surcharge(int fixedCost, int autoCards, int baseCost) { return fixedCost * autoCards * baseCost; }

int roundCost(int fixedCost, int cards, int autoCards, int baseCost) {
    return cardPrice(fixedCost, cards) + surcharge(fixedCost, autoCards, baseCost);
}

std::string nextSoundPrefix(const std::string& current, unsigned draw) {
    if (current == "w_") return "m_";
    if (current == "m_") return "w_";
    return draw % 2 == 1 ? "m_" : "w_";
}

std::vector<std::string> roundSounds(const std::string& prefix) {
    const std::string voice = "sounds/" + prefix;
    std::vector<std::string> paths = {
        "sounds/item_drop.mp3",       "sounds/item_get.mp3",     voice + "ready_go.mp3", voice + "round_over.mp3",
        voice + "bad_bingo.mp3",      voice + "bingo_1.mp3",     voice + "bingo_2.mp3",  "sounds/switch_card.mp3",
        "sounds/poweritem_use.mp3",   "sounds/poweritem.mp3",    "sounds/daub.mp3",      "sounds/undaub.mp3",
        "sounds/card_change.mp3",     "sounds/last_bingo_countdown.mp3"};
    for (int n = 1; n <= 75; ++n) paths.push_back(voice + std::to_string(n) + ".mp3");
    return paths;
}

int preselectedAutoCards(int stored, int cards) { return stored > 0 ? std::min(stored, cards) : cards; }

float surchargeFontSize(int surcharge) { return surcharge < 100 ? 35.0f : 30.0f; }

// Seconds are not split into minutes: 75 gives "00:75".
std::string clockText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "00:%02d", seconds);
    return text;
}

std::string withCommas(long long amount) {
    const bool negative = amount < 0;
    // Negated in unsigned arithmetic, because the smallest long long has no positive counterpart.
    unsigned long long value = negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(value);
    std::string out;
    const int count = static_cast<int>(digits.size());
    for (int i = 0; i < count; ++i) {
        // A comma goes in where the digits left form whole groups of three: 1234567 gets one at i
        // = 1 and i = 4.
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return negative ? "-" + out : out;
}

} // namespace CardSelectRules
