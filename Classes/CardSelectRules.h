#pragma once
// The arithmetic of the card selection and the auto-daub overlay, over plain values: where the
// card buttons stand, what a round costs, the caller's voice for the next round, the sounds a
// round preloads, the overlay's preselection and the countdown's text. No scene here.
#include <string>
#include <vector>

namespace CardSelectRules {

// Cards per row of a grid: card_max / 2, and 1 for a card_max below 2 (a single card centred).
int rowLength(int cardMax);
// Horizontal distance between two buttons of a row: 425 / (row length + 1), integer division.
int columnStep(int cardMax);
// Button i's offset from the box centre along x, and its row (0 at the top).
int columnOffset(int index, int cardMax);
int rowOf(int index, int cardMax);

// fixed_cost x cards; the surcharge fixed_cost x auto cards x base cost; their sum.
int cardPrice(int fixedCost, int cards);
int surcharge(int fixedCost, int autoCards, int baseCost);
int roundCost(int fixedCost, int cards, int autoCards, int baseCost);

// The voice after `current`: "w_" and "m_" alternate; with none yet, an odd draw gives "m_" and
// an even one "w_".
std::string nextSoundPrefix(const std::string& current, unsigned draw);
// The round's 89 sounds in preload order, the voiced ones with `prefix`.
std::vector<std::string> roundSounds(const std::string& prefix);

// The overlay's preselected auto-daub count: every card, or the stored count when it is above 0
// and smaller.
int preselectedAutoCards(int stored, int cards);
// The surcharge's font size on the overlay: 35 below 100, 30 from 100 on.
float surchargeFontSize(int surcharge);

// "00:07".
std::string clockText(int seconds);
// 1234567 -> "1,234,567"; negatives keep their sign.
std::string withCommas(long long amount);

} // namespace CardSelectRules
