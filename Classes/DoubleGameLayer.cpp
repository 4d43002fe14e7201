/*
 * Runs a double-or-nothing card game on the win of a slot machine. Setup builds the table, a
 * shuffled deck and an intro popup; starting the game removes the popup and opens the guesses. A
 * guess settles the new amount at once, then the card flips, and the end of the flip either opens
 * the next guess or leads to the report. Taking the win, losing and the fifth right guess all meet
 * in sendResult, whose answer brings up the end popup, and closing that hands the final amount to
 * the scene. The flags _guessOpen, _reported and _closed keep these steps from running twice.
 */
#include "DoubleGameLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "Model.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "ProtectedNumber.h"
#include "SlotGameScene.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdio>
#include <new>

using namespace engine;

namespace {

// One row of the button table. The tag is what ties a button to its rule in winAfterGuess and to
// its animation in startAnimateButton; x and y are positions in the root node.
struct GuessButton {
    int tag;
    const char* file;
    float x, y;
};

// A new row also needs a case in winAfterGuess, since an unknown tag counts as a wrong guess, and
// an entry in startAnimateButton if it is to be animated.
const GuessButton kGuessButtons[] = {
    {TAG_DOUBLE_BET_BLACK, "ui/double/btn_black_0.png", 124.5f, 131.5f},
    {TAG_DOUBLE_BET_RED, "ui/double/btn_red_0.png", 330, 85.5f},
    {TAG_DOUBLE_BET_DIAMOND, "ui/double/btn_diamond_0.png", 549.5f, 77.5f},
    {TAG_DOUBLE_BET_CLOVER, "ui/double/btn_clover_0.png", 668.5f, 92.5f},
    {TAG_DOUBLE_BET_HEART, "ui/double/btn_heart_0.png", 789.5f, 116.5f},
    {TAG_DOUBLE_BET_SPADE, "ui/double/btn_spade_0.png", 906.5f, 158.5f},
};

// Returns null when the picture cannot be made, and the screen goes on without it. Callers that
// use the sprite afterwards have to test for that.
Sprite* placed(Node* parent, const char* file, float x, float y, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

} // namespace

// ---- The card

DoubleGameCard* DoubleGameCard::create(const std::string& file) {
    // The card is returned with the reference from its creation still held and is not
    // autoreleased. buildDeck gives that reference up, either after adding the card to the root
    // node or when it drops the card.
    DoubleGameCard* card = new (std::nothrow) DoubleGameCard();
    if (card && card->initWithFile(file)) return card;
    delete card;
    return nullptr;
}

DoubleGameCard::~DoubleGameCard() = default;

// Suits run from 1 to 4 in the order spade, diamond, heart, clover, and winAfterGuess relies on
// the same numbers. Suit 3 with number 7 gives "cards/heart_7.png". Any other suit gives an empty
// name, and showFace then leaves the current picture in place.
std::string DoubleGameCard::faceFile() const {
    static const char* const kFaces[] = {"cards/spade_%d.png", "cards/diamond_%d.png", "cards/heart_%d.png",
                                         "cards/clover_%d.png"};
    if (suit < 1 || suit > 4) return std::string();
    char file[48];
    std::snprintf(file, sizeof file, kFaces[suit - 1], number);
    return file;
}

void DoubleGameCard::showFace() {
    const std::string file = faceFile();
    if (!file.empty()) setTexture(file);
}

// ---- The game

DoubleGameLayer* DoubleGameLayer::create(SlotGameScene* scene) { return game::create<DoubleGameLayer>(scene); }

DoubleGameLayer::~DoubleGameLayer() = default;

bool DoubleGameLayer::init(SlotGameScene* machine) {
    if (!CommonLayer::init()) return false;
    setColor(Color3B(0, 101, 0));
    setOpacity(255);
    scene = machine;
    const long long base = machine ? machine->getTotalWin() : 0;
    // Both amounts start from the machine's total win. Later win changes with each guess while
    // stake keeps the starting value, because the report needs the difference. They are held in
    // encoded form and read through getWin and getStake.
    win = convertToEncString(base);
    stake = convertToEncString(base);
    guessButtons.clear();
    guessCount = 0;

    placed(rootNode, "ui/double/double_bg.jpg", 480, 320, 1);
    if (Sprite* panel = placed(rootNode, "ui/double/double_win.png", 480, 586, 1))
        if (Sprite* coin = Sprite::create("ui/coin.png")) {
            coin->setPosition(515, panel->getContentSize().height / 2);
            panel->addChild(coin);
        }
    Sprite* glow2 = placed(rootNode, "ui/double/double_2x_bg.png", 442, 172, 1);
    placed(rootNode, "ui/double/double_2x.png", 442, 172, 1);
    Sprite* glow4 = placed(rootNode, "ui/double/double_4x_bg.png", 908, 260, 1);
    placed(rootNode, "ui/double/double_4x.png", 908, 260, 1);
    // One pulse takes a second, so a million repeats outlast any real game.
    for (Sprite* glow : {glow2, glow4})
        if (glow)
            glow->runAction(Repeat::create(Sequence::create(FadeTo::create(0.5f, 128), FadeTo::create(0.5f, 255)), 1000000));

    winLabel = NumberLabel::create(base, kTextFont, 50);
    if (winLabel) {
        winLabel->setAnchorPoint(Vec2(0, 0.5f));
        winLabel->setPosition(620, 586);
        rootNode->addChild(winLabel, 2);
    }
    for (const GuessButton& g : kGuessButtons) {
        Button* button = Button::create(g.file, [this](Button* b) { menuActionBet(b); }, Button::JELLY);
        if (!button) continue;
        button->setPosition(g.x, g.y);
        button->setTag(g.tag);
        rootNode->addChild(button, 2);
        guessButtons.push_back(button);
    }
    // touchOff works on guessButtons, so it has to come after the loop that fills them. The
    // buttons then stay off until startGame has dealt the cards.
    buildDeck();
    touchOff();
    buildIntroPopup();
    return true;
}

// Makes 40 cards, four suits of 1 to 10, shuffles them 3 to 12 times and keeps 20. Five of those
// are turned up as the first history, which leaves 15 to guess on when every card could be
// created.
void DoubleGameLayer::buildDeck() {
    std::vector<DoubleGameCard*> shoe;
    for (int suit : {2, 4, 3, 1})
        for (int number = 1; number <= 10; ++number)
            if (DoubleGameCard* card = DoubleGameCard::create("cards/double_card.png")) {
                card->suit = suit;
                card->number = number;
                shoe.push_back(card);
            }
    const unsigned shuffles = Random::arc4random() % 10 + 3;
    for (unsigned i = 0; i < shuffles; ++i) Random::shuffle(shoe.begin(), shoe.end());
    while (shoe.size() > 20) {
        // These cards never got a parent, so the reference from their creation is the one to give
        // up here.
        shoe.back()->release();
        shoe.pop_back();
    }
    for (DoubleGameCard* card : shoe) {
        card->setPosition(480, 388);
        rootNode->addChild(card, 2);
        card->release(); // the root node owns it now
        deck.push_back(card);
    }
    for (int i = 0; i < 5 && !deck.empty(); ++i) {
        DoubleGameCard* card = deck.back();
        changeCard(card);
        reorderCard(card);
        card->setScale(0.5f);
        // history grows with each pass, so the cards land at 926, 876, 826, 776 and 726.
        // reorderCard reads the same size for the drawing order, which is why the push comes after
        // both.
        card->setPosition(926 - 50 * static_cast<float>(history.size()), 388);
        history.push_back(card);
        deck.pop_back();
    }
}

void DoubleGameLayer::buildIntroPopup() {
    Sprite* panel = ModalLayer::openPanel(this, 5, TAG_DOUBLE_INTRO_POPUP, "ui/popup_bg_l.png", 20);
    if (!panel) return;
    const float w = panel->getContentSize().width;
    placed(panel, "ui/titles/title_double.png", w / 2, 535, 0);
    if (Label* line = textLabel("Multiply your BIG / MEGA win!!", 45, Color4B(255, 186, 0, 255))) {
        line->setPosition(w / 2, 410);
        panel->addChild(line);
    }
    placed(panel, "ui/bonus/bonus_dotline.png", w / 2, 355, 0);
    const struct {
        const char* text;
        float y;
        Color4B colour;
    } rules[] = {{"- Guess the next card's color(x2) or symbol(x4)!", 318, Color4B(255, 255, 255, 255)},
                 {"- Tap TAKE WIN when you want to stop!", 270, Color4B(255, 255, 255, 255)},
                 {"- CAUTION! You may loose your win coins.", 222, Color4B(255, 255, 0, 255)}};
    for (const auto& rule : rules)
        if (Label* label = textLabel(rule.text, 32, rule.colour)) {
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(105, rule.y);
            panel->addChild(label);
        }
    if (Button* start = Button::create("ui/bonus/btn_bonus_start.png", [this](Button* b) { startGame(b); }, Button::JELLY)) {
        start->setPosition(w / 2, 80);
        panel->addChild(start);
    }
    panel->runAction(Sequence::create(DelayTime::create(0.5f), popInAction()));
}

// Other music is stopped whatever the setting says; the game's own music starts only when music is
// on.
void DoubleGameLayer::onEnter() {
    CommonLayer::onEnter();
    Audio* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        engine::log("bgm playing");
        audio->stopBackgroundMusic(true);
    }
    if (StaticVars::s_isMusicOn) audio->playBackgroundMusic("sounds/double_bgm.mp3", true);
}

void DoubleGameLayer::onExit() { CommonLayer::onExit(); }

void DoubleGameLayer::startGame(Button* start) {
    if (start) start->setEnable(false);
    Node* popup = getChildByTag(TAG_DOUBLE_INTRO_POPUP);
    // A missing popup means the game has already been started, so a repeated press does not deal
    // again.
    if (!popup) return;
    removeChild(popup, true);
    for (std::size_t i = 0; i < deck.size(); ++i) {
        DoubleGameCard* card = deck[i];
        const float y = card->getPositionY();
        // The cards gather at x 350, wait, and fan out 5 apart, so the fifteenth ends at 420. Each
        // card calls touchOn after its 0.75 seconds; the repeated calls only set the same state
        // again.
        card->runAction(Sequence::create(MoveTo::create(0.25f, Vec2(350, y)), DelayTime::create(0.25f),
                                         MoveTo::create(0.25f, Vec2(350 + 5.0f * i, y)),
                                         CallFunc::create([this]() { touchOn(); })));
    }
    runAction(Repeat::create(Sequence::create(CallFunc::create([this]() { startAnimateButton(); }), DelayTime::create(5.0f)),
                             1000));
}

// Finds the buttons by tag and plays their pictures one button after another: black shows 0, 1, 2,
// 3, 4 and 0 again. The last one, spade, starts at 3.3 seconds and runs five frames of 0.15, so it
// ends near 4.05, before startGame's five-second cycle begins the next round.
void DoubleGameLayer::startAnimateButton() {
    static const struct {
        int tag;
        const char* name;
        int frames;
        float delay;
    } kAttract[] = {{TAG_DOUBLE_BET_BLACK, "black", 5, 0},      {TAG_DOUBLE_BET_RED, "red", 5, 0.75f},
                    {TAG_DOUBLE_BET_DIAMOND, "diamond", 4, 1.5f}, {TAG_DOUBLE_BET_CLOVER, "clover", 4, 2.1f},
                    {TAG_DOUBLE_BET_HEART, "heart", 4, 2.7f},     {TAG_DOUBLE_BET_SPADE, "spade", 4, 3.3f}};
    for (const auto& a : kAttract) {
        Node* button = rootNode->getChildByTag(a.tag);
        Animation* animation = Animation::create();
        if (!button || !animation) continue;
        // Each picture once, then back to the first.
        for (int n = 0; n <= a.frames; ++n) {
            char file[64];
            std::snprintf(file, sizeof file, "ui/double/btn_%s_%d.png", a.name, n < a.frames ? n : 0);
            animation->addSpriteFrameWithFile(file);
        }
        animation->setDelayPerUnit(0.15f);
        if (a.delay > 0)
            button->runAction(Sequence::create(DelayTime::create(a.delay), Animate::create(animation)));
        else
            button->runAction(Animate::create(animation));
    }
}

void DoubleGameLayer::touchOn() {
    // Nothing comes back on once the result is on its way.
    if (_reported) return;
    // The fifth right guess takes the win by itself, so a game has at most five guesses. The null
    // sender makes menuActionTakeWin look up its button by tag.
    if (guessCount > 4) {
        menuActionTakeWin(nullptr);
        return;
    }
    for (Button* button : guessButtons) {
        button->setColor(Color3B::WHITE);
        button->setEnable(true);
    }
    _guessOpen = true;
}

// Only changes the look and the enabled state. It leaves _guessOpen alone, so menuActionBet closes
// that flag itself.
void DoubleGameLayer::touchOff() {
    for (Button* button : guessButtons) {
        button->setColor(Color3B(200, 200, 200));
        button->setEnable(false);
    }
}

// Suits 1 and 4 are black, 2 and 3 are red. With 500 and a heart (suit 3), a red guess gives 1000,
// a heart guess 2000 and a black guess 0. A current amount of 0 stays 0, which the caller treats
// as a wrong guess.
long long DoubleGameLayer::winAfterGuess(long long current, int tag, int suit) {
    const bool black = suit == 1 || suit == 4;
    const bool red = suit == 2 || suit == 3;
    if ((tag == TAG_DOUBLE_BET_BLACK && black) || (tag == TAG_DOUBLE_BET_RED && red)) return current * 2;
    if ((tag == TAG_DOUBLE_BET_DIAMOND && suit == 2) || (tag == TAG_DOUBLE_BET_CLOVER && suit == 4) ||
        (tag == TAG_DOUBLE_BET_HEART && suit == 3) || (tag == TAG_DOUBLE_BET_SPADE && suit == 1))
        return current * 4;
    return 0;
}

void DoubleGameLayer::menuActionBet(Button* sender) {
    // Two presses ending in one frame (two fingers, or a button turned off under a finger) make
    // one guess: the first closes the guess until the flip has ended.
    if (!sender || _reported || deck.empty() || !_guessOpen) return;
    _guessOpen = false;
    touchOff();
    guessCount += 1;
    playEffect("sounds/cardopen.mp3");
    DoubleGameCard* card = deck.back();
    reorderCard(card);
    // The outcome is fixed before the flip starts. The card is still face down and the label still
    // shows the old amount; both catch up later, the label in afterFlip.
    const long long next = winAfterGuess(getWin(), sender->getTag(), card->suit);
    const bool right = next > 0;
    win = convertToEncString(next);
    // The next free place is 50 left of the last card shown, so 676 after the five starting cards.
    // With no history it is 926, the same first place that buildDeck uses.
    const float targetX = (history.empty() ? 976 : history.back()->getPositionX()) - 50;
    // The card turns to 90 degrees, where it is edge-on and the change of picture does not show,
    // then goes on from 270 to 360 so that the face is not mirrored. Then it moves and shrinks to
    // half size. afterFlip runs about two seconds after the press, and until then the card stays
    // in the deck.
    card->runAction(Sequence::create(
        OrbitCamera::create(1.0f, 1, 0, 0, 90, 0, 0), CallFuncN::create([this](Node* node) { changeCard(node); }),
        OrbitCamera::create(0.5f, 1, 0, 270, 90, 0, 0),
        Spawn::create(MoveTo::create(0.5f, Vec2(targetX, card->getPositionY())),
                      Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.25f, 0.5f))),
        CallFunc::create([this, card, right]() { afterFlip(card, right); })));
}

void DoubleGameLayer::afterFlip(DoubleGameCard* card, bool right) {
    // The guess is not opened again on this path. The amount runs down to 0, and a second later
    // gameFailed reports the loss.
    if (!right) {
        animateMoney();
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() { gameFailed(); })));
        return;
    }
    touchOn();
    animateMoney();
    // After the fifth right guess touchOn has already sent the result, so no take-win button or
    // further history is needed.
    if (_reported) return;
    showTakeWin();
    history.push_back(card);
    // Only the pointer leaves the deck; the root node still holds the card on the table.
    deck.erase(std::remove(deck.begin(), deck.end(), card), deck.end());
    // With five starting cards this first happens on the third right guess, when the row has eight
    // cards. The next target is read from the last card's real position, so it follows the shift.
    if (history.size() > 7)
        for (DoubleGameCard* shown : history)
            shown->runAction(Sequence::create(DelayTime::create(2.0f), MoveBy::create(0.5f, Vec2(50, 0))));
}

// The button is made on the first right guess and found again by its tag afterwards. Each time it
// shrinks to nothing and grows back after 1.5 seconds.
void DoubleGameLayer::showTakeWin() {
    Button* take = dynamic_cast<Button*>(rootNode->getChildByTag(TAG_DOUBLE_TAKE_WIN));
    if (!take) {
        take = Button::create("ui/double/btn_takewin.png", [this](Button* b) { menuActionTakeWin(b); }, Button::SCALE_DOWN);
        if (!take) return;
        take->setPosition(150, 392);
        rootNode->addChild(take, 2, TAG_DOUBLE_TAKE_WIN);
    }
    take->setVisible(true);
    take->setEnable(true);
    take->setScale(0);
    take->runAction(Sequence::create(DelayTime::create(1.5f), ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.2f, 1.0f)));
}

void DoubleGameLayer::menuActionTakeWin(Button* sender) {
    // Needs at least one guess, so the untouched slot win cannot be taken here. A wrong guess has
    // already set the amount to 0, so a press in the second before gameFailed does nothing.
    if (_reported || guessCount < 1 || getWin() < 1) return;
    playEffect("sounds/bonus_success.mp3");
    touchOff();
    Button* take = sender ? sender : dynamic_cast<Button*>(rootNode->getChildByTag(TAG_DOUBLE_TAKE_WIN));
    if (take) {
        take->runAction(EaseIn::create(ScaleTo::create(0.5f, 0), 0.5f));
        take->setEnable(false);
    }
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() { playRewardSound(); })));
    sendResult();
}

void DoubleGameLayer::changeCard(Node* node) {
    if (DoubleGameCard* card = dynamic_cast<DoubleGameCard*>(node)) card->showFace();
}

// Each newer card is drawn over the older ones: 100 for the first, 101 for the second. The call
// has to come before the card joins history.
void DoubleGameLayer::reorderCard(DoubleGameCard* card) {
    if (card) card->setLocalZOrder(100 + static_cast<int>(history.size()));
}

void DoubleGameLayer::animateMoney() {
    if (winLabel) winLabel->setNumberWithAnimate(getWin());
}

// A loss is reported just like a win; with win at 0 the change sent is minus the whole stake.
void DoubleGameLayer::gameFailed() {
    playEffect("sounds/bonus_fail.mp3");
    sendResult();
}

void DoubleGameLayer::playRewardSound() { playEffect("sounds/rewards.mp3"); }

long long DoubleGameLayer::getWin() const { return convertToDecLongLong(win); }

long long DoubleGameLayer::getStake() const { return convertToDecLongLong(stake); }

// The third field is the change against the stake, not the final amount. User 12 on theme 3 with a
// stake of 500 and a win of 2000 gives "12::3::1500::0::5::500"; a loss puts -500 there. The
// longest possible text is 74 characters, so it fits the buffer.
std::string DoubleGameLayer::resultParams() const {
    const int user = StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0;
    const int theme = scene ? scene->themeId : 0;
    char text[128];
    std::snprintf(text, sizeof text, "%d::%d::%lld::0::5::%lld", user, theme, getWin() - getStake(), getStake());
    return text;
}

void DoubleGameLayer::sendResult() {
    if (_reported) return;
    // Set before the request goes out, so no later press or timer can send a second report, and
    // touchOn no longer opens a guess.
    _reported = true;
    touchOff();
    startIndicator();
    // A win report: a failed answer is sent again five times, as a spin is, before the network
    // error, so that a passing fault does not lose the win.
    HttpUtil::SharedUtil()->requestDataWithResends(
        lifeToken, [this](Model::ResponseData* response) { onResponse_SendResult(response); }, resultParams(),
        REQUEST::FINISH_BONUS_GAME, 5);
}

// The packet is updated before the popup is shown, and the response is released last because both
// steps come after reading it. A failed answer leads to the network error and shows no end popup.
void DoubleGameLayer::onResponse_SendResult(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        networkError();
    } else {
        StaticVars::updatePacket(response);
        showEndPopup();
    }
    releaseResponseData(response);
}

void DoubleGameLayer::showEndPopup() {
    Sprite* panel = ModalLayer::openPanel(this, 10, Node::INVALID_TAG, "ui/bonus/bonus_end_popup.png", 10);
    if (!panel) return;
    const float w = panel->getContentSize().width;
    const long long amount = getWin();
    const Color4B gold(253, 170, 13, 255);
    auto put = [panel](Label* label, float x, float y) {
        if (!label) return;
        label->setPosition(x, y);
        panel->addChild(label);
    };
    if (amount >= 1) {
        placed(panel, "ui/bonus/bonus_end_congrats.png", w / 2, 540, 0);
        if (Label* value = textLabel(toScoreString(amount), 70, Color4B(125, 255, 10, 255))) {
            value->setAnchorPoint(Vec2(0, 0.5f));
            put(value, 490, 370);
        }
        put(textLabel("You won", 50, gold), 280, 370);
        placed(panel, "ui/bonus/reward_coin.png", w / 2 - 20, 370, 0);
        const long long base = getStake();
        char line[96];
        // A win is the stake multiplied by 2 or 4 for each right guess, so the division is exact:
        // 4000 from 500 prints x 8. The test on base avoids dividing by zero.
        std::snprintf(line, sizeof line, "Original Score ($%s) x %lld", toScoreString(scene ? scene->getTotalWin() : 0).c_str(),
                      base > 0 ? amount / base : 0LL);
        put(textLabel(line, 30, Color4B(150, 150, 150, 255)), w / 2 - 5, 280);
        put(textLabel("Increase your rewards with better luck next time!", 30, Color4B(255, 255, 255, 255)), w / 2 - 5, 240);
    } else {
        placed(panel, "ui/bonus/bonus_end_result.png", w / 2, 500, 0);
        put(textLabel("BAD LUCK! You lost your coins.", 45, gold), w / 2, 370);
        put(textLabel("You have selected wrong choice.", 30, Color4B(255, 255, 255, 255)), w / 2 - 5, 280);
        put(textLabel("You lost all your current rewards.", 30, Color4B(255, 255, 255, 255)), w / 2 - 5, 240);
    }
    placed(panel, "ui/bonus/bonus_dotline.png", w / 2, 310, 0);
    if (Button* back = Button::create("ui/bonus/btn_bonus_back.png", [this](Button* b) { close(b); }, Button::JELLY)) {
        back->setPosition(w / 2, 120);
        back->setScale(0);
        back->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.05f, 0.95f), ScaleTo::create(0.05f, 1.0f)));
        panel->addChild(back);
    }
    PopupBase::popIn(panel);
}

void DoubleGameLayer::close(Button* sender) {
    if (sender) sender->setEnable(false);
    // Lets the scene be told only once. It hears the final amount, 0 after a loss, right away,
    // while this layer is still waiting to slide out and remove itself.
    if (_closed) return;
    _closed = true;
    const float width = Director::getInstance()->getWinSizeInPixels().width;
    runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.5f, Vec2(width, 0)), RemoveSelf::create(true)));
    if (scene) scene->endDoubleGame(getWin());
}
