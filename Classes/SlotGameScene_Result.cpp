// What follows a stopped spin, in its plainest form: the balances are refreshed, the win is
// shown and the controls come back. The full result display (win lines, celebrations, free and
// auto series, bonus and double-up hand-off, other players) replaces this file.
#include "SlotGameScene.h"

#include "Button.h"
#include "NumberLabel.h"
#include "SlotSprite.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqHttpClient.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "platform/Files.h"
#include "platform/Random.h"

using namespace engine;

void SlotGameScene::showResult() {
    if (topBar) {
        topBar->refreshCash();
        if (gemCells.empty()) topBar->refreshExp();
    }
    if (winLabel) {
        winLabel->setColor(Color3B::WHITE);
        winLabel->setNumberWithAnimate(totalWin);
    }
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (isFreeSpin) {
        const bool more = user && themeId >= 1 && themeId <= static_cast<int>(user->freeSpin.size()) &&
                          user->freeSpin[themeId - 1] > 0;
        if (!more) {
            isFreeSpin = false;
            rootNode->removeChildByTag(TAG_FREE_SPIN_BAR);
        }
    }
    getReadyToSpin();
    if (isFreeSpin || isAutoSpin)
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() { startSpin(); })));
}

void SlotGameScene::stopWinAnimation() {
    if (slotPanel)
        for (SlotSprite* cell : slotPanel->visibleCells)
            if (cell) {
                cell->stopAnimation();
                cell->setColor(Color3B::WHITE);
            }
    if (winBar) winBar->removeChildByTag(TAG_WIN_EFFECT);
}

void SlotGameScene::getReadyToSpin() {
    if (betDownButton) betDownButton->setEnable(true);
    if (betUpButton) betUpButton->setEnable(true);
    if (backButton) backButton->setEnable(true);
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

void SlotGameScene::startExpParticle() {
    if (!topBar || !spinButton) return;
    const Vec2 start = spinButton->getPosition() - topBar->getPosition();
    const Vec2 end = topBar->getExpPosition();
    for (int k = 0; k < 10; ++k) {
        Sprite* gem = Sprite::create("ui/gem.png");
        if (!gem) return;
        gem->setPosition(start);
        topBar->rootNode->addChild(gem, 100);
        const Vec2 through(500 + static_cast<float>(Random::arc4random() % 300),
                           300 + static_cast<float>(Random::arc4random() % 200));
        BezierConfig first{start, through, through};
        BezierConfig second{through, end, end};
        gem->runAction(Sequence::create(DelayTime::create(0.1f * k), BezierTo::create(0.5f, first),
                                        BezierTo::create(0.5f, second),
                                        Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 2)), RemoveSelf::create()));
    }
}

void SlotGameScene::closeJackpot() {
    if (jackpotLabel && slotResult) jackpotLabel->setString(toScoreString(slotResult->jackpotCurrent));
    if (Node* popup = getChildByTag(TAG_JACKPOT_POPUP)) {
        popup->removeAllChildren();
        popup->removeFromParent();
    }
}

void SlotGameScene::closeMegaWin() {
    if (Node* popup = getChildByTag(TAG_MEGA_WIN_POPUP)) {
        popup->removeAllChildren();
        popup->removeFromParent();
    }
}

void SlotGameScene::closeFiveOfAKind() {
    if (Node* popup = getChildByTag(TAG_FIVE_OF_A_KIND_POPUP)) {
        popup->removeAllChildren();
        popup->removeFromParent();
    }
}

void SlotGameScene::doubleOn() {
    if (!doubleButton) return;
    doubleButton->setVisible(true);
    doubleButton->setEnable(true);
}

void SlotGameScene::doubleOff() {
    if (!doubleButton) return;
    doubleButton->setVisible(false);
    doubleButton->setEnable(false);
}

long long SlotGameScene::getTotalBet() const { return totalBet; }

long long SlotGameScene::getTotalWin() const { return totalWin; }

void SlotGameScene::endBonusGame(long long win) {
    isBonusGame = false;
    totalWin += win;
    showResult();
}

void SlotGameScene::endDoubleGame(long long win) {
    totalWin = win;
    showResult();
}

void SlotGameScene::menuActionAutoSpin(Button*) {
    isAutoSpin = !isAutoSpin;
    if (!autoSpinButton) return;
    if (!isAutoSpin) {
        autoSpinButton->setTexture("ui/game/btn_auto.png");
        return;
    }
    autoSpinButton->setTexture("ui/game/btn_auto_on.png");
    startSpin();
}

void SlotGameScene::menuActionSpin(Button*) {
    if (!isAutoSpin && !isBonusGame && !isFreeSpin && slotPanel && slotPanel->running) {
        slotPanel->forceStop();
        if (spinButton) {
            spinButton->setEnable(false);
            spinButton->setTexture("ui/game/btn_spin_dis.png");
        }
        return;
    }
    startSpin();
}

void SlotGameScene::menuActionDouble(Button*) {
    Node* game = SlotGameSceneLinks::doubleGameLayer ? SlotGameSceneLinks::doubleGameLayer(this) : nullptr;
    if (!game || !getParent()) return;
    doubleOff();
    unschedule(&SlotGameScene::syncPlayLogs);
    game->setPosition(visibleWidth, 0);
    getParent()->addChild(game, 10000, TAG_DOUBLE_GAME_LAYER);
    game->runAction(MoveTo::create(0.5f, Vec2(0, 0)));
    runAction(MoveBy::create(0.5f, Vec2(-visibleWidth, 0)));
}

void SlotGameScene::syncPlayLogs(float) {}

void SlotGameScene::refreshPlayers(float) {}

void SlotGameScene::changeRecentWinner() {
    if (!recentWinnerLabel) return;
    const Model::ThemePacket* packet = theme();
    recentWinnerLabel->setString(packet ? packet->jackpotLastWinText : std::string());
    const float width = recentWinnerLabel->getContentSize().width;
    Node* window = recentWinnerLabel->getParent();
    const float windowWidth = window ? window->getContentSize().width : 280;
    recentWinnerLabel->stopAllActions();
    recentWinnerLabel->setPosition(windowWidth + width, 23);
    // A blank text still takes a second a pass, so the ticker never spins every frame.
    const float duration = width > 50 ? width / 50 : 1.0f;
    recentWinnerLabel->runAction(Sequence::create(MoveTo::create(duration, Vec2(0, 23)),
                                                  CallFunc::create([this]() { changeRecentWinner(); })));
}

void SlotGameScene::changePicture(WqURLRequest* request) {
    if (!request || request->status != WqURLRequest::Status::Ok || request->data.empty()) return;
    if (!CommonLayer::storePicture(request->url, request->data.data(), request->data.size())) return;
    const std::string path = CommonLayer::pictureCachePath(request->url);
    Sprite* slot = dynamic_cast<Sprite*>(request->userData);
    // The request holds one reference; a slot nobody else holds has left the screen.
    if (!slot || slot->getReferenceCount() < 2 || !slot->getParent()) return;
    Sprite* picture = Sprite::create(path);
    if (!picture) return;
    slot->removeChildByTag(TAG_PROFILE_PICTURE);
    const Size size = slot->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2 - 11);
    const Size p = picture->getContentSize();
    if (p.width > 0 && p.height > 0) picture->setScale(100 / p.width, 100 / p.height);
    slot->addChild(picture, 1, TAG_PROFILE_PICTURE);
}
