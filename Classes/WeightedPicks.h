#pragma once
// The random picks of the bingo opponents, shared by the game's sources: a weighted index over a
// list of percentage weights and the item an opponent uses. Both draw from engine::Random.
#include <vector>

// r = (arc4random() % 1000) / 10, drawn once (0.0 to 99.9); the first index whose running sum of
// the weights exceeds r. 0 when none does (an empty list, or weights that add up to r or less).
int pickIndexByWeight(const std::vector<float>& weights);

// m = arc4random() % 100; the weights are summed in the order coin, chip, daubx1, instantx1,
// chest, daubx2, daubx3, daubx4, instantx2 (not the order of the arguments) and the item id of
// the first running sum above m is returned. Coins (3) when none is.
int pickBotItem(int coin, int chip, int chest, int daubx1, int instantx1, int daubx2, int daubx3, int daubx4,
                int instantx2);
