// What comes after a result: the controls come back, or the machine spins again by itself (auto
// mode and free spins); a series of free spins starts, goes on or ends with its popup. Also the
// spin and auto buttons.
#include "SlotGameScene.h"
#include "SlotGameScene_Private.h"

#include "Button.h"
#include "GameStyle.h"
#include "Model.h"
#include "ModalLayer.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <algorithm>

using namespace engine;

namespace {

// When a result is in, checkFreeSpin decides what comes next. It reads the free spins left from
// the player's packet and compares them with isFreeSpin to tell whether a series starts, goes on
// or has ended. Automatic spins are started by a delayed startSpin; otherwise getReadyToSpin hands
// the buttons back. The end of a series makes a detour: its popup has to be closed first, and
// closing it runs checkFreeSpin again with isFreeSpin already false.
const Color4B kGold(253, 170, 13, 255);

} // namespace

// Worked out from the packet on each call, so there is no second copy to keep in step. Without a
// packet it gives 0, which checkFreeSpin treats as no free spins.
int SlotGameScene::freeSpinsLeft() const {
    const Model::UserPacket* user = slotgame::player();
    return user ? SlotRules::freeSpinsLeft(user->freeSpin, themeId) : 0;
}

// The longest pause is tested first, so a jackpot popup wins over the others and any popup wins
// over a plain win. Popups are looked up by tag at the moment of the call, so they must already be
// on the scene: a win without a popup waits 2 s, a spin without a win 1.5 s.
float SlotGameScene::pauseBeforeNextSpin() const {
    if (getChildByTag(TAG_JACKPOT_POPUP)) return 10.0f;
    if (getChildByTag(TAG_MEGA_WIN_POPUP) || getChildByTag(TAG_FIVE_OF_A_KIND_POPUP)) return 5.0f;
    if (slotResult && slotResult->totalScore > 0) return 2.0f;
    return 1.5f;
}

void SlotGameScene::scheduleNextSpin(float delay) {
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this]() { startSpin(); })));
}

void SlotGameScene::checkFreeSpin() {
    const int left = freeSpinsLeft();
    const bool won = slotResult && slotResult->totalScore > 0;
    if (left < 1) {
        // None left while the flag is still set means the last free spin of the series has just
        // been shown. The early return keeps the controls and auto mode waiting until
        // closeFreeSpinResult calls this method again; a win on that last spin reaches doubleOn
        // only then.
        if (isFreeSpin) {
            finishFreeSpin();
            return;
        }
        if (isAutoSpin)
            scheduleNextSpin(pauseBeforeNextSpin());
        else
            getReadyToSpin();
        if (won) doubleOn();
        return;
    }
    if (isFreeSpin) {
        // stopWinAnimation stored the count when the spin began, so a higher count now means the
        // spin itself won more. With 3 stored, 12 left plays the title again, while 2 left only
        // updates the counter.
        const int before = freeSpinsShown;
        freeSpinsShown = left;
        if (Node* bar = rootNode->getChildByTag(TAG_FREE_SPIN_BAR))
            if (Label* counter = dynamic_cast<Label*>(bar->getChildByTag(TAG_FREE_SPIN_COUNT))) counter->setString(itos(left));
        if (before < left) startFreeSpinEffect();
        scheduleNextSpin(pauseBeforeNextSpin());
        if (won) doubleOn();
        return;
    }
    // A series starts.
    isFreeSpin = true;
    playEffect("sounds/scatter.mp3");
    // A bar from the last series may still be sliding out under this tag for half a second. It
    // goes first, so that the lookup below finds the new bar.
    rootNode->removeChildByTag(TAG_FREE_SPIN_BAR, true);
    const Size gap = getScreenGapNormalized();
    // The bar is built at the top edge and then slides down into view: with no screen gap it ends
    // 80 units below designHeight.
    buildFreeSpinBar(left, Vec2(designWidth / 2 + 10, designHeight));
    if (Node* bar = rootNode->getChildByTag(TAG_FREE_SPIN_BAR))
        bar->runAction(MoveTo::create(0.5f, Vec2(designWidth / 2 + 10, designHeight - 80 + gap.height / 2)));
    startFreeSpinEffect();
    // The fixed 2 s outlast the title, which removes itself after 1.2 s.
    scheduleNextSpin(2.0f);
    if (won) doubleOn();
}

// Puts the bar where the caller says; moving it into place is the caller's job. It also sets
// freeSpinsShown, so the next comparison in checkFreeSpin starts from the number on display.
void SlotGameScene::buildFreeSpinBar(int count, const Vec2& start) {
    Sprite* bar = Sprite::create("ui/game/freespin_bar.png");
    // An empty sprite stands in for a missing picture, so the tagged node and its counter exist
    // either way.
    if (!bar) bar = Sprite::create();
    bar->setPosition(start);
    rootNode->addChild(bar, 7, TAG_FREE_SPIN_BAR);
    if (Label* title = Label::createWithTTF(count < 2 ? "FREE SPIN" : "FREE SPINS", kTextFont, 25)) {
        title->setPosition(136, 28);
        bar->addChild(title);
    }
    if (Label* counter = Label::createWithTTF(itos(count), kTextFont, 30)) {
        counter->setTextColor(Color4B(253, 181, 10, 255));
        // Anchored at its right edge, so that a longer number grows to the left and its last digit
        // stays in place.
        counter->setAnchorPoint(Vec2(1, 0.5f));
        counter->enableOutline(Color4B(0, 0, 0, 255), 1);
        counter->setAdditionalKerning(-2.5f);
        counter->setPosition(55, 30);
        bar->addChild(counter, 0, TAG_FREE_SPIN_COUNT);
    }
    freeSpinsShown = count;
}

void SlotGameScene::finishFreeSpin() {
    // Cleared before the popup shows, because the checkFreeSpin call on closing must take the
    // ordinary path and not finish the series a second time.
    isFreeSpin = false;
    if (Node* bar = rootNode->getChildByTag(TAG_FREE_SPIN_BAR)) {
        const Size gap = getScreenGapNormalized();
        runActionWithChildren(bar, FadeOut::create(0.5f));
        // The slide takes as long as the fade and ends beyond the top edge by the height of the
        // gap; only then does the bar remove itself.
        bar->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(designWidth / 2 + 10, designHeight + gap.height)),
                                        RemoveSelf::create()));
    }
    showFreeSpinResult();
}

void SlotGameScene::showFreeSpinResult() {
    playEffect("sounds/rewards.mp3");
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    addChild(popup, 100, TAG_FREE_SPIN_RESULT);
    Sprite* box = Sprite::create("ui/bonus/bonus_end_popup.png");
    if (!box) box = Sprite::create();
    box->setPosition(480, 320);
    box->setScale(0);
    popup->rootNode->addChild(box, 10);
    const float bw = box->getContentSize().width;

    // A series without a win gets another header picture, placed 40 units lower.
    const bool none = freeSpinTotalWin < 1;
    if (Sprite* header = Sprite::create(none ? "ui/bonus/bonus_end_result.png" : "ui/bonus/bonus_end_congrats.png")) {
        header->setPosition(bw / 2, none ? 500 : 540);
        box->addChild(header);
    }
    // The sentence is built around the number, whose width sets where the words on both sides
    // begin and end. A number 60 wide gives away = 40, half the width plus a 10 unit space.
    // Without the number label the two side texts are left out as well.
    if (Label* number = textLabel(itos(freeSpinPlayed), 50, kGold)) {
        number->setPosition(bw / 2 + 30, 374);
        box->addChild(number);
        const float away = (number->getContentSize().width + 20) / 2;
        if (Label* after = Label::createWithTTF("free spins!", kTextFont, 42)) {
            after->setAnchorPoint(Vec2(0, 0.5f));
            after->setPosition(bw / 2 + 30 + away, 370);
            box->addChild(after);
        }
        if (Label* before = Label::createWithTTF("You completed", kTextFont, 42)) {
            before->setAnchorPoint(Vec2(1, 0.5f));
            before->setPosition(bw / 2 + 30 - away, 370);
            box->addChild(before);
        }
    }
    if (Sprite* divider = Sprite::create("ui/bonus/bonus_dotline.png")) {
        divider->setPosition(bw / 2, 310);
        box->addChild(divider);
    }
    if (Label* caption = textLabel("You won", 50, kGold)) {
        caption->setPosition(280, 260);
        box->addChild(caption);
    }
    if (Sprite* coin = Sprite::create("ui/bonus/reward_coin.png")) {
        coin->setPosition(bw / 2 - 20, 260);
        box->addChild(coin);
    }
    if (Label* amount = textLabel(toScoreString(freeSpinTotalWin), 70, Color4B(125, 255, 10, 255))) {
        // The left anchor lets a long amount grow to the right, away from the coin.
        amount->setAnchorPoint(Vec2(0, 0.5f));
        amount->setPosition(490, 260);
        box->addChild(amount);
    }
    if (Button* back = Button::create("ui/bonus/btn_bonus_back.png", [this](Button* b) {
            // Disabled at once, so that the button takes no further press while the popup closes.
            if (b) b->setEnable(false);
            closeFreeSpinResult();
        }, Button::JELLY)) {
        back->setPosition(bw / 2, 120);
        back->setScale(0);
        back->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.05f, 0.95f), ScaleTo::create(0.05f, 1.0f)));
        box->addChild(back);
    }
    // The box was set to scale 0 above, so it stays invisible until this action opens it.
    box->runAction(popInAction());
    // The labels already hold their text, so the totals can go back to 0 here for the next series
    // to count from.
    freeSpinTotalWin = 0;
    freeSpinPlayed = 0;
}

void SlotGameScene::closeFreeSpinResult() {
    // Once per popup: a second press finds nothing to close and starts nothing.
    ModalLayer* popup = dynamic_cast<ModalLayer*>(getChildByTag(TAG_FREE_SPIN_RESULT));
    if (!popup) return;
    popup->menuActionClose();
    // With isFreeSpin false and no spins left, this goes on with auto mode or gives the buttons
    // back.
    checkFreeSpin();
}

// Shows a picture in the middle of the screen for four scale steps of 0.3 s, 1.2 s in all, with
// stars twinkling over it. The stars are its children, so they go when it goes. A missing picture
// shows nothing.
void SlotGameScene::showTitleEffect(const std::string& file) {
    Sprite* title = Sprite::create(file);
    if (!title) return;
    title->setPosition(480, 320);
    rootNode->addChild(title, 50);
    const Size size = title->getContentSize();
    // At least 1, because both sizes are used as divisors of the remainder below and a size of 0
    // would divide by zero.
    const int w = std::max(1, static_cast<int>(size.width));
    const int h = std::max(1, static_cast<int>(size.height));
    for (int i = 0; i < 50; ++i) {
        Sprite* twinkle = Sprite::create("twinkle_big.png");
        if (!twinkle) break;
        twinkle->setPosition(static_cast<float>(Random::arc4random() % w), static_cast<float>(Random::arc4random() % h));
        twinkle->setOpacity(0);
        title->addChild(twinkle);
        // Each star starts 0.1 s after the one before: star 2 waits 0.2 s, then fades in and out
        // within 1 s.
        twinkle->runAction(Sequence::create(DelayTime::create(0.1f * i), FadeIn::create(0.5f), FadeOut::create(0.5f),
                                            RemoveSelf::create()));
    }
    title->runAction(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 0.95f), ScaleTo::create(0.3f, 1.1f),
                                      ScaleTo::create(0.3f, 0.95f), RemoveSelf::create()));
}

void SlotGameScene::startFreeSpinEffect() { showTitleEffect("ui/titles/title_freespin.png"); }

void SlotGameScene::getReadyToSpin() {
    if (betDownButton) betDownButton->setEnable(true);
    if (betUpButton) betUpButton->setEnable(true);
    if (backButton) backButton->setEnable(true);
    // Texture and colour are both set back, since menuActionAutoSpin may have left the button with
    // its "on" picture.
    if (autoSpinButton) {
        autoSpinButton->setColor(Color3B::WHITE);
        autoSpinButton->setEnable(true);
        autoSpinButton->setTexture("ui/game/btn_auto.png");
    }
    if (payTableButton) {
        payTableButton->setColor(Color3B::WHITE);
        payTableButton->setEnable(true);
        if (Node* label = payTableButton->getChildByTag(TAG_PAY_TABLE_LABEL)) label->setColor(Color3B::WHITE);
    }
    if (spinButton) {
        spinButton->setEnable(true);
        runSpinIdleAnimation();
    }
}

void SlotGameScene::menuActionSpin(Button*) {
    // A press means "stop" only during an ordinary spin whose reels are still running. In auto
    // mode, free spins or the bonus game it goes to startSpin instead.
    if (isAutoSpin || isBonusGame || isFreeSpin || !slotPanel || !slotPanel->running) {
        startSpin();
        return;
    }
    slotPanel->forceStop();
    // Only one stop per spin: the button stays disabled until getReadyToSpin enables it again.
    if (spinButton) {
        spinButton->setEnable(false);
        spinButton->setTexture("ui/game/btn_spin_dis.png");
    }
}

void SlotGameScene::menuActionAutoSpin(Button*) {
    isAutoSpin = !isAutoSpin;
    if (autoSpinButton) {
        autoSpinButton->setColor(Color3B::WHITE);
        autoSpinButton->setTexture(isAutoSpin ? "ui/game/btn_auto_on.png" : "ui/game/btn_auto.png");
    }
    // Switching off starts nothing and stops nothing here; checkFreeSpin reads the flag after the
    // next result and then returns the buttons.
    if (isAutoSpin) startSpin();
}
