/*
 * Works out the free share of coin and chip packs against the first pack, and splits product tags
 * into list and entry. The functions keep no state and hand results back through reference
 * parameters, which count only when true is returned.
 */
#include "ShopRules.h"

namespace ShopRules {

bool coinBonusPercent(int quantity, int price, int firstQuantity, int firstPrice, int& percent) {
    const long long firstCost = static_cast<long long>(firstPrice) + 1;
    const long long expectedTimesFirstCost = (static_cast<long long>(price) + 1) * firstQuantity;
    if (firstCost <= 0 || expectedTimesFirstCost <= 0) return false;
    // 100 * (q / expected - 1) with expected = (p + 1) * q0 / (p0 + 1).
    const long long numerator = 100LL * quantity * firstCost - 100LL * expectedTimesFirstCost;
    percent = static_cast<int>(numerator / expectedTimesFirstCost);
    return true;
}

bool chipBonus(int quantity, int price, int firstQuantity, int firstPrice, int& extra) {
    const long long firstCost = static_cast<long long>(firstPrice) + 1;
    if (firstCost == 0) return false;
    const long long packs = (static_cast<long long>(price) + 1) / firstCost;
    // With a first pack of 100 chips for 99 and a pack of 700 for 499, packs is 500 / 100 = 5 and
    // extra is 200.
    extra = static_cast<int>(quantity - packs * firstQuantity);
    return true;
}

bool decodeProductTag(int tag, int listSize0, int listSize1, int listSize2, int listSize3, int& list, int& index) {
    if (tag < 0 || tag >= 400) return false;
    const int sizes[4] = {listSize0, listSize1, listSize2, listSize3};
    list = tag / 100;
    index = tag % 100;
    return index < sizes[list];
}

} // namespace ShopRules
