// The power items, the gauge and the shop over the round.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

#include "BingoMedia.h"
#include "BingoPowerItems.h"
#include "BingoReportSender.h"
#include "Button.h"
#include "CardObject.h"
#include "GameLinks.h"
#include "ProtectedNumber.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/ProgressActions.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "platform/Random.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace bingogame;

namespace {

// One bar picture serves two jobs: blue while the gauge fills, red while the cooldown drains it.
// Only the sprite inside the progress timer is swapped.
const char* const kBlueBar = "ui/bingo/poweritem_bar_b.png";
const char* const kRedBar = "ui/bingo/poweritem_bar_r.png";
// Three steps fill an empty gauge: 34, 68, then 102, which powerGaugeStep caps at kGaugeFull.
const int kGaugeRise = 34;
const int kGaugeFull = 100;
// The looks of the item-ready state repeat for far longer than any round.
const unsigned kBlinks = 30000;
// One highlight blink lasts 0.4 s, so 30000 of them run 12000 s; one item pulse lasts 0.6 s, so
// 100000 run 60000 s.
const unsigned kPulses = 100000;

// Null when the label can't be made, so callers test the result before placing it.
Label* powerLabel(const std::string& text, float size, const Color4B& colour) {
    Label* label = Label::createWithTTF(text, "Overlock-Black.ttf", size);
    if (label) label->setTextColor(colour);
    return label;
}

} // namespace

// Builds the button's layers once, in their resting state: empty gauge shown, ready effects
// hidden. A picture that can't be made just leaves its layer out, which is why the other methods
// test these pointers before use. The z-orders matter: the bar (2) covers its background (1), and
// the item (10) stands in front of the rays (9).
void BingoGameScene::buildPowerButton() {
    if (!_powerButton) return;
    const Size size = _powerButton->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);

    _powerGaugeBg = BingoMedia::makePicture("ui/bingo/poweritem_bg.png");
    if (_powerGaugeBg) {
        _powerGaugeBg->setPosition(size.width / 2, 44);
        _powerButton->addChild(_powerGaugeBg, 1);
    }
    // A midpoint at the left edge and a change rate in x only make the bar grow from left to right
    // at full height.
    if (Sprite* blue = BingoMedia::makePicture(kBlueBar)) {
        _powerGaugeBar = ProgressTimer::create(blue);
        _powerGaugeBar->setType(ProgressTimer::Type::BAR);
        _powerGaugeBar->setMidpoint(Vec2(0, 0.5f));
        _powerGaugeBar->setBarChangeRate(Vec2(1, 0));
        _powerGaugeBar->setPercentage(0);
        _powerGaugeBar->setPosition(size.width / 2, 44);
        _powerButton->addChild(_powerGaugeBar, 2);
    }
    _powerHighlight = BingoMedia::makePicture("ui/bingo/poweritem_highlight.png");
    if (_powerHighlight) {
        _powerHighlight->setPosition(centre);
        _powerHighlight->setVisible(false);
        _powerButton->addChild(_powerHighlight, 6);
    }
    _powerTitleLabel = powerLabel(BingoPowerItems::kGaugeTitle, 25, Color4B(255, 255, 255, 255));
    if (_powerTitleLabel) {
        _powerTitleLabel->setPosition(size.width / 2, 16);
        _powerButton->addChild(_powerTitleLabel, 7);
    }
    _powerRays = BingoMedia::makePicture("ui/bingo/poweritem_ray1.png");
    if (_powerRays) {
        _powerRays->setPosition(centre);
        _powerRays->setVisible(false);
        _powerButton->addChild(_powerRays, 9);
    }
    // The first item's picture only gives the sprite something to start with; loadPowerItem puts
    // the drawn item's picture on it before showing it.
    _powerItemSprite = BingoMedia::makePicture(BingoPowerItems::all()[0].picture);
    if (_powerItemSprite) {
        _powerItemSprite->setPosition(size.width / 2, size.height / 2 + 10);
        _powerItemSprite->setVisible(false);
        _powerButton->addChild(_powerItemSprite, 10);
    }
    if (Sprite* badge = BingoMedia::makePicture("ui/bingo/poweritem_nbg.png")) {
        badge->setPosition(size.width - 12, size.height - 12);
        _powerButton->addChild(badge, 11);
        // The label is a child of the badge, so its position is counted from the badge's corner
        // and not from the button's.
        _powerCountLabel = powerLabel(std::to_string(StaticVars::getPowerCount()), 30, Color4B(255, 216, 0, 255));
        if (_powerCountLabel) {
            _powerCountLabel->setScale(0.8f);
            _powerCountLabel->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
            badge->addChild(_powerCountLabel);
        }
    }
    _powerArrow = BingoMedia::makePicture("ui/bingo/icon_arrow.png");
    if (_powerArrow) {
        _powerArrow->setPosition(0, size.height / 2);
        _powerArrow->setVisible(false);
        _powerButton->addChild(_powerArrow, 11);
    }
}

// Raises the gauge by one step and loads an item when it reaches full. Steps during a cooldown are
// lost, not saved up, and a full gauge takes none, so an item that stands loaded is not drawn
// again.
void BingoGameScene::powerGaugeStep() {
    int gauge = convertToDecInteger(_powerGauge);
    if (_isPowerCooling || gauge >= kGaugeFull) return;
    gauge = std::min(gauge + kGaugeRise, kGaugeFull);
    // Returns the button to its filling look before the bar moves. On the step that fills the
    // gauge, loadPowerItem below switches to the ready look straight after.
    setPowerButtonAnimation(false);
    // The gauge is held as an encoded string, so it is read through convertToDecInteger and
    // written through convertToEncString; the bar is only its picture and may lag 0.3 s behind.
    _powerGauge = convertToEncString(gauge);
    if (_powerGaugeBar) {
        _powerGaugeBar->stopAllActions();
        _powerGaugeBar->runAction(ProgressTo::create(0.3f, static_cast<float>(gauge)));
    }
    if (gauge >= kGaugeFull) loadPowerItem();
}

// Draws one item by weight of stock and shows it as ready. With 2 coins items and 1 chest owned,
// units 0 and 1 give coins and unit 2 the chest. When nothing is owned, or the draw finds no item,
// _powerItem stays BINGO_ITEM_NONE and the shop picture is shown.
void BingoGameScene::loadPowerItem() {
    const int owned = StaticVars::getPowerCount();
    const char* picture = BingoPowerItems::kShopPicture;
    _powerItem = BINGO_ITEM_NONE;
    if (owned >= 1 && player()) {
        // The test for at least one owned item also keeps this remainder from dividing by zero.
        const uint32_t unit = Random::arc4random() % static_cast<uint32_t>(owned);
        _powerItem = BingoPowerItems::itemForUnit(*player(), unit);
        if (const BingoPowerItems::Info* info = BingoPowerItems::find(_powerItem)) picture = info->picture;
    }
    if (_powerItemSprite) {
        BingoMedia::setPicture(_powerItemSprite, picture);
        // A pulse stopped halfway leaves the sprite enlarged, so the scale is reset before the
        // next pulse starts.
        _powerItemSprite->setScale(1.0f);
        _powerItemSprite->setVisible(true);
    }
    // Comes last because the ready look reads _powerItem for the pulse size and the title.
    setPowerButtonAnimation(true);
}

// A tap has one of four results: a loaded item still in stock is used, a loaded item whose stock
// is gone is drawn anew, an empty stock with nothing loaded opens the shop, and otherwise nothing
// happens. Only the first goes on past the branches to the cards and the cooldown.
void BingoGameScene::menuActionItem() {
    if (_isFinished) return;
    if (const BingoPowerItems::Info* info = BingoPowerItems::find(_powerItem)) {
        int* stock = BingoPowerItems::stockOf(player(), _powerItem);
        if (!stock || *stock < 1) {
            // The stock went while the item stood loaded (a packet from the server): nothing is
            // spent; the full gauge loads what the player owns now, or shows the shop picture.
            setPowerButtonAnimation(false);
            // The gauge is left full here, so a replacement is drawn without any new steps.
            loadPowerItem();
            return;
        }
        // Stock and counter change together: the counter goes into the round's report, and
        // correctMergedPlayer uses it to lower the stock of a packet that doesn't know this use
        // yet.
        --*stock;
        StaticVars::increaseReward(info->counter, -1);
        // Were the round left from here on, its report still carries this use.
        keepRoundReport();
    } else {
        if (StaticVars::getPowerCount() < 1) {
            // menuActionShop reads the wanted tab from its sender's tag, so a bare node is made
            // just to carry it.
            Node* sender = Node::create();
            sender->setTag(SHOP_TAB_ITEMS);
            menuActionShop(sender);
        }
        // Items owned but the gauge not full yet: nothing to use.
        return;
    }

    // Cards with their bingo and the filler card are inactive and take nothing.
    for (CardObject* card : _cards)
        if (card && !card->isInactive) card->useItem(_powerItem);
    BingoMedia::playSound("sounds/poweritem_use.mp3");
    // From here the bar shows the cooldown and not the gauge, which is already 0. Both meet at 0
    // when the drain ends, so the next step starts from an empty bar.
    _powerGauge = convertToEncString(0);
    const float cool = static_cast<float>(BingoRules::bingoConfig().itemCool);
    if (_powerGaugeBar) {
        _powerGaugeBar->stopAllActions();
        if (Sprite* bar = _powerGaugeBar->getSprite()) BingoMedia::setPicture(bar, kRedBar);
        _powerGaugeBar->setPercentage(100);
        _powerGaugeBar->runAction(ProgressFromTo::create(cool, 100, 0));
    }
    if (_powerButton) _powerButton->setEnable(false);
    if (_powerCountLabel) _powerCountLabel->setString(std::to_string(StaticVars::getPowerCount()));
    // While this flag is set powerGaugeStep refuses steps. Only itemCoolFinish clears it here, so
    // stopping the scene's delay action below would leave the gauge stuck.
    _isPowerCooling = true;
    runAction(Sequence::create(DelayTime::create(cool), CallFunc::create([this] { itemCoolFinish(); }), nullptr));
    if (_powerItemSprite) _powerItemSprite->setVisible(false);
    // Cleared only after the cards have been handed the item, since the loop above reads this
    // field.
    _powerItem = BINGO_ITEM_NONE;
    // The ready look had hidden the bar; this shows it again, so that the red drain can be seen.
    setPowerButtonAnimation(false);
}

// Ends the cooldown started by menuActionItem. The flag is cleared even after the round's end;
// only the button's switch depends on the round still running.
void BingoGameScene::itemCoolFinish() {
    if (_powerGaugeBar)
        if (Sprite* bar = _powerGaugeBar->getSprite()) BingoMedia::setPicture(bar, kBlueBar);
    // The round's end switched every button off: a cooldown ending after it leaves this one off.
    if (_powerButton && !_isFinished) _powerButton->setEnable(true);
    _isPowerCooling = false;
}

// Switches between the ready look (true) and the filling or cooling look (false). Running actions
// are stopped before new ones start, so two calls with true don't stack their loops. Whether the
// item sprite is visible is left to the callers in both cases.
void BingoGameScene::setPowerButtonAnimation(bool itemReady) {
    if (itemReady) {
        BingoMedia::playSound("sounds/poweritem.mp3");
        if (_powerGaugeBar) _powerGaugeBar->setVisible(false);
        if (_powerGaugeBg) _powerGaugeBg->setVisible(false);
        if (_powerHighlight) {
            _powerHighlight->stopAllActions();
            // A fade cut off midway leaves the highlight partly transparent, so full opacity is
            // restored first.
            _powerHighlight->setOpacity(255);
            _powerHighlight->setVisible(true);
            _powerHighlight->runAction(Repeat::create(Sequence::create(FadeTo::create(0.2f, 0), FadeTo::create(0.2f, 255), nullptr), kBlinks));
        }
        if (_powerItemSprite) {
            _powerItemSprite->stopAllActions();
            // The chest pulses up to 1.4 times its size, the other items and the shop picture up
            // to 1.2.
            const float peak = _powerItem == BINGO_ITEM_CHEST ? 1.4f : 1.2f;
            _powerItemSprite->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.3f, peak), ScaleTo::create(0.3f, 1.0f), nullptr), kPulses));
        }
        if (_powerRays) {
            _powerRays->stopAllActions();
            _powerRays->setVisible(true);
            Animation* rays = Animation::create();
            rays->addSpriteFrameWithFile("ui/bingo/poweritem_ray1.png");
            rays->addSpriteFrameWithFile("ui/bingo/poweritem_ray2.png");
            // An animation without frames would blank the rays.
            if (!rays->getFrames().empty()) {
                rays->setDelayPerUnit(0.2f);
                rays->setLoops(kBlinks);
                _powerRays->runAction(Animate::create(rays));
            }
        }
        if (_powerTitleLabel) {
            const BingoPowerItems::Info* info = BingoPowerItems::find(_powerItem);
            // A full gauge with nothing loaded finds no entry, so the title tells the player there
            // is no item.
            _powerTitleLabel->setString(info ? info->name : BingoPowerItems::kNoItemName);
        }
        if (_powerArrow) {
            const float y = _powerArrow->getPositionY();
            _powerArrow->stopAllActions();
            // Back to the start of the sway: a stopped move may have left the arrow anywhere
            // between 0 and 25.
            _powerArrow->setPositionX(0);
            _powerArrow->setVisible(true);
            _powerArrow->runAction(Repeat::create(Sequence::create(MoveTo::create(0.5f, Vec2(25, y)), MoveTo::create(0.5f, Vec2(0, y)), nullptr), kBlinks));
        }
        return;
    }
    if (_powerGaugeBar) _powerGaugeBar->setVisible(true);
    if (_powerGaugeBg) _powerGaugeBg->setVisible(true);
    if (_powerHighlight) {
        _powerHighlight->stopAllActions();
        _powerHighlight->setVisible(false);
    }
    if (_powerRays) {
        _powerRays->setVisible(false);
        _powerRays->stopAllActions();
    }
    if (_powerTitleLabel) _powerTitleLabel->setString(BingoPowerItems::kGaugeTitle);
    if (_powerArrow) {
        _powerArrow->stopAllActions();
        _powerArrow->setVisible(false);
    }
    // Stops the pulse only. The scale it stopped at remains until loadPowerItem resets it, and
    // hiding the sprite is up to menuActionItem.
    if (_powerItemSprite) _powerItemSprite->stopAllActions();
}

// Opens the shop on the tab given by the sender's tag; no sender, or a tag outside the range from
// coins to keys, gives the coins tab.
void BingoGameScene::menuActionShop(Node* sender) {
    const int tag = sender ? sender->getTag() : SHOP_TAB_COINS;
    _shopTab = tag >= SHOP_TAB_COINS && tag <= SHOP_TAB_KEYS ? tag : SHOP_TAB_COINS;
    // Until the game has a shop the link makes nothing, and the round shows no top bar for it.
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(_shopTab) : nullptr;
    if (!shop) return;
    addChild(shop, ZORDER_SHOP);

    // A top bar still present under this tag is used again, so opening the shop twice doesn't put
    // two bars on the scene.
    auto* bar = dynamic_cast<TopBar*>(getChildByTag(TAG_TOP_BAR));
    if (!bar) {
        bar = TopBar::create([](Button*) {});
        if (!bar) return;
        bar->setTag(TAG_TOP_BAR);
        addChild(bar, ZORDER_TOP_BAR);
    }
    // Showing the chip bar would turn its buy button back on: the buttons go off after it.
    bar->setChipBarVisible(true);
    bar->setButtonEnable(false);
    // The bar slides down into view above the shop.
    bar->stopAllActions();
    bar->setPosition(0, 90);
    bar->runAction(MoveTo::create(0.3f, Vec2(0, 0)));
}

// Brings the power button up to date after purchases, then takes away the top bar that
// menuActionShop added. The full-gauge test also rules out a cooldown, because using an item sets
// the gauge to 0.
void BingoGameScene::didShopClosed() {
    if (_powerCountLabel) _powerCountLabel->setString(std::to_string(StaticVars::getPowerCount()));
    // Items bought while the shop picture showed: one is loaded at once.
    if (_powerItem == BINGO_ITEM_NONE && StaticVars::getPowerCount() > 0 && convertToDecInteger(_powerGauge) >= kGaugeFull && !_isFinished) {
        setPowerButtonAnimation(false);
        loadPowerItem();
    }
    removeChildByTag(TAG_TOP_BAR, true);
}

// Lowers a freshly merged player packet by what this round has spent so far. It must run once for
// one merged packet: a second run would take the same chips and items off again.
void BingoGameScene::correctMergedPlayer() {
    if (!player()) return;
    // A finished round whose report is no longer kept has been answered: the server's packet
    // holds the round already.
    if (_isFinished && !BingoReportSender::get().hasKept()) return;
    BingoPowerItems::takeBackRoundSpending(*player(), _roundCost);
    if (_powerCountLabel) _powerCountLabel->setString(std::to_string(StaticVars::getPowerCount()));
}
