#include "WqCardObject.h"

#include "BingoRules.h"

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
    // The card's 13 lines, over cell indexes 5 x column + row.
    int count = 0;
    for (const BingoRules::Line& line : BingoRules::cardLines()) {
        bool complete = true;
        for (int index : line) complete = complete && cells[index / kSize][index % kSize].marked;
        count += complete;
    }
    for (int column = 0; column < kSize; ++column) {
        for (const _cardData& cell : cells[column]) {
            if (cell.marked && BingoRules::isInstantItem(cell.item)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

bool WqCardObject::hasFreeCell() const {
    for (const auto& column : cells)
        for (const _cardData& cell : column)
            if (!cell.marked && cell.item == 0) return true;
    return false;
}
