#pragma once
// One of the player's bingo cards in a round: a 5x5 grid of cells on a board. It draws its numbers
// and cell items, judges a claimed BINGO (pays a good one, freezes 4 s after a bad one), takes
// power items, redraws itself for chips, and daubs itself after each ball when it is an auto
// card. An odd number of cards gets an empty filler card in the last place.
#include "GameCreate.h"

#include "2d/LayerColor.h"
#include "base/Types.h"

#include <array>
#include <vector>

namespace engine {
class Node;
class Sprite;
class Touch;
} // namespace engine

class BingoGameScene;
class Button;
class CellObject;

class CardObject : public engine::LayerColor {
public:
    // Five columns of five numbers, column i from 15i + 1 to 15i + 15, bottom row first.
    using Numbers = std::array<std::array<int, 5>, 5>;

    static CardObject* create(const engine::Rect& rect, BingoGameScene* scene, int cardNumber, bool isAuto);
    static CardObject* createEmptyCard(const engine::Rect& rect);
    using engine::LayerColor::init;
    virtual bool init(const engine::Rect& rect, BingoGameScene* scene, int cardNumber, bool isAuto);
    virtual bool initEmptyCard(const engine::Rect& rect);

    static Numbers makeRandNumbers();
    // Completed lines (13 of them, free daubs count) plus daubed instant-bingo cells.
    int checkPattern() const;
    // The BINGO button: a bad bingo for a hand daub on an uncalled number or no line, else bingo.
    void checkBingo();
    // The card's bingo (once): effects, payout, place, and the round's end with the last card.
    void didBingo();
    // The bad bingo: buttons hidden, the red overlay and its clock 00:04 .. 00:01, 4 s.
    void freeze();
    void clockUpdate(engine::Node* clock);
    // Ends a freeze: the overlay goes, the buttons show again.
    void endFreeze();
    // Lowers the freeze count by the seconds spent away.
    void adjustTimer(int seconds);
    // Buttons on only when asked, not frozen and the card still plays; an inactive card keeps them.
    void setEnable(bool enable);
    // Applies power item `item` (3 to 11) to the card.
    void useItem(int item);
    // The change-card button: new numbers and items for hotel x card-change cost chips.
    void changeCard(Button* sender);
    // After each ball on an auto card: daubs every called number, claims a line; the cells daubed.
    int markAuto();
    void startSpin();
    void stopSpin();

    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;
    void changeNumberLabel();

    // The cell at `column`, `row` (row 0 at the bottom).
    CellObject* cellAt(int column, int row) const;

    Button* bingoButton = nullptr;
    Button* changeButton = nullptr;
    // Column-major: index = 5 x column + row. The cells are the card's children.
    std::vector<CellObject*> cells;
    bool isInactive = false;
    bool isBingo = false;
    bool isAuto = false;
    bool isFrozen = false;
    int place = 0;
    int freezeSeconds = 0;
    int cardNumber = 0;
    int gridSize = 5;
    BingoGameScene* gameScene = nullptr;
    engine::Sprite* board = nullptr;

    // Node tags on the card.
    static const int kSpinnerTag = 1999;
    static const int kFreezeOverlayTag = 4000;
    static const int kFreezeTitleTag = 4001;
    static const int kFreezeClockTag = 4002;
    static const int kBingoArtTag = 5000;

protected:
    CardObject() = default;
    friend struct game::Construct;

private:
    // Draws the item pool of a new or changed card: keys when the draw allows, then XP and chest.
    static std::vector<int> makeItemPool(bool change);
    // Pays a cell's own item when a daub item covers it.
    void payCoveredItem(CellObject* cell);
    // A floating notice over the change button.
    void showChangeNotice(const std::string& text);
};
