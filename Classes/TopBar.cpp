/*
 * Shows the player's coins, experience and chips from StaticVars::s_userPacket and hands taps on
 * the buy buttons to the screen's callback. init builds the three bars and ends with refresh,
 * which reads the packet again and animates towards its values. addExp moves the experience
 * display on from shownExp without writing to the packet, so the next refreshExp puts the packet's
 * value back. Visibility and button setters store what was asked for and leave applyButtonState to
 * combine it.
 */
#include "TopBar.h"

#include "Button.h"
#include "GameStyle.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ProgressActions.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"

#include <climits>
#include <new>

using namespace engine;

namespace {

// How far the fill slides between empty and full; fillOffset and the level-up animations must
// agree on it.
const float kFillTravel = 200;
const float kFillY = 30;
// These tags are how moveBy finds the bars, so a further bar needs a tag there as well or it stays
// behind.
const int kTagCoinBar = 0, kTagExpBar = 1, kTagChipBar = 2;

// Works from the content size and sets an absolute scale, so repeated calls do not add up: a width
// of 225 against a limit of 150 gives two thirds, and a shorter text later returns to 1.
void fitWidth(Node* node, float limit) {
    if (!node) return;
    float width = node->getContentSize().width;
    node->setScale(width > limit ? limit / width : 1.0f);
}

// Read at each use and not kept, so a replaced packet is picked up. Null means no player, and the
// display then falls back to zeros.
Model::UserPacket* player() { return StaticVars::s_userPacket; }

// The tag is the shop tab, which tells the shared callback which button was pressed. The handler
// keeps a plain pointer to the bar, so the button must not be pressed after the bar is gone.
Button* makeBuyButton(TopBar* bar, int tag) {
    Button* button = Button::create(
        "ui/top/btn_buy.png", [bar](Button* pressed) { bar->runCallbackFunc(pressed); }, Button::Type::JELLY);
    if (!button) return nullptr;
    button->setTouchMargin(10);
    button->setTag(tag);
    return button;
}

} // namespace

TopBar* TopBar::create(const Callback& callback) { return game::create<TopBar>(callback); }

// The pointer is cleared only while it still names this bar, so destroying an old bar leaves a
// newer registered one in place.
TopBar::~TopBar() {
    // The game state may point at this bar; never leave it dangling.
    if (StaticVars::s_topBar == this) StaticVars::s_topBar = nullptr;
}

float TopBar::fillPercent(long long exp) {
    const Model::UserPacket* user = player();
    if (!user) return 0;
    // Rules out a division by zero or by a negative span before the percentage is worked out.
    if (user->maxExp <= user->minExp) return 100;
    // For a level from 1000 to 3000, an experience of 1500 gives 500 / 2000, so 25 percent.
    // Converting to double before subtracting avoids integer overflow.
    double percent = (static_cast<double>(exp) - user->minExp) / (static_cast<double>(user->maxExp) - user->minExp) * 100.0;
    if (!(percent > 0)) return 0; // also NaN
    if (percent > 100) return 100;
    return static_cast<float>(percent);
}

// At 25 percent the result is -75 / 100 * 200 = -150.
float TopBar::fillOffset(float percent) { return (percent - 100) / 100 * kFillTravel; }

bool TopBar::init(const Callback& callback_) {
    if (!CommonLayer::init()) return false;
    callback = callback_;

    Size gap = getScreenGapNormalized();
    // A quarter of the screen gap moves the bars outwards. With a horizontal gap of 80, gx is 20
    // and the coin bar stands at x 150 instead of 170.
    const float gx = gap.width / 4, gy = gap.height / 4;
    // Any horizontal gap selects the wider arrangement, in which the balance labels and buy
    // buttons sit 30 units further right inside their bars.
    const bool wide = gx > 0;
    const Model::UserPacket* user = player();
    const long long coins = user ? user->coins : 0;
    const long long chips = user ? user->chips : 0;
    shownExp = user ? user->exp : 0;

    // Coin bar.
    _coinBar = Sprite::create("ui/top/coin_bg.png");
    if (_coinBar) {
        _coinBar->setPosition(170 - gx, 595 + gy);
        rootNode->addChild(_coinBar, 5, kTagCoinBar);
        coinLabel = NumberLabel::create(coins, kTextFont, 32);
        if (coinLabel) {
            coinLabel->setAnchorPoint(Vec2(1, 0.5f));
            coinLabel->setPosition(wide ? 255 : 225, 32);
            _coinBar->addChild(coinLabel, 15);
        }
        if (Sprite* icon = Sprite::create("ui/coin_60.png")) {
            icon->setAnchorPoint(Vec2(0, 0.5f));
            icon->setPosition(0, _coinBar->getContentSize().height / 2);
            _coinBar->addChild(icon, 0);
        }
        _coinBuyButton = makeBuyButton(this, SHOP_TAB_COINS);
        if (_coinBuyButton) {
            _coinBuyButton->setPosition(wide ? 300 : 270, 33);
            _coinBar->addChild(_coinBuyButton, 6);
            buttons.pushBack(_coinBuyButton);
        }
    }

    // Experience bar.
    expBar = Sprite::create("ui/top/exp_bg.png");
    if (expBar) {
        expBar->setAnchorPoint(Vec2(0, 0.5f));
        expBar->setPosition(388, 595 + gy);
        rootNode->addChild(expBar, 5, kTagExpBar);
        if (Sprite* fill = Sprite::create("ui/top/exp_bar.png")) {
            expProgress = ProgressTimer::create(fill);
            expProgress->setType(ProgressTimer::Type::BAR);
            // The timer uncovers the picture from its right edge while the node slides in from the
            // left. For a fill 200 wide at 25 percent, the node stands at -150 and its last 50
            // units show, covering 0 to 50 of the bar. The rounded end thus leads the fill, and
            // percentage and position must change together.
            expProgress->setMidpoint(Vec2(1, 0.5f));
            expProgress->setBarChangeRate(Vec2(1, 0));
            expProgress->setAnchorPoint(Vec2(0, 0.5f));
            expProgress->setPosition(fillOffset(fillPercent(shownExp)), kFillY);
            expBar->addChild(expProgress, 5);
        }
        expLabel = Label::createWithTTF(toScoreString(shownExp), kTextFont, 32);
        if (expLabel) {
            expLabel->setTextColor(Color4B(255, 255, 255, 255));
            expLabel->enableOutline(kOutlineColour, 2);
            expLabel->setAdditionalKerning(-4);
            expLabel->setAnchorPoint(Vec2(1, 0.5f));
            expLabel->setPosition(215, 32);
            expBar->addChild(expLabel, 16);
        }
        if (Sprite* badge = Sprite::create("ui/top/lv_bg.png")) {
            badge->setPosition(5, 30);
            expBar->addChild(badge, 6);
            levelLabel = Label::createWithTTF(itos(user ? user->level : 0), "ChunkSix-Regular.ttf", 35);
            if (levelLabel) {
                levelLabel->setTextColor(Color4B(164, 0, 7, 255));
                levelLabel->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                badge->addChild(levelLabel, 7);
            }
        }
    }

    // Chip bar.
    chipBar = Sprite::create("ui/top/chip_bg.png");
    if (chipBar) {
        chipBar->setPosition(745 + 0.3f * gx, 595 + gy);
        rootNode->addChild(chipBar, 5, kTagChipBar);
        chipLabel = NumberLabel::create(chips, kTextFont, 32);
        if (chipLabel) {
            chipLabel->setAnchorPoint(Vec2(1, 0.5f));
            chipLabel->setPosition(wide ? 180 : 150, 30);
            chipBar->addChild(chipLabel, 7);
        }
        chipBuyButton = makeBuyButton(this, SHOP_TAB_CHIPS);
        if (chipBuyButton) {
            chipBuyButton->setPosition(wide ? 225 : 195, 33);
            chipBar->addChild(chipBuyButton, 10);
            buttons.pushBack(chipBuyButton);
        }
    }

    // The labels were created without a width limit; this first refresh applies it and starts the
    // fill's animation.
    refresh();
    return true;
}

void TopBar::onExit() { CommonLayer::onExit(); }

// Covers the balances and the experience; levelLabel is set in init and not touched here.
void TopBar::refresh() {
    refreshExp();
    refreshCash();
}

// Running actions are stopped first so that an earlier count does not keep writing to the label
// while the new one runs. The width limits of 180 and 120 keep long balances within their bars.
void TopBar::refreshCash() {
    const Model::UserPacket* user = player();
    const long long coins = user ? user->coins : 0;
    const long long chips = user ? static_cast<long long>(user->chips) : 0;
    if (coinLabel) {
        coinLabel->stopAllActions();
        coinLabel->setNumberWithAnimate(coins);
        fitWidth(coinLabel, 180);
    }
    if (chipLabel) {
        chipLabel->stopAllActions();
        chipLabel->setNumberWithAnimate(chips);
        fitWidth(chipLabel, 120);
    }
}

// Prints shownExp, so callers must store the new value before calling.
void TopBar::showExpText() {
    if (!expLabel) return;
    expLabel->setString(toScoreString(shownExp));
    fitWidth(expLabel, 150);
}

void TopBar::refreshExp() {
    const Model::UserPacket* user = player();
    const long long exp = user ? user->exp : 0;
    const float p = fillPercent(exp);
    if (expProgress) {
        const Vec2 target(fillOffset(p), kFillY);
        // Compares with the percentage on display, not with the old experience: a fill at 80 with
        // a target of 10 empties in 0.2 seconds and rises to 10 in 0.5. Each Spawn pairs progress
        // and movement with equal durations to keep the two aligned.
        if (expProgress->getPercentage() > p) {
            // The level went up since the last display: empty, then rise.
            expProgress->runAction(Sequence::create(
                Spawn::create(ProgressTo::create(0.2f, 0), MoveTo::create(0.2f, Vec2(-kFillTravel, kFillY))),
                Spawn::create(ProgressFromTo::create(0.5f, 0, p), MoveTo::create(0.5f, target))));
        } else {
            expProgress->runAction(Spawn::create(ProgressTo::create(0.5f, p), MoveTo::create(0.5f, target)));
        }
    }
    shownExp = exp;
    showExpText();
}

// Adds to what is shown, not to the packet's value, so successive calls build on one another.
void TopBar::addExp(int amount) {
    long long e = 0;
    // The builtin returns true on overflow, and the sum then stays at the limit in the direction
    // of the amount.
    if (__builtin_add_overflow(shownExp, static_cast<long long>(amount), &e)) e = amount > 0 ? LLONG_MAX : LLONG_MIN;
    const float p = fillPercent(e);
    if (expProgress) {
        const Vec2 target(fillOffset(p), kFillY);
        // From 90 with a target of 20, the fill reaches 100 in 0.5 seconds, empties in 0.2 and
        // rises to 20 in 0.5.
        if (expProgress->getPercentage() > p) {
            // The packet already holds the next level: fill up, empty, then rise.
            expProgress->runAction(Sequence::create(
                Spawn::create(ProgressTo::create(0.5f, 100), MoveTo::create(0.5f, Vec2(0, kFillY))),
                Spawn::create(ProgressFromTo::create(0.2f, 100, 0), MoveTo::create(0.2f, Vec2(-kFillTravel, kFillY))),
                Spawn::create(ProgressFromTo::create(0.5f, 0, p), MoveTo::create(0.5f, target))));
        } else {
            expProgress->runAction(Spawn::create(ProgressTo::create(0.5f, p), MoveTo::create(0.5f, target)));
        }
    }
    shownExp = e;
    showExpText();
}

void TopBar::setChipBarVisible(bool visible) {
    if (chipBar) chipBar->setVisible(visible);
    if (chipLabel) chipLabel->setVisible(visible);
    if (chipBuyButton) chipBuyButton->setVisible(visible);
    // Stored as a wish, so showing the chip bar while the whole strip is hidden enables its button
    // only once the strip returns.
    _chipButtonWanted = visible;
    applyButtonState();
}

void TopBar::setExpBarVisible(bool visible) {
    if (expBar) expBar->setVisible(visible);
}

void TopBar::setVisible(bool visible) {
    // Buttons test only their own visible flag: hiding the root node alone would leave them live.
    if (rootNode) rootNode->setVisible(visible);
    _barShown = visible;
    applyButtonState();
}

void TopBar::setButtonEnable(bool enable) {
    _coinButtonWanted = enable;
    _chipButtonWanted = enable;
    applyButtonState();
}

// A button is on only when it is wanted and the strip is shown. Setters change their flag first
// and then call this, so the order in which they are used does not lose a request.
void TopBar::applyButtonState() {
    if (_coinBuyButton) _coinBuyButton->setEnable(_coinButtonWanted && _barShown);
    if (chipBuyButton) chipBuyButton->setEnable(_chipButtonWanted && _barShown);
}

// The offset is relative, so calls add up and the opposite offset undoes one. Bars that were not
// created are passed over.
void TopBar::moveBy(const Vec2& offset) {
    for (int tag : {kTagCoinBar, kTagExpBar, kTagChipBar})
        if (Node* bar = rootNode ? rootNode->getChildByTag(tag) : nullptr) bar->setPosition(bar->getPosition() + offset);
}

// A point 20 units in from the bar's left end, where the icon sits, in root node coordinates. A
// bar 200 wide centred at x 170 gives 90.
Vec2 TopBar::getCoinPosition() const {
    if (!_coinBar) return Vec2::ZERO;
    return _coinBar->getPosition() + Vec2(-_coinBar->getContentSize().width / 2 + 20, 0);
}

Vec2 TopBar::getChipPosition() const {
    if (!chipBar) return Vec2::ZERO;
    return chipBar->getPosition() + Vec2(-chipBar->getContentSize().width / 2 + 20, 0);
}

// This bar is anchored at its left edge, so its position already is the left end and needs no
// correction by width.
Vec2 TopBar::getExpPosition() const { return expBar ? expBar->getPosition() : Vec2::ZERO; }

void TopBar::runCallbackFunc(Button* sender) {
    // Calling an empty std::function throws, so a bar created without a callback ignores the tap.
    if (callback) callback(sender);
}

void TopBar::xpToggle() {}
