/*
 * Runs one five-by-five bingo card during a round: it builds the cells with numbers and items,
 * judges a claim, pays the bingo, freezes the card after a wrong claim and swaps the numbers for
 * chips. A manual card goes from its bingo button to checkBingo, which ends in freeze or didBingo;
 * an automatic one is daubed by markAuto, which goes on to didBingo itself. The flags isInactive,
 * isBingo and isFrozen decide what later calls still do. Called numbers and the bingo count come
 * from the scene, while rewards add up in StaticVars. An empty card has board pictures but no
 * cells.
 */
#include "CardObject.h"

#include "BingoGameScene.h"
#include "BingoMedia.h"
#include "BingoRules.h"
#include "Button.h"
#include "CellObject.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "input/Touch.h"
#include "media/Animate.h"
#include "media/Animation.h"

#include "platform/Random.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace engine;
using engine::Random;

namespace {

// Number colour for cells dealt by a card change; kUndaubedColour below is for a cell whose wrong
// daub useItem takes back.
const Color4B kFreshColour(59, 59, 59, 255);
const Color4B kUndaubedColour(43, 43, 43, 255);
// Cells are stored column by column, so the free centre at column 2, row 2 is 2 * 5 + 2 = 12.
const int kCentre = 12;
const float kBoardY = 277;

// The pattern must hold exactly one int conversion. Text beyond 63 characters is cut off;
// "ui/bingo/card_%02d.png" with 3 gives "ui/bingo/card_03.png".
std::string twoDigits(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Without a scene no number counts as called, which markAuto relies on before it uses gameScene.
bool isCalled(const BingoGameScene* scene, int number) {
    if (!scene) return false;
    const std::vector<int>& called = scene->_calledNumbers;
    return std::find(called.begin(), called.end(), number) != called.end();
}

// A missing scene counts as a round still running, so callers that go on to use the scene need
// their own guard.
bool roundOver(const BingoGameScene* scene) { return scene && scene->_isFinished; }

// The price grows with the hotel: a base cost of 2 in hotel 3 makes 6 chips. Without a scene it is
// 0.
int changePrice(const BingoGameScene* scene) { return (scene ? scene->_hotel : 0) * StaticVars::s_cardchange_base_cost; }

const Model::ThemePacket* themeOf(const BingoGameScene* scene) { return scene ? BingoRules::themePacket(scene->_theme) : nullptr; }

} // namespace

CardObject* CardObject::create(const Rect& rect, BingoGameScene* scene, int number, bool autoCard) {
    return game::create<CardObject>(rect, scene, number, autoCard);
}

// Allocates by hand because this card is set up by initEmptyCard instead of init. The result is
// autoreleased, so the caller has to add it to a parent or retain it; a failed setup gives null.
CardObject* CardObject::createEmptyCard(const Rect& rect) {
    CardObject* card = game::Construct::allocate<CardObject>();
    if (card && card->initEmptyCard(rect)) {
        card->autorelease();
        return card;
    }
    delete card;
    return nullptr;
}

CardObject::Numbers CardObject::makeRandNumbers() { return BingoRules::makeCardNumbers(); }

// Holds at most one item of each kind, two or three in total. The shuffle matters because the
// cells take items from the back, and some may be left over when the cells run out.
std::vector<int> CardObject::makeItemPool(bool change) {
    std::vector<int> pool;
    const uint32_t draw = Random::arc4random() % 100;
    // Building asks for <= 14, a change for < 15: the same 15 in 100.
    if (change ? draw < 15 : draw <= 14) pool.push_back(BINGO_ITEM_KEYS);
    pool.push_back(BINGO_ITEM_XP);
    pool.push_back(BINGO_ITEM_CHEST);
    Random::shuffle(pool.begin(), pool.end());
    return pool;
}

// Builds either kind of card. The numbers are drawn once up front, then dealt to the cells column
// by column; a cell that can't be created fails the whole setup.
bool CardObject::init(const Rect& rect, BingoGameScene* scene, int number, bool autoCard) {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) return false;
    setAnchorPoint(Vec2(0, 0));
    setPosition(rect.origin);
    setContentSize(rect.size);
    isBingo = isInactive = isFrozen = false;
    place = 0;
    gridSize = 5;
    isAuto = autoCard;
    cardNumber = number;
    gameScene = scene;
    const Numbers numbers = makeRandNumbers();

    if (isAuto) {
        // On an automatic card this button has no callback: it shows the daubing state, which
        // startSpin and stopSpin animate. Such a card gets no change button here.
        bingoButton = Button::create("ui/bingo/autodaub.png", nullptr, Button::NO_EFFECT);
        if (bingoButton) {
            bingoButton->setPosition(205, 45);
            bingoButton->setEnable(false);
            addChild(bingoButton, 10);
            if (Sprite* spinner = BingoMedia::makePicture("ui/bingo/autodaub_spin.png")) {
                spinner->setPosition(36, 36);
                // startSpin and stopSpin find the spinner again by this tag.
                spinner->setTag(kSpinnerTag);
                bingoButton->addChild(spinner);
            }
        }
        board = BingoMedia::makePicture("ui/bingo/board_auto.png");
    } else {
        bingoButton = Button::create("ui/bingo/bt_bingo.png", [this](Button*) { checkBingo(); }, Button::SCALE_DOWN);
        if (bingoButton) {
            bingoButton->setPosition(165, 45);
            addChild(bingoButton, 10);
        }
        changeButton = Button::create("ui/bingo/bt_change.png", [this](Button* b) { changeCard(b); }, Button::SCALE_DOWN);
        if (changeButton) {
            changeButton->setSoundEffect("");
            changeButton->setPosition(315, 45);
            addChild(changeButton, 10);
        }
        board = BingoMedia::makePicture("ui/bingo/board.png");
    }
    // An empty sprite stands in for a missing picture, since didBingo and freeze read the board's
    // position without a null check.
    if (!board) board = Sprite::create();
    board->setPosition(rect.size.width / 2, kBoardY);
    addChild(board, 1);
    if (Sprite* badge = BingoMedia::makePicture(twoDigits("ui/bingo/card_%02d.png", cardNumber))) {
        badge->setPosition(30, 30);
        board->addChild(badge);
    }
    if (changeButton) {
        const int price = changePrice(gameScene);
        // Prices of two digits or more get the smaller font so that they fit the same spot on the
        // button.
        if (Label* label = Label::createWithTTF(std::to_string(price), "Overlock-Black.ttf", price < 10 ? 27.0f : 23.0f)) {
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setTextColor(Color4B(255, 255, 255, 255));
            label->setPosition(76, 66);
            changeButton->addChild(label, 2);
        }
    }

    std::vector<int> pool = makeItemPool(false);
    const float side = 349.1f / 5;
    cells.clear();
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            // i is the column and j the row, counted upwards: column 2, row 2 starts at x = 10 +
            // 140.4 = 150.4 and y = 99 + 140 = 239. The step is slightly larger than the side of
            // 69.82, which leaves a thin gap.
            CellObject* cell = CellObject::create(Rect(10 + 70.2f * i, 99 + 70.0f * j, side, side), this, gameScene);
            if (!cell) return false;
            addChild(cell, 5);
            cells.push_back(cell);
            cell->number = numbers[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (i == 2 && j == 2) {
                // The free cell counts towards lines but is left out of the called-number checks.
                // Skipping the rest of the loop leaves it without number text or item.
                cell->isDaubed = cell->isFreeDaub = true;
                BingoMedia::setPicture(cell->daubSprite, "ui/bingo/icon_item_b04.png");
                cell->daubSprite->setVisible(true);
                continue;
            }
            cell->numberLabel->setString(std::to_string(cell->number));
            // The draws 0 to 12 give each remaining cell a 13 in 100 chance while the pool lasts.
            if (!pool.empty() && Random::arc4random() % 100 <= 12) {
                cell->makeItem(pool.back());
                pool.pop_back();
            }
        }
    }
    BingoMedia::playSound("sounds/item_drop.mp3");
    return true;
}

bool CardObject::initEmptyCard(const Rect& rect) {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) return false;
    setAnchorPoint(Vec2(0, 0));
    setPosition(rect.origin);
    setContentSize(rect.size);
    // Being inactive makes setEnable and checkBingo return at once on an empty card.
    isInactive = true;
    isBingo = false;
    place = 0;
    board = BingoMedia::makePicture("ui/bingo/board_empty_bg.png");
    if (!board) board = Sprite::create();
    board->setPosition(rect.size.width / 2, kBoardY);
    addChild(board, 1);
    if (Sprite* inner = BingoMedia::makePicture("ui/bingo/board_empty.png")) {
        inner->setPosition(board->getContentSize().width / 2, board->getContentSize().height / 2);
        board->addChild(inner);
    }
    return true;
}

// Column and row are checked separately because a bad pair can still give a valid index: column 0,
// row 7 would land on index 7, which is column 1, row 2. An empty card has no cells and gives
// null.
CellObject* CardObject::cellAt(int column, int row) const {
    const int index = column * gridSize + row;
    if (column < 0 || row < 0 || column >= gridSize || row >= gridSize || static_cast<std::size_t>(index) >= cells.size()) return nullptr;
    return cells[static_cast<std::size_t>(index)];
}

// Adds the completed lines to the daubed instant items, so one full line plus one daubed instant
// cell gives 2. Callers just ask whether the sum is at least 1. A card without its 25 cells gives
// 0.
int CardObject::checkPattern() const {
    if (cells.size() != 25) return 0;
    std::array<bool, 25> daubed{};
    int instant = 0;
    for (std::size_t i = 0; i < 25; ++i) {
        daubed[i] = cells[i]->isDaubed;
        if (cells[i]->isDaubed && BingoRules::isInstantItem(cells[i]->item)) ++instant;
    }
    return BingoRules::completedLines(daubed) + instant;
}

// Judges the player's claim. One daubed cell whose number has not been called spoils it, even if
// another line is complete; the free cell is exempt. A claim without a line or instant item
// freezes the card too.
void CardObject::checkBingo() {
    if (roundOver(gameScene) || isBingo || isInactive) return;
    for (CellObject* cell : cells)
        if (cell->isDaubed && !cell->isFreeDaub && !isCalled(gameScene, cell->number)) {
            freeze();
            return;
        }
    if (checkPattern() < 1) freeze();
    else didBingo();
}

void CardObject::didBingo() {
    // One bingo per card: a second call (an instant cell on a card that has its bingo) is nothing.
    if (isBingo || !gameScene) return;
    // The low random bit plus one picks bingo_1 or bingo_2.
    BingoMedia::playVoice(twoDigits("bingo_%d", static_cast<int>(Random::arc4random() & 1) + 1));
    for (Button* button : {bingoButton, changeButton})
        if (button) {
            button->setEnable(false);
            button->setVisible(false);
        }
    if (Sprite* white = BingoMedia::makePicture("ui/bingo/didbingo_white.png")) {
        white->setPosition(board->getPosition());
        addChild(white, 9999);
    }
    if (Sprite* art = BingoMedia::makePicture("ui/bingo/bingo.png")) {
        art->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        art->setTag(kBingoArtTag);
        art->setOpacity(0);
        art->setScale(0);
        addChild(art, 10000);
        // Scaling takes 0.4 + 0.05 + 0.05 seconds, the same half second as the fade, and the
        // wobble follows. RotateTo angles are absolute, so the middle swing covers 30 degrees and
        // gets twice the time of the others.
        art->runAction(Sequence::create(
            Spawn::create(Sequence::create(ScaleTo::create(0.4f, 1.1f), ScaleTo::create(0.05f, 0.95f), ScaleTo::create(0.05f, 1.0f), nullptr),
                          FadeTo::create(0.5f, 255), nullptr),
            RotateTo::create(0.1f, 15), RotateTo::create(0.2f, -15), RotateTo::create(0.1f, 0), nullptr));
    }
    // Without a theme the four draws below are made from an empty table.
    const Model::ThemePacket* theme = themeOf(gameScene);
    const Model::IntTable none;
    const Model::IntTable& payout = theme ? theme->payout : none;
    const int chips = BingoRules::drawFromRow(payout, BingoRules::ROW_CHIPS);
    const int coins = BingoRules::drawFromRow(payout, BingoRules::ROW_COINS);
    const int xp = BingoRules::drawFromRow(payout, BingoRules::ROW_XP);
    const int keys = BingoRules::drawFromRow(payout, BingoRules::ROW_KEYS);
    // Has to come before isInactive is set, because setEnable ignores an inactive card.
    setEnable(false);
    isInactive = isBingo = true;
    // The bingo is registered here, before the count is compared with the number of cards below.
    place = gameScene->addPlayerBingo();
    StaticVars::increaseReward(REWARD_CHIPS, chips);
    StaticVars::increaseReward(REWARD_COINS, coins);
    StaticVars::increaseReward(REWARD_XP, xp);
    StaticVars::increaseReward(REWARD_KEYS, keys);
    const int cardCount = gameScene->_cardCount;
    // When the last card gets its bingo with more than three in play, this card's coin draw is
    // paid once more per card: 4 cards and a draw of 10 give 10 + 4 * 10 = 50 coins. The round
    // then ends, unless it already has.
    if (gameScene->playerBingoCount() == cardCount) {
        if (cardCount > 3)
            for (int k = 0; k < cardCount; ++k) StaticVars::increaseReward(REWARD_COINS, coins);
        if (!gameScene->_isFinished) gameScene->finishGame();
    }
}

// Hides the buttons and lays a countdown over the board. clockUpdate counts down and calls
// endFreeze, which undoes this.
void CardObject::freeze() {
    for (Button* button : {bingoButton, changeButton})
        if (button) button->setVisible(false);
    isFrozen = true;
    BingoMedia::playVoice("bad_bingo");
    // An overlay from an earlier freeze goes first, and its clock with it, so two countdowns don't
    // run at once.
    removeChildByTag(kFreezeOverlayTag);
    Sprite* overlay = BingoMedia::makePicture("ui/bingo/badbingo_red.png");
    if (!overlay) overlay = Sprite::create();
    overlay->setPosition(board->getPosition());
    overlay->setTag(kFreezeOverlayTag);
    addChild(overlay, 10000);
    const float x = getContentSize().width / 2;
    if (Label* title = Label::createWithTTF("BAD BINGO!", "Coustard-Black.ttf", 43)) {
        title->setTextColor(Color4B(0, 0, 0, 255));
        title->enableOutline(Color4B(255, 255, 255, 255), 4);
        title->setAdditionalKerning(-7);
        title->setPosition(x, 230);
        title->setTag(kFreezeTitleTag);
        overlay->addChild(title, 10002);
    }
    freezeSeconds = 5;
    if (Label* clock = Label::createWithTTF(twoDigits("00:%02d", freezeSeconds), "Overlock-Black.ttf", 45)) {
        clock->setTextColor(Color4B(255, 255, 255, 255));
        clock->enableOutline(Color4B(0, 0, 0, 255), 4);
        clock->setAdditionalKerning(-7);
        clock->setPosition(x, 158);
        clock->setTag(kFreezeClockTag);
        overlay->addChild(clock, 10001);
        // The call comes before the delay, so the first tick falls at the start: 5 becomes 4 at
        // once, and 0 is reached after about four seconds, on the fifth call.
        clock->runAction(Repeat::create(
            Sequence::create(CallFuncN::create([this](Node* n) { clockUpdate(n); }), DelayTime::create(1.0f), nullptr), 5));
    }
}

void CardObject::clockUpdate(Node* clock) {
    --freezeSeconds;
    // adjustTimer can push the count below zero, and the clamp keeps the display at 00:00: with 3
    // left, taking off 5 makes -2 and this tick -3.
    if (auto* label = dynamic_cast<Label*>(clock)) label->setString(twoDigits("00:%02d", std::max(freezeSeconds, 0)));
    // Stays the last step, because endFreeze removes the overlay and with it the clock passed in
    // here.
    if (freezeSeconds < 1) endFreeze();
}

void CardObject::endFreeze() {
    // Makes a repeated call do nothing, for instance when the countdown has already ended the
    // freeze.
    if (!isFrozen) return;
    isFrozen = false;
    // The clock is the overlay's child: its running step ends with it.
    if (Node* overlay = getChildByTag(kFreezeOverlayTag)) overlay->removeFromParentAndCleanup(true);
    // A card that got its bingo while frozen keeps its buttons hidden.
    for (Button* button : {bingoButton, changeButton})
        if (button && !isBingo) button->setVisible(true);
}

// Positive seconds shorten the freeze. Nothing ends here; the new count takes effect at the next
// clockUpdate.
void CardObject::adjustTimer(int seconds) { freezeSeconds -= seconds; }

// Asking to enable a frozen card disables its buttons instead, and an inactive card is left as it
// is.
void CardObject::setEnable(bool enable) {
    if (isInactive) return;
    const bool on = enable && !isFrozen;
    if (bingoButton) bingoButton->setEnable(on);
    if (changeButton) changeButton->setEnable(on);
}

// Pays for an item about to be replaced by a daub item, then clears it so that it can't pay again.
// A chest needs no theme; the others draw from the theme's item rewards, using the row and reward
// type that itemPay fills in.
void CardObject::payCoveredItem(CellObject* cell) {
    const Model::ThemePacket* theme = themeOf(gameScene);
    int row = 0;
    int type = 0;
    if (cell->item == BINGO_ITEM_CHEST) StaticVars::increaseReward(REWARD_CHEST, 1);
    else if (BingoRules::itemPay(cell->item, &row, &type) && theme)
        StaticVars::increaseReward(static_cast<RewardType>(type), BingoRules::drawFromRow(theme->itemReward, row));
    cell->item = BINGO_ITEM_NONE;
}

// Drops a power item on as many random cells as its kind asks for, in two passes over one shuffled
// order. The first takes free places, the second falls back on cells that hold ordinary items. If
// both run out, the rest of the count is dropped.
void CardObject::useItem(int powerItem) {
    if (cells.size() != 25 || !BingoRules::isPowerItem(powerItem)) return;
    int count = BingoRules::cellsForItem(powerItem);
    const bool daubs = BingoRules::isDaubItem(powerItem);
    std::vector<int> order(25);
    std::iota(order.begin(), order.end(), 0);
    Random::shuffle(order.begin(), order.end());

    for (int index : order) {
        if (count <= 0) break;
        CellObject* cell = cells[static_cast<std::size_t>(index)];
        // Correctly daubed cells are out. A cell daubed without its number being called passes,
        // and its daub is taken back below, even if its item then rules it out.
        if (cell->isFreeDaub || (cell->isDaubed && isCalled(gameScene, cell->number))) continue;
        if (cell->isDaubed) {
            cell->isDaubed = false;
            cell->showUndaubed(kUndaubedColour);
        }
        if (cell->item == BINGO_ITEM_NONE) {
            // A daub item hides the number under it, while other power items leave it readable.
            if (daubs) cell->numberLabel->setVisible(false);
        } else if (daubs) {
            payCoveredItem(cell);
            cell->numberLabel->setVisible(false);
        } else {
            // Other power items don't displace an existing item in this pass.
            continue;
        }
        cell->makeItem(powerItem);
        BingoMedia::playSound("sounds/item_drop.mp3");
        --count;
    }
    if (count <= 0) return;
    // With a count of 3 and one empty cell, a non-daub item places one above and up to two here.
    // The items overwritten in this pass are not paid out.
    for (int index : order) {
        if (count <= 0) break;
        CellObject* cell = cells[static_cast<std::size_t>(index)];
        if (cell->isDaubed || cell->isFreeDaub) continue;
        const int own = cell->item;
        if (own != BINGO_ITEM_CHEST && own != BINGO_ITEM_COINS && own != BINGO_ITEM_CHIPS && own != BINGO_ITEM_KEYS && own != BINGO_ITEM_XP)
            continue;
        cell->makeItem(powerItem);
        BingoMedia::playSound("sounds/item_drop.mp3");
        --count;
    }
}

// The notice starts at the button's top edge, rises 60 units while fading for a second, then
// removes itself.
void CardObject::showChangeNotice(const std::string& text) {
    if (!changeButton) return;
    Label* notice = Label::createWithTTF(text, "Overlock-Black.ttf", 30);
    if (!notice) return;
    notice->setName("notice");
    notice->setTextColor(Color4B(255, 0, 0, 255));
    notice->setPosition(changeButton->getContentSize().width / 2, changeButton->getContentSize().height);
    changeButton->addChild(notice);
    notice->runAction(Sequence::create(Spawn::create(MoveBy::create(1.0f, Vec2(0, 60)), FadeOut::create(1.0f), nullptr), RemoveSelf::create(), nullptr));
}

// Sells a new set of numbers for chips, reusing the existing cells. Nothing is charged once the
// round is over or on a card without its 25 cells.
void CardObject::changeCard(Button*) {
    if (roundOver(gameScene) || cells.size() != 25) return;
    const int price = changePrice(gameScene);
    Model::UserPacket* user = StaticVars::s_userPacket;
    // A balance equal to the price is enough. A missing user packet is treated like too few chips.
    if (!user || user->chips < price) {
        BingoMedia::playSound("sounds/click.mp3");
        // The shop handler takes a node, so a bare one carries the wanted tab in its tag.
        Node* tab = Node::create();
        tab->setTag(SHOP_TAB_CHIPS);
        if (gameScene) gameScene->menuActionShop(tab);
        showChangeNotice("Not Enough Chips");
        return;
    }
    BingoMedia::playSound("sounds/card_change.mp3");
    // Both the record of spent chips and the balance are updated before keepRoundReport runs.
    StaticVars::increaseReward(REWARD_USED_CHIPS, price);
    user->chips -= price;
    if (gameScene) gameScene->keepRoundReport();

    const Numbers numbers = makeRandNumbers();
    std::vector<int> pool = makeItemPool(true);
    for (int i = 0; i < 25; ++i) {
        CellObject* cell = cells[static_cast<std::size_t>(i)];
        // A daub item still shrinking onto the old card would daub the new number: stop it.
        cell->itemSprite->stopAllActions();
        // Follows the column-by-column order of init: cell 13 takes column 2, row 3.
        cell->number = numbers[static_cast<std::size_t>(i / 5)][static_cast<std::size_t>(i % 5)];
        cell->itemSprite->setVisible(false);
        cell->item = BINGO_ITEM_NONE;
        if (i == kCentre) {
            cell->isDaubed = cell->isFreeDaub = true;
            cell->daubSprite->setVisible(true);
            cell->numberLabel->setVisible(false);
            continue;
        }
        cell->isFreeDaub = false;
        cell->numberLabel->setVisible(true);
        if (!pool.empty() && Random::arc4random() % 100 < 13) {
            cell->makeItem(pool.back());
            pool.pop_back();
        }
        cell->isDaubed = false;
        cell->showUndaubed(kFreshColour);
        // A new number that was already called is daubed at once, and an item just placed there is
        // lost without pay. No pattern check follows, so a line completed this way waits for
        // checkBingo.
        if (isCalled(gameScene, cell->number)) {
            cell->isDaubed = true;
            cell->showDaubed();
            cell->itemSprite->stopAllActions();
            cell->item = BINGO_ITEM_NONE;
            cell->itemSprite->setVisible(false);
        }
        // Stops a fade from a previous change before starting the new one; animateNumber runs once
        // the 0.3 seconds are over.
        cell->numberLabel->stopAllActions();
        cell->numberLabel->runAction(Sequence::create(FadeOut::create(0.3f), CallFunc::create([cell] { cell->animateNumber(); }), nullptr));
    }
    BingoMedia::playSound("sounds/item_drop.mp3");
    showChangeNotice(twoDigits("-%d", price));
}

// Daubs the called cells that are still open and returns how many were new. The pattern is checked
// once after the loop, so several new daubs lead to one didBingo.
int CardObject::markAuto() {
    if (roundOver(gameScene)) return 0;
    int count = 0;
    for (CellObject* cell : cells) {
        if (cell->isDaubed || cell->isFreeDaub || !isCalled(gameScene, cell->number)) continue;
        // gameScene can't be null here, since isCalled is false without a scene. The scene is told
        // before the cell is marked as daubed.
        gameScene->isCalledNumber(this, cell);
        ++count;
        cell->isDaubed = true;
        cell->showDaubed();
        BingoMedia::playSound("sounds/daub.mp3");
        if (ParticleSystem* stars = ParticleSystem::create("particle_star.plist")) {
            stars->setAutoRemoveOnFinish(true);
            // The cell's box is in the card's coordinates, which suits the stars because they are
            // added to the card.
            const Rect box = cell->getBoundingBox();
            stars->setPosition(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
            addChild(stars, 1000);
        }
    }
    if (!isBingo && checkPattern() > 0) didBingo();
    return count;
}

// The spinner turns once in 1.5 seconds, and an automatic card's button also swaps two pictures a
// second apart. Both repeat until stopSpin, so call that before starting again, or a second set of
// actions runs beside the first.
void CardObject::startSpin() {
    if (!bingoButton) return;
    if (Node* spinner = bingoButton->getChildByTag(kSpinnerTag)) spinner->runAction(RepeatForever::create(RotateBy::create(1.5f, 360)));
    if (!isAuto) return;
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("ui/bingo/autodaub.png");
    animation->addSpriteFrameWithFile("ui/bingo/autodaub_2.png");
    animation->setDelayPerUnit(1.0f);
    bingoButton->runAction(RepeatForever::create(Animate::create(animation)));
}

void CardObject::stopSpin() {
    if (!bingoButton) return;
    if (Node* spinner = bingoButton->getChildByTag(kSpinnerTag)) spinner->stopAllActions();
    if (!isAuto) return;
    bingoButton->stopAllActions();
    bingoButton->setOpacity(255);
}

// In the card's own coordinates, starting at 0, 0 and not at its position in the parent.
Rect CardObject::rect() const { return Rect(0, 0, getContentSize().width, getContentSize().height); }

bool CardObject::containsTouchLocation(Touch* touch) const {
    // The conversion is relative to the anchor, so it matches rect() because both setups put the
    // anchor at 0, 0. A centred anchor would shift the touch area by half the card.
    return touch && rect().containsPoint(convertToNodeSpaceAR(touch->getLocation()));
}

// Writes the stored numbers back to the labels, leaving out the free centre, which shows a picture
// instead.
void CardObject::changeNumberLabel() {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (static_cast<int>(i) != kCentre) cells[i]->numberLabel->setString(std::to_string(cells[i]->number));
}
