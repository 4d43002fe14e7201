#pragma once
// One card of a simulated opponent: 5 columns of 5 cells, column i holding numbers 15i + 1 to
// 15i + 15, the centre free. Daubed by the called balls and by the opponent's item uses.
#include "base/Ref.h"

#include <vector>

// One cell of an opponent's card.
struct _cardData {
    int number = 0;
    bool marked = false;
    // The bingo item an item use placed here, 0 for none.
    int item = 0;
};

class WqCardObject : public engine::Ref {
public:
    // An autoreleased card with fresh numbers.
    static WqCardObject* create();

    // Draws the numbers: per column its 15 numbers shuffled 2 to 11 times, the first five taken;
    // nothing marked, no items, then the centre marked (free) and the bingo flag cleared.
    void makeNumbers();
    // Daubs the ball: true when a cell other than the centre holds it (marked now or before);
    // false for ball 0 or a number not on the card.
    bool isExistNumInCard(int ball);
    // Complete columns, rows and diagonals, 1 for the four corners with the centre, and 1 per
    // column holding a marked instant-bingo item (7 or 11). The card has a bingo above 0.
    int getBingoCount() const;
    // True when some cell is neither marked nor holds an item.
    bool hasFreeCell() const;

    // cells[column][row].
    std::vector<std::vector<_cardData>> cells;
    // The card has had its bingo (reported once).
    bool isBingo = false;

private:
    WqCardObject();
};
