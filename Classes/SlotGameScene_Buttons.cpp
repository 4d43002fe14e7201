// The bet choice and the machine's plain buttons: shop, back, pay table, settings; and the reel
// sound that plays while the reels turn.
#include "SlotGameScene.h"
#include "SlotGameScene_Private.h"

#include "Button.h"
#include "GameLinks.h"
#include "PayoutLayer.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <cstdio>

using namespace engine;

namespace {

// Theme 3 with index 0 gives "sounds/03_0.mp3": the theme is padded to two digits, the index is
// not.
std::string reelSoundFile(int theme, int index) { return slotgame::format("sounds/%02d_%d.mp3", theme, index); }

} // namespace

int SlotGameScene::stepBet(const std::vector<int>& list, int current, bool up) {
    return SlotRules::stepBet(list, current, up);
}

void SlotGameScene::menuActionBetDown(Button*) {
    // The bet changes even when there is no label to show it, so totalBet and not the label's text
    // is the value to rely on.
    totalBet = stepBet(bets, totalBet, false);
    if (!totalBetLabel) return;
    totalBetLabel->setString("$" + toScoreString(totalBet));
    totalBetLabel->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
}

void SlotGameScene::menuActionBetUp(Button*) {
    totalBet = stepBet(bets, totalBet, true);
    if (!totalBetLabel) return;
    totalBetLabel->setString("$" + toScoreString(totalBet));
    totalBetLabel->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
}

void SlotGameScene::menuActionShop(Button* sender) {
    // The sender's tag doubles as the shop tab. A null sender or a tag outside the range from
    // SHOP_TAB_COINS to SHOP_TAB_KEYS opens the coins tab.
    const int tab = sender && sender->getTag() >= SHOP_TAB_COINS && sender->getTag() <= SHOP_TAB_KEYS
                        ? sender->getTag()
                        : SHOP_TAB_COINS;
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(tab) : nullptr;
    if (shop) addChild(shop, ZORDER_SHOP);
}

void SlotGameScene::menuActionShopKeys() {
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(SHOP_TAB_KEYS) : nullptr;
    if (shop) addChild(shop, ZORDER_SHOP);
}

void SlotGameScene::menuActionLobby(Button*) {
    // Never leave with the reels turning: the answer would have nothing to land on.
    if (slotPanel && slotPanel->running) return;
    const GameLinks& links = GameLinks::get();
    Scene* next = nullptr;
    // A machine without a hotel (hotelId below 1) goes back to the main scene, the others to the
    // lobby of their own hotel. If the needed link is unset, next stays null and the machine stays
    // on screen.
    if (hotelId < 1) {
        if (links.mainScene) next = links.mainScene();
    } else if (links.lobbyScene) {
        next = links.lobbyScene(hotelId);
    }
    if (!next) return;
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
}

void SlotGameScene::menuActionPayout(Button*) {
    if (PayoutLayer* table = PayoutLayer::create(this)) addChild(table, 100);
}

void SlotGameScene::menuActionSetting(Button*) {
    Node* setting = GameLinks::get().settingLayer ? GameLinks::get().settingLayer() : nullptr;
    if (setting) addChild(setting, ZORDER_SETTINGS);
}

void SlotGameScene::playReelSound() {
    Files* files = Files::getInstance();
    // Files are counted from index 0 up to the first gap, at most 100, so a theme's sounds must be
    // numbered without holes: with 0, 1 and 3 present the count is 2.
    int count = 0;
    while (count < 100 && !files->fullPathForFilename(reelSoundFile(themeId, count)).empty()) ++count;
    // Also keeps the modulo below from dividing by zero.
    if (count == 0) return;
    Audio* audio = Audio::getInstance();
    // An id of 0 means that no reel sound is held. The earlier sound is stopped first, because its
    // id is overwritten below and could not be stopped afterwards.
    if (StaticVars::s_isSoundOn && slotPanel && slotPanel->reelSoundId != 0) {
        audio->stopEffect(slotPanel->reelSoundId);
        slotPanel->reelSoundId = 0;
    }
    // The index moves on before playing, even with the sound off. With three files a fresh machine
    // plays 1, 2, 0, 1 and so on.
    reelSoundIndex = (reelSoundIndex + 1) % count;
    if (StaticVars::s_isSoundOn) {
        const unsigned id = audio->playEffect(reelSoundFile(themeId, reelSoundIndex));
        if (slotPanel) slotPanel->reelSoundId = id;
    }
}
