#include "WqCardObject.h"

#include "platform/Random.h"

#include <new>

using engine::Random;

namespace {

const int kSize = 5;
const int kCentre = 2;
const int kNumbersPerColumn = 15;
const int kItemInstantx1 = 7;
const int kItemInstantx2 = 11;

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
    std::vector<int> numbers(kNumbersPerColumn);
    for (int column = 0; column < kSize; ++column) {
        for (int k = 0; k < kNumbersPerColumn; ++k) numbers[k] = kNumbersPerColumn * column + k + 1;
        int shuffles = static_cast<int>(Random::arc4random() % 10) + 1;
        for (int s = 0; s <= shuffles; ++s) Random::shuffle(numbers.begin(), numbers.end());
        for (int row = 0; row < kSize; ++row) cells[column][row] = _cardData{numbers[row], false, 0};
    }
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
    auto marked = [this](int column, int row) { return cells[column][row].marked; };
    int count = 0;
    for (int i = 0; i < kSize; ++i) {
        bool column = true, row = true;
        for (int k = 0; k < kSize; ++k) {
            column = column && marked(i, k);
            row = row && marked(k, i);
        }
        count += column + row;
    }
    bool diagonal = true, antiDiagonal = true;
    for (int k = 0; k < kSize; ++k) {
        diagonal = diagonal && marked(k, k);
        antiDiagonal = antiDiagonal && marked(k, kSize - 1 - k);
    }
    count += diagonal + antiDiagonal;
    if (marked(0, 0) && marked(0, 4) && marked(2, 2) && marked(4, 0) && marked(4, 4)) ++count;
    for (int column = 0; column < kSize; ++column) {
        for (const _cardData& cell : cells[column]) {
            if (cell.marked && (cell.item == kItemInstantx1 || cell.item == kItemInstantx2)) {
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
