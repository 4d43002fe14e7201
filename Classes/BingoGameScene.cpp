// The round screen: building, the round's timeline, the balls, the crediting of a daub and the
// paging of the card rows.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

#include "AllNumbersLayer.h"
#include "BingoMedia.h"
#include "Button.h"
#include "CardObject.h"
#include "CellObject.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "PlayerStatusLayer.h"
#include "PopupLayer.h"
#include "ProtectedNumber.h"
#include "ScissorPanel.h"
#include "WqAutoBotManager.h"
#include "WqLib.h"


#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace bingogame;

namespace {

// Five groups of fifteen; callNumber picks the ball's picture by group.
const int kBallCount = 75;
// AppDelegate counts one missed ball for every 5 seconds away, so a change here needs the same
// change to its kBallPeriod.
const float kBallInterval = 5.0f;
// Equal to kStartDelay, so balls, bots and automatic cards begin together 3 seconds after entry.
// GO has faded by then, at 1.5 + 0.6 = 2.1 seconds.
const float kFirstBallDelay = 3.0f;
const float kStartDelay = 3.0f;
// The middle of the status panel, which starts at 774 and is 176 wide: 774 + 88 = 862.
const float kArrowX = 862;
// In design units; onTouchEnded multiplies it by the screen rate before comparing it with touch
// positions.
const float kSwipeDistance = 200;
const Color3B kGreyTint(150, 150, 150);

// The theme pack's background as installed, else the copy bundled with the app.
std::string themeBackground(int theme) {
    // No slash is put before "data", so the writable path has to end with one.
    const std::string installed = format("%sdata/theme%d/bg.jpg", Files::getInstance()->getWritablePath().c_str(), theme);
    if (Files::getInstance()->isFileExist(installed)) return installed;
    return format("theme%d/bg.jpg", theme);
}

// The network error popup is up on the screen.
bool networkPopupShown(const Node* screen) {
    // Both the z-order and the type must match, so another popup on the screen does not keep
    // callNumber from reporting a lost network.
    for (const Node* child : screen->getChildren())
        if (child->getLocalZOrder() == ZORDER_NETWORK_POPUP && dynamic_cast<const PopupLayer*>(child)) return true;
    return false;
}

} // namespace

Scene* BingoGameScene::scene(int hotel, int theme, int cardCount, int autoCount) { return game::scene<BingoGameScene>(hotel, theme, cardCount, autoCount); }

BingoGameScene* BingoGameScene::create(int hotel, int theme, int cardCount, int autoCount) { return game::create<BingoGameScene>(hotel, theme, cardCount, autoCount); }

// onExit normally gives the listener back and clears the pointer. This covers a screen destroyed
// while it still holds the reference taken in onEnter.
BingoGameScene::~BingoGameScene() {
    if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

// Builds the screen and the state of a round that stands still: the bots, the touch listener and
// the timers come in onEnter.
bool BingoGameScene::init(int hotel, int theme, int cardCount, int autoCount) {
    if (!CommonLayer::init()) return false;
    // AppDelegate finds the running round by this tag when the app returns to the foreground.
    setTag(TAG_BINGO_GAME_SCENE);
    _hotel = hotel;
    _theme = theme;
    // The order matters: clamp needs an upper bound that is not below 0. With 4 cards, an
    // automatic count of 6 becomes 4; with -1 cards both become 0.
    _cardCount = std::max(0, cardCount);
    _autoCount = std::clamp(autoCount, 0, _cardCount);
    log("_cardCount: %i", _cardCount);
    log("_autoCount: %i", _autoCount);
    const Model::ThemePacket* themeData = BingoRules::themePacket(_theme);
    const int fixedCost = themeData ? themeData->fixedCost : 0;
    // An automatic card pays the autodaub base on top of its own share. With a fixed cost of 10, a
    // base of 2 and 4 cards of which 2 are automatic, the round costs 10 * (4 + 2 * 2) = 80. A
    // theme without data costs 0.
    _roundCost = fixedCost * (_cardCount + StaticVars::s_autodaub_base_cost * _autoCount);

    _currentRow = _playerCount = _bingosLeft = _powerItem = 0;
    _botManager = nullptr;
    _ballSprites.clear();
    _powerGauge = convertToEncString(0);
    _isPowerCooling = false;
    // The reward totals are static and outlive the screen, so a new round has to clear what an
    // earlier one collected.
    StaticVars::initRewardData();
    _ballPool.clear();
    // The ascending order does not matter, since callNumber shuffles the pool before each draw.
    for (int n = 1; n <= kBallCount; ++n) _ballPool.push_back(n);
    _calledNumbers.clear();

    const float gap = getScreenGapNormalized().height;

    if (Sprite* bg = BingoMedia::makePicture(themeBackground(_theme))) {
        bg->setPosition(designWidth / 2, designHeight / 2);
        rootNode->addChild(bg);
    }
    // May stay null when the picture is missing. Balls are then still called and credited, but
    // none is drawn.
    _ballTray = BingoMedia::makePicture("ui/bingo/bar_01.png");
    if (_ballTray) {
        _ballTray->setAnchorPoint(Vec2(0, 1));
        _ballTray->setPosition(0, designHeight + gap / 4);
        rootNode->addChild(_ballTray, 3);
        if (Sprite* big = BingoMedia::makePicture("ui/bingo/bingo_big01.png")) {
            big->setPosition(0, _ballTray->getContentSize().height / 2);
            _ballTray->addChild(big, 10);
        }
        // Shares z-order 0 with the balls that callNumber adds later, so they are drawn over this
        // picture and under bingo_big01 at 10.
        if (Sprite* big = BingoMedia::makePicture("ui/bingo/bingo_big02.png")) {
            big->setPosition(0, _ballTray->getContentSize().height / 2);
            _ballTray->addChild(big, 0);
        }
    }
    Sprite* bar = BingoMedia::makePicture("ui/bingo/bar_02.png");
    if (bar) {
        bar->setAnchorPoint(Vec2(1, 1));
        bar->setPosition(designWidth, designHeight + gap / 4);
        rootNode->addChild(bar, 3);
    }

    // Home, shop, all numbers, power item: in this order in _buttons.
    auto addButton = [this](const char* file, const Vec2& at, Button::Callback callback) -> Button* {
        Button* button = Button::create(file, callback, Button::SCALE_DOWN);
        // A button that cannot be made is not listed, so the ones after it move up one place in
        // _buttons.
        if (!button) return nullptr;
        button->setPosition(at);
        rootNode->addChild(button, 4);
        _buttons.push_back(button);
        return button;
    };
    // The same height as the two top bars, so that the buttons stay on them whatever the screen
    // gap is.
    const float top = designHeight + gap / 4;
    addButton("ui/bingo/bt_home.png", Vec2(45, top - 40), [this](Button*) { menuActionHome(); });
    if (Button* shop = addButton("ui/bingo/bt_shop.png", Vec2(125, top - 40), [this](Button* b) { menuActionShop(b); }))
        shop->setTag(SHOP_TAB_ITEMS);
    addButton("ui/bingo/bt_All.png", Vec2(862, top - 40), [this](Button*) { menuActionAll(); });
    _powerButton = addButton("ui/bingo/btn_poweritem.png", Vec2(designWidth - 60, top - 120), [this](Button*) { menuActionItem(); });
    buildPowerButton();

    // Starts hidden to the right of the status panel; menuActionAll slides it to the panel's place
    // at x 774.
    _allNumbersLayer = AllNumbersLayer::create(Rect(1094, 100, 176, 410), 5);
    if (_allNumbersLayer) {
        _allNumbersLayer->setVisible(false);
        rootNode->addChild(_allNumbersLayer);
    }
    // The panel is 75 shorter when both conditions hold: five or more cards, which bring two
    // arrows, and a gap under 70. Six cards with a gap of 80 keep the full 318.
    const float panelHeight = (_cardCount >= 5 && gap < 70) ? 243 : 318;
    _playerStatusLayer = PlayerStatusLayer::create(Rect(774, 192, 176, panelHeight));
    if (_playerStatusLayer) rootNode->addChild(_playerStatusLayer);
    _isNumbersBoardShown = false;

    // Row arrows, anchored at their bottom middle.
    auto addArrow = [this](const char* file, float y, int tag) -> Button* {
        Button* arrow = Button::create(file, nullptr, Button::SCALE_DOWN);
        if (!arrow) return nullptr;
        arrow->setCallback([this](Button* b) { moveCardButton(b); });
        arrow->setSoundEffect("");
        arrow->setAnchorPoint(Vec2(0.5f, 0));
        arrow->setPosition(kArrowX, y);
        if (tag) arrow->setTag(tag);
        rootNode->addChild(arrow, 4);
        _buttons.push_back(arrow);
        // Ends up as the last arrow made. moveCardButton uses it just for two rows, where there is
        // one arrow whose picture it flips.
        _arrowButton = arrow;
        return arrow;
    };
    // Five cards or more make at least three rows and need an arrow for each direction; up starts
    // disabled because row 1 is showing. Three or four cards make two rows, where one untagged
    // arrow toggles. One or two cards fit in a single row and get no arrow.
    if (_cardCount >= 5) {
        if (Button* up = addArrow("ui/bingo/btn_arrow_up_1.png", -gap / 2 + 80, TAG_ROW_UP_BUTTON)) {
            up->setEnable(false);
            up->setColor(kGreyTint);
        }
        addArrow("ui/bingo/btn_arrow_down.png", -gap / 2, TAG_ROW_DOWN_BUTTON);
    } else if (_cardCount >= 3) {
        addArrow("ui/bingo/btn_arrow_down.png", -gap / 2, 0);
    }

    // The card area, clipped to 760 x 530.
    Sprite* area = Sprite::create();
    area->setContentSize(Size(kCardAreaWidth, kCardAreaHeight));
    area->setPosition(385, 265 - gap / 4);
    rootNode->addChild(area, 2);
    ScissorPanel* panel = ScissorPanel::create(Size(kCardAreaWidth, kCardAreaHeight));
    // Without the clipping panel the cards go straight into the area: still playable, but rows
    // outside it are not cut off.
    Node* cardParent = panel ? static_cast<Node*>(panel) : area;
    if (panel) {
        panel->setPosition(0, 0);
        area->addChild(panel, 0);
    }
    for (int i = 0; i < _cardCount; ++i) {
        // Two cards to a row, with later rows below the visible one. Card index 3 is in column 1
        // of the second row: x 384, y 10 - kRowHeight.
        const Rect rect((i % 2) * 380 + 4, 10 - (i / 2) * kRowHeight, kCardWidth, kCardHeight);
        // The automatic cards are the last ones: with 4 cards and 1 automatic, index 3 is the
        // first to satisfy i >= 3.
        CardObject* card = CardObject::create(rect, this, i + 1, i >= _cardCount - _autoCount);
        // A card that fails is left out, so _cards can be shorter than _cardCount; callNumber
        // bounds its loop by both.
        if (!card) continue;
        card->setEnable(!card->isAuto);
        cardParent->addChild(card);
        _cards.push_back(card);
    }
    // Fills the right half of the last row. With 3 cards it stands at x 384, y 10 - kRowHeight,
    // beside the third card. Being in _cards, it slides along with its row in showRow.
    if (_cardCount % 2 == 1) {
        const Rect rect(384, 10 - ((_cardCount - 1) / 2) * kRowHeight, kCardWidth, kCardHeight);
        if (CardObject* filler = CardObject::createEmptyCard(rect)) {
            cardParent->addChild(filler);
            _cards.push_back(filler);
        }
    }
    _currentRow = 1;
    // From its entry to the server's answer the round's report waits in the settings store.
    keepRoundReport();
    return true;
}

void BingoGameScene::onEnter() {
    // Entering again replaces the listener; without this the old one would stay registered and its
    // reference would be lost.
    if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
    }
    _touchListener = EventListenerTouchOneByOne::create();
    // The screen's own reference, besides the dispatcher's, keeps the pointer valid until onExit
    // or the destructor releases it.
    _touchListener->retain();
    // A touch that onTouchBegan accepts goes no further, so nodes behind the round screen do not
    // react to it.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);

    CommonLayer::onEnter();
    // Keeps the display from dimming during a round in which the player may just watch; onExit
    // turns the timer back on.
    WqLib::setIdleTimerDisabled(true);

    // Made once: entering again keeps the same bots and the bingos still left. If the manager
    // cannot be made, both counts stay 0 and the panel shows that.
    if (!_botManager) {
        _botManager = WqAutoBotManager::create(this, BingoRules::bingoConfig().botCount);
        if (_botManager) {
            _bingosLeft = BingoRules::bingosAllowed(_botManager->getTotalCardCount(), BingoRules::bingoConfig().bingoablePercent);
            _playerCount = _botManager->getBotCount();
        }
    }
    if (_playerStatusLayer) {
        _playerStatusLayer->setRemainingCount(_bingosLeft);
        _playerStatusLayer->setPlayerCount(_playerCount);
    }

    // READY at 0.5 s, GO at 1.5 s: each zooms out to 2.0 over 0.6 s, fading in and out.
    const char* pictures[] = {"ui/bingo/ready.png", "ui/bingo/go.png"};
    for (int k = 0; k < 2; ++k) {
        Sprite* sprite = BingoMedia::makePicture(pictures[k]);
        if (!sprite) continue;
        sprite->setPosition(designWidth / 2, designHeight / 2);
        sprite->setVisible(false);
        sprite->setOpacity(0);
        sprite->setScale(0);
        // Drawn above the rest of rootNode, with GO one step over READY. Each is hidden again at
        // the end of its sequence but stays a child.
        rootNode->addChild(sprite, 999998 + k);
        sprite->runAction(Sequence::create(
            DelayTime::create(k == 0 ? 0.5f : 1.5f), Show::create(),
            Spawn::create(ScaleTo::create(0.6f, 2.0f), Sequence::create(FadeTo::create(0.3f, 255), FadeTo::create(0.3f, 0), nullptr), nullptr),
            Hide::create(), nullptr));
    }
    BingoMedia::playVoice("ready_go");

    scheduleOnce(&BingoGameScene::startGame, kStartDelay);
    // The repeat count leaves out the first run, so a full pool gives 76 calls. The 75th ball
    // comes at 3 + 74 * 5 = 373 seconds, and one more call finds the pool empty and ends the
    // schedule. Balls called by AppDelegate's catch-up bring that end forward.
    schedule(&BingoGameScene::callNumber, kBallInterval, static_cast<unsigned>(_ballPool.size()), kFirstBallDelay);
}

void BingoGameScene::onExit() {
    const std::string writable = Files::getInstance()->getWritablePath();
    // The frames go before their texture, because each frame holds a reference that would keep the
    // texture in memory.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(format("%sdata/hotel%d/collection_%d.plist", writable.c_str(), _hotel, _hotel));
    TextureCache::getInstance()->removeTextureForKey(format("%sdata/hotel%d/collection_%d.pvr.ccz", writable.c_str(), _hotel, _hotel));
    WqLib::setIdleTimerDisabled(false);
    if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    CommonLayer::onExit();
}

bool BingoGameScene::onTouchBegan(Touch* touch, Event*) {
    // The touch is brought into rootNode's coordinates, where both the design-sized rectangle and
    // the status panel's bounding box are measured.
    const Vec2 at = rootNode->convertToNodeSpace(touch->getLocation());
    const Rect screen(0, 0, designWidth, designHeight);
    if (!screen.containsPoint(at)) return false;
    // Refusing the touch leaves it to the panel; since it is not swallowed, other listeners still
    // get it.
    if (_playerStatusLayer && _playerStatusLayer->getBoundingBox().containsPoint(at)) return false;
    return true;
}

// Turns a vertical swipe into a page turn. Just the start and end heights count, so sideways
// movement is ignored.
void BingoGameScene::onTouchEnded(Touch* touch, Event*) {
    const float startY = touch->getStartLocation().y;
    const float endY = touch->getLocation().y;
    if (std::fabs(startY - endY) < kSwipeDistance * getScreenRate()) return;
    const int rows = rowCount();
    int tag = 0;
    // Heights grow upward: a finger moving down ends lower and brings back the row above, and one
    // moving up brings the next row. At the first or last row no tag is chosen, which also keeps
    // the two-row toggle from turning the wrong way.
    if (startY > endY && _currentRow > 1) tag = TAG_ROW_UP_BUTTON;
    else if (startY < endY && _currentRow < rows) tag = TAG_ROW_DOWN_BUTTON;
    if (!tag) return;
    // A throwaway node carries the tag, so a swipe goes through the same code as a tap on an
    // arrow.
    Node* sender = Node::create();
    sender->setTag(tag);
    moveCardButton(sender);
}

void BingoGameScene::startGame(float) {
    if (_botManager) _botManager->startBot();
    for (CardObject* card : _cards)
        if (card->isAuto) card->startSpin();
}

// Draws one ball and passes it to the tray, the voice, the board, the bots and the automatic
// cards. The schedule calls it, and so does AppDelegate for missed balls, so each call checks for
// itself whether the round can go on.
void BingoGameScene::callNumber(float) {
    if (_isFinished) return;
    // The answer comes back through the pointer; a value other than 1 stops the balls.
    WqLib::isNetworkReachable(&_networkState);
    if (_networkState != 1) {
        // One popup, whose button restarts the game: the balls stop rather than stacking popups.
        unschedule(&BingoGameScene::callNumber);
        if (!networkPopupShown(this)) networkError();
        return;
    }
    if (_ballPool.empty()) {
        unschedule(&BingoGameScene::callNumber);
        return;
    }
    // The count is 1 to 10 and the loop includes its upper end, so the pool is shuffled 2 to 11
    // times.
    const int shuffles = static_cast<int>(Random::arc4random() % 10) + 1;
    for (int i = 0; i <= shuffles; ++i) Random::shuffle(_ballPool.begin(), _ballPool.end());

    const int older = static_cast<int>(_ballSprites.size());
    // Moves the earlier balls one place to the right, the oldest farthest. With three on the tray
    // they go to x 265, 181 and 97, which frees the left end for the new one.
    for (int j = 0; j < older; ++j)
        _ballSprites[static_cast<std::size_t>(j)]->runAction(
            Spawn::create(MoveTo::create(0.2f, Vec2(static_cast<float>((older - j) * 84 + 13), 12)), ScaleTo::create(0.2f, 0.8f), nullptr));

    const int ball = _ballPool.back();
    // The drawn ball leaves the pool, so no number comes twice in a round.
    _ballPool.pop_back();
    // Recorded before the bots and cards hear of it, since isCalledNumber credits just the numbers
    // in this list.
    _calledNumbers.push_back(ball);

    if (_ballTray) {
        // Fifteen numbers share a picture: 15 gives 14 / 15 + 1 = 1, 16 gives 2 and 75 gives 5.
        if (Sprite* sprite = BingoMedia::makePicture(format("ui/bingo/ball_%d.png", (ball - 1) / 15 + 1))) {
            sprite->setAnchorPoint(Vec2(0.5f, 0));
            sprite->setPosition(0, 3);
            sprite->setTag(ball);
            sprite->setOpacity(0);
            sprite->setScale(0.5f);
            _ballTray->addChild(sprite);
            _ballSprites.push_back(sprite);
            if (Label* label = Label::createWithTTF(std::to_string(ball), "OpenSans-ExtraBold.ttf", 35)) {
                label->setTextColor(Color4B(0, 0, 0, 255));
                label->setPosition(45, 27);
                // The label fades in by its own action, because a parent's opacity does not reach
                // its children by default.
                label->setOpacity(0);
                sprite->addChild(label);
                label->runAction(FadeIn::create(0.3f));
            }
            sprite->runAction(Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 1.0f), nullptr));
        }
    }
    BingoMedia::playSound(format("sounds/%s%d.mp3", StaticVars::s_sound_prefix.c_str(), ball));
    // The tray keeps five balls. The tray owns the sprites and the list holds plain pointers, so
    // the sixth ball's arrival removes the oldest from both.
    if (_ballSprites.size() > 5) {
        _ballSprites.front()->removeFromParentAndCleanup(true);
        _ballSprites.erase(_ballSprites.begin());
    }
    // The board counts from 0: ball 46 is entry 45, the top of its fourth column.
    if (_allNumbersLayer) _allNumbersLayer->markCalledNumber(ball - 1);
    if (_botManager) _botManager->checkBallNum(ball);
    // The filler card is never visited.
    for (int i = 0; i < _cardCount && i < static_cast<int>(_cards.size()); ++i) {
        CardObject* card = _cards[static_cast<std::size_t>(i)];
        // A card that already has its bingo is passed over, as are the cards the player daubs by
        // hand.
        if (card->isAuto && !card->isBingo) card->markAuto();
    }
}

void BingoGameScene::isCalledNumber(CardObject* card, CellObject* cell) {
    // A finished round credits nothing more: its report is already being made.
    if (!card || !cell || _isFinished) return;
    // A cell whose number has not been called is left unchanged, so an early tap costs and earns
    // nothing.
    if (std::find(_calledNumbers.begin(), _calledNumbers.end(), cell->number) == _calledNumbers.end()) return;
    const Model::ThemePacket* theme = BingoRules::themePacket(_theme);
    int xpShown = 0;
    // XP and the power gauge step are given on the first daub alone. The item below is checked
    // separately, so a cell that is already daubed can still pay out an item it holds.
    if (!cell->isDaubed) {
        const int xp = BingoRules::xpPerDaub(theme);
        StaticVars::increaseReward(REWARD_XP, xp);
        xpShown = xp;
        powerGaugeStep();
    }
    cell->isDaubed = true;

    if (cell->item != BINGO_ITEM_NONE) {
        BingoMedia::playSound("sounds/item_get.mp3");
        const int item = cell->item;
        bool fliesOff = false;
        int row = 0;
        int rewardType = 0;
        if (BingoRules::isInstantItem(item)) {
            // Cleared before didBingo runs, so a further pass over this cell finds no item and
            // cannot trigger it again.
            cell->item = BINGO_ITEM_NONE;
            card->didBingo();
        } else if (item == BINGO_ITEM_CHEST) {
            StaticVars::increaseReward(REWARD_CHEST, 1);
            fliesOff = true;
        } else if (BingoRules::itemPay(item, &row, &rewardType)) {
            // itemPay has filled in the row and the reward type. The amount is drawn from that row
            // of the theme's table, or is 0 without a theme.
            const int amount = theme ? BingoRules::drawFromRow(theme->itemReward, row) : 0;
            StaticVars::increaseReward(static_cast<RewardType>(rewardType), amount);
            // XP from an item joins the daub's XP in one label: 5 for the daub and 20 from the
            // item show as XP+25.
            if (rewardType == REWARD_XP) xpShown += amount;
            fliesOff = true;
        }
        if (fliesOff) {
            // Taken off the cell at once, while its picture is still flying, so that the item pays
            // a single time.
            cell->item = BINGO_ITEM_NONE;
            if (cell->itemSprite)
                cell->itemSprite->runAction(
                    Spawn::create(ScaleTo::create(1.0f, 2.5f), MoveBy::create(1.0f, Vec2(0, 100)), FadeOut::create(1.0f), nullptr));
        }
    }

    if (xpShown >= 1) {
        if (Label* label = Label::createWithTTF(format("XP+%d", xpShown), "Overlock-Black.ttf", 30)) {
            label->setTextColor(Color4B(52, 214, 251, 255));
            // The box is in the coordinates of the cell's parent and the label is added to the
            // card, so the position fits as long as the cell is a direct child of the card.
            const Rect box = cell->getBoundingBox();
            label->setPosition(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
            label->setName("xp");
            card->addChild(label, 50);
            // Rises for 1 second, fades for 0.2 and then removes itself, so labels do not pile up
            // on the card.
            label->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(0, 50)), FadeOut::create(0.2f), RemoveSelf::create(), nullptr));
        }
    }
}

// Covers the top buttons and the row arrows, since both are added to _buttons. The cards are not
// included and are switched separately.
void BingoGameScene::enableButtons(bool enable) {
    for (Button* button : _buttons)
        if (button) button->setEnable(enable);
}

void BingoGameScene::adjustTimer(int seconds) {
    for (CardObject* card : _cards) card->adjustTimer(seconds);
}

void BingoGameScene::menuActionAll() {
    // Flipped first, so the flag already names the side that is coming in when the two are chosen
    // below.
    _isNumbersBoardShown = !_isNumbersBoardShown;
    Node* panel = _playerStatusLayer;
    Node* board = _allNumbersLayer;
    Node* leaving = _isNumbersBoardShown ? panel : board;
    Node* coming = _isNumbersBoardShown ? board : panel;
    // The leaving side slides out to the right and hides in 0.3 seconds; the other waits that long
    // before it appears, so they do not cross. Each keeps its own height, and a side that could
    // not be made is skipped.
    if (leaving) leaving->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(1134, leaving->getPositionY())), Hide::create(), nullptr));
    if (coming)
        coming->runAction(Sequence::create(DelayTime::create(0.3f), Show::create(), MoveTo::create(0.3f, Vec2(774, coming->getPositionY())), nullptr));
}

// Two cards to a row, rounded up: 2 give 1 / 2 + 1 = 1 row, and 5 with their filler give 5 / 2 + 1
// = 3. Empty is handled apart because -1 / 2 is 0 and would count as one row.
int BingoGameScene::rowCount() const { return _cards.empty() ? 0 : (static_cast<int>(_cards.size()) - 1) / 2 + 1; }

void BingoGameScene::showRow(int row) {
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        CardObject* card = _cards[i];
        // Ends a slide still under way. The target below is worked out from the row rather than
        // from where the card is, so quick taps still end in the right place.
        card->stopAllActions();
        // The chosen row lands at y 10 and the others stand whole rows above or below it. For row
        // 2, cards 0 and 1 go to 10 + kRowHeight and cards 2 and 3 to 10.
        const float y = static_cast<float>((row - 1 - static_cast<int>(i) / 2)) * kRowHeight + 10;
        card->runAction(MoveTo::create(0.3f, Vec2(card->getPositionX(), y)));
    }
}

void BingoGameScene::moveCardButton(Node* sender) {
    if (_cards.size() <= 2) return;
    BingoMedia::playSound("sounds/switch_card.mp3");
    const int rows = rowCount();
    // With two rows there is one other row to go to, so the sender's tag is ignored and the single
    // arrow changes its picture to point back.
    if (rows == 2) {
        _currentRow = _currentRow == 1 ? 2 : 1;
        if (_arrowButton) BingoMedia::setPicture(_arrowButton, _currentRow == 2 ? "ui/bingo/btn_arrow_up.png" : "ui/bingo/btn_arrow_down.png");
        showRow(_currentRow);
        return;
    }
    auto setArrow = [this](int tag, bool on) {
        // The arrows are found by tag under rootNode; one that could not be made gives null and is
        // skipped.
        if (auto* arrow = dynamic_cast<Button*>(rootNode->getChildByTag(tag))) {
            arrow->setEnable(on);
            arrow->setColor(on ? Color3B(255, 255, 255) : kGreyTint);
        }
    };
    // A null sender, or one with a tag other than the down arrow's, pages up.
    if (sender && sender->getTag() == TAG_ROW_DOWN_BUTTON) {
        if (_currentRow >= rows) return;
        ++_currentRow;
        // Leaving a row makes the opposite direction possible again, and reaching the last row
        // switches this direction off. From row 1 of 3, the first step down enables up and the
        // second disables down.
        setArrow(TAG_ROW_UP_BUTTON, true);
        if (_currentRow == rows) setArrow(TAG_ROW_DOWN_BUTTON, false);
    } else {
        if (_currentRow <= 1) return;
        --_currentRow;
        setArrow(TAG_ROW_DOWN_BUTTON, true);
        if (_currentRow == 1) setArrow(TAG_ROW_UP_BUTTON, false);
    }
    showRow(_currentRow);
}

// An automatic card stays closed to touches even when it is asked to open, as init set it; null or
// another kind of node is ignored.
void BingoGameScene::setCardActive(Node* card) {
    if (auto* c = dynamic_cast<CardObject*>(card))
        if (!c->isAuto) c->setEnable(true);
}

void BingoGameScene::setCardInactive(Node* card) {
    if (auto* c = dynamic_cast<CardObject*>(card)) c->setEnable(false);
}

void BingoGameScene::removeSprite(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// The count lives in the status panel while there is one. The field on the screen stands in when
// the panel could not be made, and addPlayerBingo makes the same choice, so the two agree.
int BingoGameScene::playerBingoCount() const {
    if (_playerStatusLayer) return _playerStatusLayer->bingoCount;
    return _bingosWithoutPanel;
}

// With a panel the result is whatever addWinner returns; without one it is the player's new count,
// so the first bingo gives 1.
int BingoGameScene::addPlayerBingo() {
    if (_playerStatusLayer) {
        ++_playerStatusLayer->bingoCount;
        return _playerStatusLayer->addWinner(-1);
    }
    return ++_bingosWithoutPanel;
}

// ---- Leaving the round

void BingoGameScene::menuActionBack(Node*) {
    log("menuActionBack: _hotel: %i, _theme: %i", _hotel, _theme);
    // Back to the room's card selection; without one the round stays on screen.
    const auto& cardSelect = GameLinks::get().cardSelectScene;
    // Either the link may be unset or the link may return no scene; both end in the check below.
    Scene* next = cardSelect ? cardSelect(_hotel, _theme) : nullptr;
    if (!next) return;
    if (TransitionFade* fade = TransitionFade::create(0.5f, next, Color3B::BLACK)) Director::getInstance()->replaceScene(fade);
}

void BingoGameScene::menuActionHome() {
    // A finished round is being reported: leaving now would drop it. One popup at a time.
    if (_isFinished || getChildByTag(TAG_HOME_POPUP)) return;
    PopupMessage message;
    message.title = "Return to Lobby?";
    message.text = "You will loss all your current rewards if you leave now.";
    // CANCLE only closes the popup; OK leaves. The round goes on behind it.
    if (PopupLayer* popup = PopupLayer::create(nullptr, [this] { goLobby(); }, message, true, SHOP_TAB_NONE))
        addChild(popup, ZORDER_LEVEL_UP_POPUP, TAG_HOME_POPUP);
}

void BingoGameScene::goLobby() {
    if (_isFinished) return;
    // The report of a round left now (its costs and the items used) goes at once, before the
    // round's rewards are dropped.
    sendLeftReport();
    // The round is over for this screen: nothing credits, calls or opens the popup again.
    _isFinished = true;
    removeChildByTag(TAG_HOME_POPUP);
    enableButtons(false);
    // The bots are stopped through their manager, separately from the screen's own callbacks that
    // are removed below.
    if (_botManager) _botManager->stopBot();
    for (CardObject* card : _cards) card->setEnable(false);
    // Ends the ball schedule, and the start callback too if the player leaves within the first 3
    // seconds.
    unscheduleAllCallbacks();
    StaticVars::initRewardData();
    menuActionBack(nullptr);
}
