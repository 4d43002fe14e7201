/*
 * Builds a card cell from three stacked children (item picture, daub mark, number) and turns
 * touches into daubs. The listener lives from onEnter to onExit, and a touch must both begin and
 * end inside the cell to count. onTouchEnded then either takes back a daub that isValid rejects,
 * or reports the cell to the round screen and marks it. The flags isDaubed and isFreeDaub and the
 * look of the cell are changed separately, so code that sets one must see to the other.
 */
#include "CellObject.h"

#include "BingoGameScene.h"
#include "BingoMedia.h"
#include "BingoRules.h"
#include "CardObject.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"

#include <algorithm>

using namespace engine;

namespace {

// The fresh grey is for a cell just built; a daub taken back leaves the slightly darker grey, and
// white is for text over the daub mark.
const Color4B kFreshColour(59, 59, 59, 255);
const Color4B kUndaubedColour(43, 43, 43, 255);
const Color4B kDaubedColour(255, 255, 255, 255);

// An id without a case of its own gets the b04 picture, so the result is never null.
const char* itemPicture(int item) {
    switch (item) {
    case BINGO_ITEM_KEYS:
        return "ui/bingo/icon_item_b06.png";
    case BINGO_ITEM_XP:
        return "ui/bingo/icon_item_b07.png";
    case BINGO_ITEM_COINS:
        return "ui/bingo/icon_item_b01.png";
    case BINGO_ITEM_CHIPS:
        return "ui/bingo/icon_item_b02.png";
    case BINGO_ITEM_CHEST:
        return "ui/bingo/icon_item_b05.png";
    case BINGO_ITEM_INSTANTX1:
    case BINGO_ITEM_INSTANTX2:
        return "ui/bingo/icon_item_b03.png";
    default:
        return "ui/bingo/icon_item_b04.png";
    }
}

} // namespace

CellObject* CellObject::create(const Rect& rect, CardObject* card, BingoGameScene* scene) { return game::create<CellObject>(rect, card, scene); }

// Fails only when the base node or the number label cannot be made. The z orders 1, 2 and 4 put
// the daub mark over the item picture and the number over both.
bool CellObject::init(const Rect& rect, CardObject* owner, BingoGameScene* scene) {
    if (!Node::init()) return false;
    card = owner;
    gameScene = scene;
    number = 0;
    item = BINGO_ITEM_NONE;
    isFreeDaub = isDaubed = false;
    setPosition(rect.origin);
    setContentSize(rect.size);
    const Vec2 centre(rect.size.width / 2, rect.size.height / 2);

    itemSprite = Sprite::create();
    itemSprite->setPosition(centre);
    itemSprite->setVisible(false);
    addChild(itemSprite, 1);

    daubSprite = BingoMedia::makePicture("ui/bingo/icon_item_b00.png");
    // An empty sprite stands in for a missing picture, so showDaubed and showUndaubed can use
    // daubSprite without a null check.
    if (!daubSprite) daubSprite = Sprite::create();
    daubSprite->setPosition(centre);
    daubSprite->setVisible(false);
    addChild(daubSprite, 2);

    numberLabel = Label::createWithTTF("", "OpenSans-ExtraBold.ttf", 45);
    if (!numberLabel) return false;
    numberLabel->setTextColor(kFreshColour);
    numberLabel->setPosition(centre.x, centre.y + 2);
    addChild(numberLabel, 4);
    return true;
}

void CellObject::onEnter() {
    Node::onEnter();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // A listener left from an earlier enter is dropped first; otherwise one tap would be handled
    // twice, daubing and at once taking the daub back.
    if (touchListener) {
        dispatcher->removeEventListener(touchListener);
        touchListener->release();
    }
    touchListener = EventListenerTouchOneByOne::create();
    // This retain is paired with the release in onExit and keeps the pointer valid for removal.
    // The callbacks capture the bare cell pointer, so the listener must not outlive the cell's
    // time on screen.
    touchListener->retain();
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
}

void CellObject::onExit() {
    if (touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
        touchListener = nullptr;
    }
    Node::onExit();
}

namespace {

// The bounding box is in the parent's coordinates, so the touch is converted to the parent's
// space, not the cell's. A cell without a parent takes no touch.
bool touchInside(const CellObject* cell, Touch* touch) {
    const Node* space = cell->getParent();
    if (!space || !touch) return false;
    return cell->getBoundingBox().containsPoint(space->convertToNodeSpace(touch->getLocation()));
}

} // namespace

bool CellObject::onTouchBegan(Touch* touch, Event*) { return touchInside(this, touch); }

void CellObject::onTouchEnded(Touch* touch, Event*) {
    // Tested again because the finger may have slid off since the touch began; lifting it
    // elsewhere cancels the tap.
    if (!touchInside(this, touch)) return;
    if (!card || card->isAuto || card->isBingo || card->isFrozen) return;
    // The round's end disables the cards' buttons; the cells take no daub after it either.
    if (gameScene && gameScene->_isFinished) return;

    // A second tap undoes only a daub on a number still uncalled. If 17 was daubed early, a tap
    // removes it; once 17 is among the called numbers, the same tap does nothing.
    if (isDaubed || isFreeDaub) {
        if (isDaubed && !isValid()) {
            isDaubed = false;
            showUndaubed(kUndaubedColour);
            BingoMedia::playSound("sounds/undaub.mp3");
        }
        return;
    }
    // Credited (or not) while the cell is still undaubed; the round screen decides.
    if (gameScene) gameScene->isCalledNumber(card, this);
    isDaubed = true;
    showDaubed();
    BingoMedia::playSound("sounds/daub.mp3");
    if (ParticleSystem* stars = ParticleSystem::create("particle_star.plist")) {
        // The burst removes itself when done, so repeated daubs do not pile up particle nodes on
        // the cell.
        stars->setAutoRemoveOnFinish(true);
        stars->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(stars, 1000);
    }
}

void CellObject::makeItem(int newItem) {
    item = newItem;
    // A fly-off of an earlier item moved, grew and faded the picture: start from the centre.
    itemSprite->stopAllActions();
    itemSprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    itemSprite->setScale(2.0f);
    itemSprite->setVisible(true);
    BingoMedia::setPicture(itemSprite, itemPicture(newItem));
    Action* action = nullptr;
    // A daub item sets both flags only when its shrink ends. Until then the cell still counts as
    // undaubed, and stopping the action early leaves the flags as they were.
    if (BingoRules::isDaubItem(newItem)) {
        action = Sequence::create(ScaleTo::create(0.5f, 1.0f), CallFunc::create([this] {
                                      isDaubed = true;
                                      isFreeDaub = true;
                                  }),
                                  nullptr);
    } else {
        action = Spawn::create(FadeTo::create(0.5f, 255), ScaleTo::create(0.5f, 1.0f), nullptr);
    }
    // Both kinds of action carry the tag, so stopping by tag also ends a plain item's fade and
    // shrink.
    action->setTag(kDaubItemActionTag);
    itemSprite->runAction(action);
}

// Reads `number` at the moment of the call, so the field must be set first.
void CellObject::animateNumber() {
    numberLabel->setString(std::to_string(number));
    numberLabel->setOpacity(0);
    numberLabel->runAction(FadeIn::create(0.3f));
}

// Undaubed cells and free daubs pass before the calls are looked at. A daubed 42 with calls 7 and
// 19 gives false, and true once 42 is called. Without a round screen an ordinary daub cannot be
// confirmed, so it is invalid.
bool CellObject::isValid() const {
    if (!isDaubed || isFreeDaub) return true;
    if (!gameScene) return false;
    const std::vector<int>& called = gameScene->_calledNumbers;
    return std::find(called.begin(), called.end(), number) != called.end();
}

// Changes the look only; isDaubed is left to the caller.
void CellObject::showDaubed() {
    daubSprite->setVisible(true);
    numberLabel->setTextColor(kDaubedColour);
}

void CellObject::showUndaubed(const Color4B& colour) {
    daubSprite->setVisible(false);
    numberLabel->setTextColor(colour);
}
