/*
 * Turns the platform's launch, background and foreground calls into the start, pause and catch-up
 * of the game. Launch restores the saved sound switches, preloads pictures and effects, fills
 * GameLinks and then runs the loading scene, so the links are in place before a screen follows
 * one. Going to the background starts a WqLib timer, and coming back stops it. The seconds away
 * then choose between a restart at the loading screen and a small correction of the bonus time and
 * of a running bingo round. The music and sound switches in StaticVars decide what is paused and
 * resumed.
 */
#include "AppDelegate.h"

#include "BingoGameScene.h"
#include "CardSelectScene.h"
#include "CollectionDetailScene.h"
#include "CollectionScene.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "LeaderboardLayer.h"
#include "LoadingScene.h"
#include "LobbyScene.h"
#include "MainScene.h"
#include "SettingLayer.h"
#include "ShopLayer.h"
#include "SlotGameScene.h"
#include "SocialLayer.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Audio.h"
#include "platform/Settings.h"
#include "render/GLView.h"

#include <cmath>

using namespace engine;

namespace {

// Volumes for a channel that is switched on; one that is switched off gets volume 0 at launch.
const float kMusicVolume = 0.5f;
const float kEffectsVolume = 1.0f;
// Seconds. They also bound the catch-up of a bingo round: at 5 seconds a ball, 300 gives at most
// 60 missed balls and 600 at most 120.
const double kReloadAndroid = 300;
const double kReloadOther = 600;
const float kReloadFade = 0.5f;
const int kBallPeriod = 5;        // seconds of absence per missed ball
const float kCatchUpStep = 0.5f;  // seconds between catch-up calls

} // namespace

// The size 19 is fixed in the header as well. One more entry here does not compile until both
// change, and one less leaves a null pointer that preloadSounds would pass on.
const char* const AppDelegate::kPreloadedSounds[19] = {
    "sounds/big_win.mp3",       "sounds/buy_success.mp3", "sounds/increase.mp3",    "sounds/decrease.mp3",
    "sounds/spin_button.mp3",   "sounds/bonus.mp3",       "sounds/scatter.mp3",     "sounds/win.mp3",
    "sounds/levelup.mp3",       "sounds/bonus_coin.mp3",  "sounds/click.mp3",       "sounds/spin_stop.mp3",
    "sounds/reel_spin.mp3",     "sounds/wheel_spin.mp3",  "sounds/bonus_success.mp3", "sounds/bonus_fail.mp3",
    "sounds/cardopen.mp3",      "sounds/jackpot_win.mp3", "sounds/rewards.mp3",
};

AppDelegate* AppDelegate::platformStart() {
    log("AppDelegate: native start");
    return new AppDelegate();
}

// The values go to GLView as well as back to the caller, so both see the same 32-bit colour,
// 24-bit depth and 8-bit stencil setup.
GLContextAttrs AppDelegate::glContextAttributes() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    GLView::setGLContextAttrs(attrs);
    return attrs;
}

bool AppDelegate::onLaunch() {
    StaticVars::initRewardData();

    Director* director = Director::getInstance();
    // A view that the director already has is kept; one is created just when there is none.
    if (!director->getOpenGLView()) director->setOpenGLView(GLView::create("Quendiro"));
    director->setAnimationInterval(1.0 / 60);

    Settings* settings = Settings::getInstance();
    int playCount = settings->getIntegerForKey("playcount");
    // The first run writes its defaults here, before the switches are read below; otherwise those
    // reads would find no stored values.
    if (playCount == 0) {
        initUserDefault();
    } else {
        settings->setIntegerForKey("playcount", playCount + 1);
        settings->flush();
    }

    Audio* audio = Audio::getInstance();
    StaticVars::s_isMusicOn = settings->getBoolForKey("isMusicOn");
    audio->setBackgroundMusicVolume(StaticVars::s_isMusicOn ? kMusicVolume : 0);
    StaticVars::s_isSoundOn = settings->getBoolForKey("isSoundOn");
    audio->setEffectsVolume(StaticVars::s_isSoundOn ? kEffectsVolume : 0);
    StaticVars::s_isNotificationOn = settings->getBoolForKey("isNotificationOn");

    preloadImages();
    preloadSounds();

    setLinks();
    // Comes last, since it puts the first scene on screen; later screen changes go through
    // replaceScene.
    director->runWithScene(LoadingScene::scene());
    return true;
}

void AppDelegate::setLinks() {
    GameLinks& links = GameLinks::get();
    // Every restart (network error, Facebook login or logout) goes back through a new loading screen.
    links.loadingScene = [] { return LoadingScene::scene(); };
    // The way home, a hotel's lobby and the settings popup; the shop, the bingo rooms, the
    // collections and the social popup come with their screens. A hotel number outside the list
    // (a theme that names no hotel) leads back to the street.
    links.mainScene = [] { return MainScene::scene(); };
    // Hotel numbers start at 1, so the size of the list is itself valid: with 8 hotels, 8 opens a
    // lobby, while 0 and 9 lead to the main scene.
    links.lobbyScene = [](int hotel) -> Scene* {
        if (hotel < 1 || static_cast<std::size_t>(hotel) > StaticVars::s_hotelPacket.size()) return MainScene::scene();
        return LobbyScene::scene(hotel);
    };
    links.settingLayer = []() -> Node* { return SettingLayer::create(); };
    links.shopLayer = [](int tab) -> Node* { return ShopLayer::create(static_cast<kShopTab>(tab)); };
    links.slotScene = [](int theme, int columns) { return SlotGameScene::scene(theme, columns); };
    links.cardSelectScene = [](int hotel, int theme) { return CardSelectScene::scene(hotel, theme); };
    links.collectionScene = [] { return CollectionScene::scene(); };
    links.collectionDetailScene = [](int from, int hotel, int theme) { return CollectionDetailScene::scene(from, hotel, theme); };
    links.socialLayer = [](int tab) -> Node* { return SocialLayer::create(static_cast<kSocialTab>(tab)); };
    links.leaderboardLayer = [](int theme) -> Node* { return LeaderboardLayer::create(theme); };
}

void AppDelegate::initUserDefault() {
    Settings* settings = Settings::getInstance();
    Audio* audio = Audio::getInstance();
    // Makes the next launch take the other branch of onLaunch, which raises 1 to 2 and leaves the
    // settings below as the player set them.
    settings->setIntegerForKey("playcount", 1);
    settings->setBoolForKey("isMusicOn", true);
    audio->setBackgroundMusicVolume(kMusicVolume);
    settings->setBoolForKey("isSoundOn", true);
    audio->setEffectsVolume(kEffectsVolume);
    settings->setBoolForKey("isNotificationOn", true);
    settings->setBoolForKey("didTutorial", false);
    settings->flush();
}

void AppDelegate::preloadImages() {
    // The flag applies to PVR pictures as they are loaded, so it is set before the first sprite
    // sheet.
    TextureCache::setPVRImagesHavePremultipliedAlpha(true);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("numbers.plist");
}

void AppDelegate::preloadSounds() {
    Audio* audio = Audio::getInstance();
    for (const char* file : kPreloadedSounds) audio->preloadEffect(file);
}

void AppDelegate::onBackground() {
    Director::getInstance()->stopAnimation();
    Audio* audio = Audio::getInstance();
    if (StaticVars::s_isMusicOn) audio->pauseBackgroundMusic();
    if (StaticVars::s_isSoundOn) audio->pauseAllEffects();
    // Paired with stopTimer in onForeground, which turns the time between the two into the seconds
    // away.
    WqLib::startTimer();
}

double AppDelegate::reloadLimitSeconds() {
    return getTargetPlatform() == Platform::OS_ANDROID ? kReloadAndroid : kReloadOther;
}

void AppDelegate::onForeground() {
    Director* director = Director::getInstance();
    director->startAnimation();
    Audio* audio = Audio::getInstance();
    if (StaticVars::s_isMusicOn) audio->resumeBackgroundMusic();
    if (StaticVars::s_isSoundOn) audio->resumeAllEffects();

    // The timer runs on a monotonic clock; a broken or missing answer still never counts negative.
    double away = WqLib::stopTimer();
    // Written as !(away > 0) because NaN fails every comparison and would slip through away <= 0;
    // isfinite then catches infinity.
    if (!(away > 0) || !std::isfinite(away)) away = 0;
    log("dt: %f", away);

    // Exactly at the limit the game still goes on. Past it the return skips the corrections below,
    // as the restart replaces the running scene.
    if (away > reloadLimitSeconds()) {
        if (Scene* loading = LoadingScene::scene())
            director->replaceScene(TransitionFade::create(kReloadFade, loading, Color3B::BLACK));
        return;
    }

    Model::UserPacket* user = StaticVars::s_userPacket;
    if (!user) return;
    user->bonusDate -= static_cast<float>(away);

    Scene* running = director->getRunningScene();
    if (!running || running->getChildrenCount() <= 1) return;
    // The tag is set in BingoGameScene::init. The cast gives null when the tagged child is missing
    // or of another type, and then there is no round to catch up.
    if (auto* round = dynamic_cast<BingoGameScene*>(running->getChildByTag(TAG_BINGO_GAME_SCENE)))
        catchUpBingo(round, away);
}

// Replays the missed balls at ten times the normal pace. After 23.7 seconds away there are 4
// balls, called at 0, 0.5, 1.0 and 1.5 seconds; at 2.0 seconds the indicator goes, the buttons
// return and the card timers are moved by 23 seconds.
void AppDelegate::catchUpBingo(BingoGameScene* round, double secondsAway) {
    // Below the reload limit, so both counts are small.
    int balls = static_cast<int>(secondsAway / kBallPeriod);
    int seconds = static_cast<int>(secondsAway);

    round->startIndicator();
    round->enableButtons(false);
    // The actions run on the round itself, so nothing here outlives it.
    round->runAction(Sequence::create(DelayTime::create(balls * kCatchUpStep), CallFunc::create([round, seconds] {
                                          round->stopIndicator();
                                          round->enableButtons(true);
                                          round->adjustTimer(seconds);
                                      })));
    for (int i = 0; i < balls; ++i) {
        // Checked while the calls are being queued; callNumber checks again when each one runs,
        // since the round may finish in between.
        if (!round->_isFinished)
            round->runAction(Sequence::create(DelayTime::create(i * kCatchUpStep),
                                              CallFunc::create([round] { round->callNumber(0); })));
        log("callnumber");
    }
}
