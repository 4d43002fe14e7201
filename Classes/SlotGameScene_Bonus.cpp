// The hand-off to the theme's bonus game and to the double-up game: the machine slides out to the
// left while the game slides in from the right, and slides back when the game hands its win back
// (a bonus game adds it to the spin's win, the double-up game replaces it).
#include "SlotGameScene.h"

#include "Button.h"
#include "DoubleGameLayer.h"
#include "HighLowGameLayer.h"
#include "LadderGameLayer.h"
#include "MatchGameLayer.h"
#include "Model.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "TreasureGameLayer.h"

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <cstdio>

using namespace engine;

namespace {

// The slide distance: the window's width in pixels.
float slideWidth() { return Director::getInstance()->getWinSizeInPixels().width; }

void stopMusic() {
    Audio* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic(true);
}

} // namespace

long long SlotGameScene::getTotalBet() const { return totalBet; }

long long SlotGameScene::getTotalWin() const { return totalWin; }

// The result follows both fields at once: a new bet changes it through totalBet, and lineCount is
// the other operand.
int SlotGameScene::getBet() const { return SlotRules::betPerLine(totalBet, lineCount); }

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

void SlotGameScene::startBonusGameEffect() { showTitleEffect("ui/titles/title_bonusgame.png"); }

// A missing theme packet is treated as type 0 and lands in the default branch, so the caller has a
// single null check for an unknown theme, an unknown type and a game that could not be made.
Node* SlotGameScene::createBonusGame() {
    const Model::ThemePacket* packet = theme();
    switch (packet ? packet->bonusGameType : 0) {
    case 1: return MatchGameLayer::create(this, themeId);
    case 2: return LadderGameLayer::create(this, themeId);
    case 3: return TreasureGameLayer::create(this, themeId);
    case 4: return HighLowGameLayer::create(this, themeId);
    default: return nullptr;
    }
}

// Both nodes move one window width in the same 0.5 s, so their edges stay together: at a width of
// 960 the game goes from 960 to 0 while the machine goes from 0 to -960. The closing Hide is
// undone by the Show in slideBackIn.
void SlotGameScene::slideOut(Node* game) {
    const float width = slideWidth();
    game->setPosition(width, 0);
    runAction(Sequence::create(MoveTo::create(0.5f, Vec2(-width, 0)), Hide::create()));
    game->runAction(MoveTo::create(0.5f, Vec2(0, 0)));
}

void SlotGameScene::startBonusGame() {
    unschedule(&SlotGameScene::syncPlayLogs);
    doubleOff();
    // The game becomes a sibling of the machine, so a parent is required. As a child it would move
    // off and be hidden together with the machine.
    Node* game = getParent() ? createBonusGame() : nullptr;
    if (!game) {
        // No game to open (an unknown type, or it could not be made): play goes on as after one.
        engine::log("no bonus game for theme %d", themeId);
        // The 30 s polling was stopped at the top of this method and has to be started again here,
        // because endBonusGame will not run for this spin.
        const Model::ThemePacket* packet = theme();
        if (packet && packet->type != THEME_KIND_NO_PLAYERS) schedule(&SlotGameScene::syncPlayLogs, 30.0f);
        checkFreeSpin();
        return;
    }
    isBonusGame = true;
    getParent()->addChild(game, ZORDER_BONUS_GAME);
    slideOut(game);
    const Model::ThemePacket* packet = theme();
    if (StaticVars::s_isMusicOn && packet) {
        stopMusic();
        char file[48];
        // The number is padded to two digits: bgmId 7 gives "sounds/bonus_bg_07.mp3".
        std::snprintf(file, sizeof file, "sounds/bonus_bg_%02d.mp3", packet->bgmId);
        if (Files::getInstance()->isFileExist(file))
            Audio::getInstance()->playBackgroundMusic(file, true);
        else
            engine::log("bgm file not exist at theme %d: %s", themeId, file);
    }
}

void SlotGameScene::slideBackIn(const std::function<void()>& then) {
    // Show must come before MoveTo, or the machine would slide in unseen. The callback runs last,
    // about 0.8 s after the call, when the machine is back in place.
    runAction(Sequence::create(DelayTime::create(0.3f), Show::create(), MoveTo::create(0.5f, Vec2(0, 0)),
                               CallFunc::create(then)));
}

void SlotGameScene::endBonusGame(long long win) {
    stopMusic();
    if (topBar) topBar->refreshCash();
    isBonusGame = false;
    // The bonus is added to what the spin already won: 500 from the lines and 2000 from the game
    // make 2500. The label follows only after the slide, in the callback below.
    totalWin += win;
    const Model::ThemePacket* packet = theme();
    if (packet && packet->type != THEME_KIND_NO_PLAYERS) schedule(&SlotGameScene::syncPlayLogs, 30.0f);
    slideBackIn([this]() {
        refreshTotalWin();
        checkFreeSpin();
    });
}

void SlotGameScene::menuActionDouble(Button*) {
    // The tag marks a double-up game that is still open, so a second press cannot stack another
    // one.
    if (!getParent() || getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER)) return;
    DoubleGameLayer* game = DoubleGameLayer::create(this);
    // This leaves before anything is changed: the button stays usable and the polling keeps
    // running.
    if (!game) return;
    doubleOff();
    unschedule(&SlotGameScene::syncPlayLogs);
    getParent()->addChild(game, ZORDER_BONUS_GAME, TAG_DOUBLE_GAME_LAYER);
    slideOut(game);
}

void SlotGameScene::endDoubleGame(long long total) {
    totalWin = total;
    stopMusic();
    if (topBar) topBar->refreshCash();
    const Model::ThemePacket* packet = theme();
    if (packet && packet->type != THEME_KIND_NO_PLAYERS) schedule(&SlotGameScene::syncPlayLogs, 30.0f);
    slideBackIn([this]() { refreshTotalWin(); });
    // The 2 s count from now, not from the end of the slide. The slide back takes 0.8 s, which
    // leaves about 1.2 s to see the new total before the next spin.
    if (isFreeSpin || isAutoSpin) scheduleNextSpin(2.0f);
}
