// The way from a lobby into a machine: the theme's pack, the theme reward request and the scene
// change; and the bottom bar's handlers, which the bar itself answers.
#include "LobbyScene.h"

#include "Button.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "LobbyRules.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Scene.h"
#include "base/Log.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Theme numbers count from 1 and the list from 0, so theme 1 is element 0. A number below 1 or
// past the end gives null before at() is reached, and a slot may itself hold null, so callers test
// the result.
Model::ThemePacket* themeEntry(int theme) {
    if (theme < 1 || static_cast<std::size_t>(theme) > StaticVars::s_themePacket.size()) return nullptr;
    return StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1));
}

} // namespace

// The button's tag is the theme number. busy is set before any work starts, so a second tap
// returns at once. It stays set for outcomes 1 and 0, where an answer is still to come; a failure
// known at once goes to endBusy.
void LobbyScene::onMachineClick(Button* sender) {
    if (!sender || busy) return;
    busy = true;
    startIndicator();
    setButtonsEnabled(false);
    const int theme = sender->getTag();
    switch (initThemeData(theme)) {
    case 1:
        selectedTheme = theme;
        requestReward();
        break;
    case 0:
        break; // the download's end sends the request
    default:
        endBusy();
        break;
    }
}

int LobbyScene::initThemeData(int theme) {
    // The outcome known at once comes back through the return value; a download's comes later
    // through the same two callables.
    auto deciding = std::make_shared<bool>(true);
    // 1 means the pack is ready, -1 that it failed, and 0 that neither callable has run yet. Both
    // values are shared pointers because the callables may run after this function has returned.
    auto outcome = std::make_shared<int>(0);
    installThemePack(
        theme,
        [this, theme, deciding, outcome] {
            if (*deciding) {
                *outcome = 1;
                return;
            }
            onThemeDownloadFinished(theme);
        },
        [this, deciding, outcome] {
            if (*deciding) {
                *outcome = -1;
                return;
            }
            endBusy();
        });
    *deciding = false;
    return *outcome;
}

void LobbyScene::onThemeDownloadFinished(int theme) {
    // Set before the request, because requestReward and its answer both read selectedTheme.
    selectedTheme = theme;
    requestReward();
}

void LobbyScene::requestReward() {
    startIndicator();
    const int userId = StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0;
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_GetReward(response); },
        lobby::rewardParams(userId, selectedTheme, WqLib::getBundleID(), WqLib::getPlatform()), REQUEST::GET_REWARD);
}

void LobbyScene::onResponse_GetReward(Model::ResponseData* response) {
    stopIndicator();
    // A failed reward request still opens the machine.
    if (isResponseOK(response))
        StaticVars::updatePacket(response);
    else
        log("lobby: theme reward request failed for theme %d", selectedTheme);
    // Looked up after updatePacket, so category and column count come from the list as the answer
    // left it.
    Model::ThemePacket* theme = themeEntry(selectedTheme);
    if (theme && theme->category == "slot")
        goSlotGameScene(selectedTheme, theme->columnCount);
    else if (theme && theme->category == "bingo")
        goBingoGameScene(selectedTheme);
    else
        endBusy();
    // Comes last, and the scene functions return normally on failure too, so the response is
    // released on each path.
    releaseResponseData(response);
}

void LobbyScene::goSlotGameScene(int theme, int columns) {
    // MainScene::openingHotel reads this key, so the street later opens at the hotel the player
    // left from.
    Settings::getInstance()->setIntegerForKey("hotel", hotel);
    Settings::getInstance()->flush();
    const GameLinks& links = GameLinks::get();
    // An unset link and a builder that returns null end in the same check below.
    Scene* machine = links.slotScene ? links.slotScene(theme, columns) : nullptr;
    if (!machine) {
        log("lobby: slot machine %d not available", theme);
        endBusy();
        return;
    }
    replaceWith(machine, 0.5f);
}

void LobbyScene::goBingoGameScene(int theme) {
    Settings::getInstance()->setIntegerForKey("hotel", hotel);
    Settings::getInstance()->flush();
    const GameLinks& links = GameLinks::get();
    Scene* room = links.cardSelectScene ? links.cardSelectScene(hotel, theme) : nullptr;
    if (!room) {
        log("lobby: card selection not available for theme %d", theme);
        endBusy();
        return;
    }
    replaceWith(room, 0.5f);

    // Reached once the room has been accepted, so a failed entry leaves the lobby's music playing.
    Audio* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        audio->stopBackgroundMusic(true);
        log("bgm playing");
    }
    Model::ThemePacket* entry = themeEntry(theme);
    char file[64];
    // The number is padded to two digits: bgmId 7 gives sounds/bonus_bg_07.mp3, and a missing
    // theme entry gives 00.
    std::snprintf(file, sizeof file, "sounds/bonus_bg_%02d.mp3", entry ? entry->bgmId : 0);
    if (Files::getInstance()->isFileExist(Files::getInstance()->fullPathForFilename(file)))
        audio->playBackgroundMusic(file, true);
    else
        log("bgm file not exist at theme %d: %s", theme, file);
}

void LobbyScene::menuActionSocial(Button* sender) { bottomBar->menuActionSocial(sender); }
void LobbyScene::menuActionConnectFacebook(Button* sender) { bottomBar->menuActionConnectFacebook(sender); }
void LobbyScene::menuActionEarnCoin(Button* sender) { bottomBar->menuActionEarnCoin(sender); }
void LobbyScene::menuActionEarnCoin_gift(Button* sender) { bottomBar->menuActionEarnCoin_gift(sender); }
void LobbyScene::menuActionCollectBonus(Button* sender) { bottomBar->menuActionCollectBonus(sender); }
void LobbyScene::onResponse_CollectBonus(Model::ResponseData* response) {
    bottomBar->onResponse_CollectBonus(response);
}
void LobbyScene::updateBonusTime(float elapsed) {
    // Unlike the handlers above, this one accepts a missing bar and then does nothing.
    if (bottomBar) bottomBar->updateBonusTime(elapsed);
}
// Called on the class, so it needs no bar object.
void LobbyScene::changePicture(Ref* finished) { BottomBar::changePicture(finished); }
