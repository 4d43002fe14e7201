#include "WqCardObject.h"

#include "BingoRules.h"

#include <array>
#include <cstdint>
#include <new>

namespace {

const int kSize = 5;
const int kCentre = 2;

} // namespace

WqCardObject::WqCardObject() : cells(kSize, std::vector<_cardData>(kSize)) {}

WqCardObject* WqCardObject::create() {
    auto* card = new (std::nothrow) WqCardObject();
    if (!card) return nullptr;
    card->makeNumbers();
    card->autorelease();
    return card;
}

void WqCardObject::makeNumbers() {
    // The same draw as on the player's cards.
    const BingoRules::CardNumbers numbers = BingoRules::makeCardNumbers();
    for (int column = 0; column < kSize; ++column)
        for (int row = 0; row < kSize; ++row) cells[column][row] = _cardData{numbers[column][row], false, 0};
    cells[kCentre][kCentre].marked = true;
    isBingo = false;
}

bool WqCardObject::isExistNumInCard(int ball) {
    if (ball == 0) return false;
    for (int column = 0; column < kSize; ++column) {
        for (int row = 0; row < kSize; ++row) {
            if (column == kCentre && row == kCentre) continue;
            _cardData& cell = cells[column][row];
            if (cell.number == ball) {
                cell.marked = true;
                return true;
            }
        }
    }
    return false;
}

int WqCardObject::getBingoCount() const {
    // The card's 13 lines as bit masks over cell indexes 5 x column + row, made once.
    static const std::array<uint32_t, 13> lineMasks = [] {
        std::array<uint32_t, 13> masks{};
        for (std::size_t k = 0; k < masks.size(); ++k)
            for (int index : BingoRules::cardLines()[k]) masks[k] |= 1u << index;
        return masks;
    }();
    uint32_t marked = 0;
    int count = 0;
    for (int column = 0; column < kSize; ++column) {
        // Without branches on the flags: the daubs of a card are as good as random.
        uint32_t items = 0;
        const std::vector<_cardData>& cellsOfColumn = cells[column];
        for (int row = 0; row < kSize; ++row) {
            const _cardData& cell = cellsOfColumn[row];
            marked |= static_cast<uint32_t>(cell.marked) << (kSize * column + row);
            items |= static_cast<uint32_t>(cell.marked && cell.item != 0) << row;
        }
        // A marked instant bingo counts as a line of its own, once per column.
        if (items) {
            for (int row = 0; row < kSize; ++row) {
                const _cardData& cell = cellsOfColumn[row];
                if (cell.marked && BingoRules::isInstantItem(cell.item)) {
                    ++count;
                    break;
                }
            }
        }
    }
    for (uint32_t mask : lineMasks) count += (marked & mask) == mask;
    return count;
}

bool WqCardObject::hasFreeCell() const {
    for (const auto& column : cells)
        for (const _cardData& cell : column)
            if (!cell.marked && cell.item == 0) return true;
    return false;
}
