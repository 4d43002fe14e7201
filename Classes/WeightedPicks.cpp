/*
 * Turns weights into a pick by adding them up until the running sum passes a single random draw,
 * with a fixed fallback.
 */
#include "WeightedPicks.h"

#include "platform/Random.h"


using engine::Random;

int pickIndexByWeight(const std::vector<float>& weights) {
    double r = (Random::arc4random() % 1000) / 10.0;
    double sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        // The comparison is strict, so a weight of 0 is never picked: with weights 0, 30, 70 a
        // draw of 0.0 returns index 1.
        if (r < sum) return static_cast<int>(i);
    }
    return 0;
}

int pickBotItem(int coin, int chip, int chest, int daubx1, int instantx1, int daubx2, int daubx3, int daubx4,
                int instantx2) {
    struct Entry {
        int weight;
        int item;
    };
    // Item ids: 3 coins, 4 chips, 5 chest, 6 to 10 daub one to four cells / instant, 11 two instants.
    const Entry order[] = {{coin, 3},   {chip, 4},   {daubx1, 6},  {instantx1, 7}, {chest, 5},
                           {daubx2, 8}, {daubx3, 9}, {daubx4, 10}, {instantx2, 11}};
    long long m = Random::arc4random() % 100;
    long long sum = 0;
    for (const Entry& entry : order) {
        sum += entry.weight;
        // With coin 20, chip 30 and daubx1 25, m = 60 passes neither 20 nor 50 but is below 75:
        // item 6.
        if (m < sum) return entry.item;
    }
    return 3;
}
