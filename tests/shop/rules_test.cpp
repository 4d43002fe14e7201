// The shop's arithmetic: the free share on coin and chip packs against the first pack, and the
// decoding of product tags.
#include "ShopRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the shop's pure arithmetic with tables of cases, with no screen, player or network. The
// two bonus rules share one case type and work from the same basis, the number of whole first-pack
// prices that fit into a pack's price; one result is a percentage and the other a number of chips.
// The tag rule turns a button's tag back into a product list and an index, and refuses tags that
// fit no product.
struct BonusCase {
    const char* name;
    int quantity, price, firstQuantity, firstPrice;
    bool shown;
    int value;
};
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }

class CoinBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(CoinBonus, PercentAgainstTheFirstPack) {
    const BonusCase& c = GetParam();
    // The start value matches none of the expected results, so a function that reports a bonus
    // without writing it would fail.
    int percent = 12345;
    EXPECT_EQ(ShopRules::coinBonusPercent(c.quantity, c.price, c.firstQuantity, c.firstPrice, percent), c.shown);
    // When no bonus is to be shown, the output has no agreed value and is not looked at.
    if (c.shown) {
        EXPECT_EQ(percent, c.value);
    }
}

// The price quotient is cut before it is used: 499 / 99 counts as 5, so the basis is 50,000 coins.
// 59,999 is then 19.998 percent more and gives 19, and 49,999 is a tiny loss that gives 0, not -1.
// A first pack without coins or with a price of -1 offers no basis.
INSTANTIATE_TEST_SUITE_P(
    Packs, CoinBonus,
    ::testing::Values(BonusCase{"twenty_percent", 60000, 499, 10000, 99, true, 20},
                      BonusCase{"same_rate", 50000, 499, 10000, 99, true, 0},
                      BonusCase{"worse_rate_negative", 40000, 499, 10000, 99, true, -20},
                      BonusCase{"cut_toward_zero", 59999, 499, 10000, 99, true, 19},
                      BonusCase{"negative_cut_toward_zero", 49999, 499, 10000, 99, true, 0},
                      // 1999 cents hold 20 first-pack prices: 260,000 against 200,000.
                      BonusCase{"big_pack", 260000, 1999, 10000, 99, true, 30},
                      BonusCase{"first_pack_of_nothing", 60000, 499, 0, 99, false, 0},
                      BonusCase{"first_price_minus_one", 60000, 499, 10000, -1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class ChipBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(ChipBonus, ExtraChipsAgainstWholeFirstPacks) {
    const BonusCase& c = GetParam();
    int extra = 12345;
    EXPECT_EQ(ShopRules::chipBonus(c.quantity, c.price, c.firstQuantity, c.firstPrice, extra), c.shown);
    if (c.shown) {
        EXPECT_EQ(extra, c.value);
    }
}

// The extra is the quantity less whole first packs: 600 - 5 * 100 = 100. For 199 cents, 99 fits
// twice, so 150 chips fall 50 short, and the shortfall is reported as a negative number.
INSTANTIATE_TEST_SUITE_P(Packs, ChipBonus,
                         ::testing::Values(BonusCase{"five_packs", 600, 499, 100, 99, true, 100},
                                           BonusCase{"quotient_cut_first", 250, 249, 100, 99, true, 50},
                                           BonusCase{"fewer_than_the_rate", 150, 199, 100, 99, true, -50},
                                           BonusCase{"first_price_minus_one", 600, 499, 100, -1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tag with its expected list, 0 coins, 1 chips, 2 keys and 3 power items, and the index within
// it.
struct TagCase {
    const char* name;
    int tag;
    bool valid;
    int list, index;
};
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class ProductTags : public ::testing::TestWithParam<TagCase> {};

// Lists of 3 coin, 2 chip, 1 key and 4 power item products.
TEST_P(ProductTags, DecodedAndCheckedAgainstTheirLists) {
    const TagCase& c = GetParam();
    int list = -1, index = -1;
    // The four sizes are passed in list order, which matters because all are plain integers and a
    // swap would compile.
    ASSERT_EQ(ShopRules::decodeProductTag(c.tag, 3, 2, 1, 4, list, index), c.valid);
    // For a refused tag the list and index carry no meaning, so the zeros in those cases are mere
    // fillers.
    if (!c.valid) return;
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(index, c.index);
}

// The hundreds give the list and the rest the index: 303 is list 3, index 3, the last of 4 items.
// Each list is tried at its end, since the first index past it must fail: 3 for three coin packs,
// 102 for two chip packs.
INSTANTIATE_TEST_SUITE_P(Tags, ProductTags,
                         ::testing::Values(TagCase{"first_coin", 0, true, 0, 0}, TagCase{"last_coin", 2, true, 0, 2},
                                           TagCase{"past_coins", 3, false, 0, 0},
                                           TagCase{"chip", 101, true, 1, 1}, TagCase{"past_chips", 102, false, 0, 0},
                                           TagCase{"key", 200, true, 2, 0}, TagCase{"past_keys", 201, false, 0, 0},
                                           TagCase{"item", 303, true, 3, 3}, TagCase{"past_items", 304, false, 0, 0},
                                           TagCase{"negative", -1, false, 0, 0},
                                           TagCase{"no_list", 400, false, 0, 0},
                                           TagCase{"inventory", 501, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
