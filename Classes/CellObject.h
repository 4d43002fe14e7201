#pragma once
// One of the 25 cells of a player's bingo card: its number, the daub mark and the picture of a
// bingo item. A touch daubs it, or takes back a daub made on a number not called yet; whether a
// daub earns anything the round screen decides (BingoGameScene::isCalledNumber). The card reads
// and writes the fields directly when it builds, changes, auto-daubs or takes a power item.
#include "GameCreate.h"

#include "2d/Node.h"
#include "base/Types.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class Touch;
} // namespace engine

class BingoGameScene;
class CardObject;

class CellObject : public engine::Node {
public:
    static CellObject* create(const engine::Rect& rect, CardObject* card, BingoGameScene* scene);
    using engine::Node::init;
    virtual bool init(const engine::Rect& rect, CardObject* card, BingoGameScene* scene);
    // Claims a touch that lies inside the cell (in the card's space); never swallows it.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Daubs or takes a daub back; nothing on an auto, bingo or frozen card, or after the round.
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;

    // Puts bingo item `item` on the cell; a daub item (6, 8, 9, 10) daubs it, freely, after 0.5 s.
    void makeItem(int item);
    // The number's text fades in over 0.3 s.
    void animateNumber();
    // False only for a daub on a number that has not been called.
    bool isValid() const;
    // The daub mark on, the text white (no sound, no credit).
    void showDaubed();
    // The daub mark off, the text in `colour`.
    void showUndaubed(const engine::Color4B& colour);

    CardObject* card = nullptr;
    BingoGameScene* gameScene = nullptr;
    int number = 0;
    // Bingo item id on the cell, 0 for none.
    int item = 0;
    // Daubed without a call (the centre, a daub item): never compared with the calls, never undone.
    bool isFreeDaub = false;
    bool isDaubed = false;
    engine::Sprite* itemSprite = nullptr;
    engine::Sprite* daubSprite = nullptr;
    engine::Label* numberLabel = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;

    // Action tag of a daub item's 0.5 s shrink, which a card change stops.
    static const int kDaubItemActionTag = 7301;

protected:
    CellObject() = default;
    friend struct game::Construct;
};
