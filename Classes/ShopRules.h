#pragma once
// The shop's arithmetic, kept apart from its popup: the free share shown on coin and chip packs
// and the decoding of a product button's tag.

namespace ShopRules {

// The "+N% FREE" of a coin pack against the first pack (q0 coins for p0 cents): the pack's
// coins over what the first pack's rate gives for its price, less 1, in whole percent cut
// toward zero. Exact integer arithmetic, so 60,000 for 499 against 10,000 for 99 is 20.
// False (no label) when the first pack's rate gives nothing to compare with.
bool coinBonusPercent(int quantity, int price, int firstQuantity, int firstPrice, int& percent);

// The "N FREE" of a chip pack: its chips less the first pack's chips times the whole number of
// first-pack prices its own price holds (the quotient cut first). False when the first pack's
// price leaves nothing to divide by.
bool chipBonus(int quantity, int price, int firstQuantity, int firstPrice, int& extra);

// A product button's tag: tag / 100 names the list (0 coins, 1 chips, 2 keys, 3 power items),
// tag % 100 the entry. False for a tag outside 0..399 or an entry past the list's size.
bool decodeProductTag(int tag, int listSize0, int listSize1, int listSize2, int listSize3, int& list, int& index);

} // namespace ShopRules
