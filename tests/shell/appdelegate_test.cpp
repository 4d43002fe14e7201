// The application object: launch (first-run settings, volumes, preload order, the loading screen
// first), background and foreground (reload after a long absence, the timed-bonus countdown, the
// bingo round's catch-up). No Java side: the background timer is measured on the fake clock.
#include "AppDelegate.h"
#include "CollectionDetailScene.h"
#include "CollectionScene.h"
#include "BingoGameScene.h"
#include "CardObject.h"
#include "Button.h"
#include "CommonLayer.h"
#include "CardSelectScene.h"
#include "GameLinks.h"
#include "GameTest.h"
#include "HttpUtil.h"
#include "LeaderboardLayer.h"
#include "LoadingScene.h"
#include "MainScene.h"
#include "NodeLookup.h"
#include "SettingLayer.h"
#include "SocialLayer.h"
#include "ShopLayer.h"
#include "StaticVars.h"

#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "base/Director.h"
#include "base/RefPtr.h"
#include "media/SpriteFrameCache.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "render/GLView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each test gets a fresh `app`, but the player, the settings, the clock and the director are
// reached through statics and singletons, so a test sets the ones it depends on before it launches
// or goes away.
class AppDelegateTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Nothing listens there: the loading screen's requests fail at once.
        HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
        // Comes before any test body, because launches write keys such as "playcount" and
        // later-launch tests store their own switches first.
        Settings::getInstance()->setInMemory(true);
    }
    // Takes over the caller's reference: the old player is released and the new one is stored
    // without a retain, so the object `player()` makes with `new` can be passed straight in.
    // Passing the player already stored would release it first.
    static void setPlayer(Model::UserPacket* user) {
        if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
        StaticVars::s_userPacket = user;
    }
    static Model::UserPacket* player(float bonusDate) {
        auto* user = new Model::UserPacket();
        user->userId = 7;
        user->bonusDate = bonusDate;
        return user;
    }
    // A running screen of its own (not a loading screen), so that a reload shows as a change.
    Scene* runPlainScreen() {
        Scene* scene = Scene::create();
        scene->addChild(CommonLayer::create());
        return runScene(scene);
    }
    // The clock moves between the two calls, so `seconds` is the whole absence the app can
    // measure. No frame runs here; a test that expects a scene change or a called ball has to step
    // the frames itself.
    void away(double seconds) {
        app.onBackground();
        Clock::advance(seconds);
        app.onForeground();
    }

    AppDelegate app;
};

// ---- Launch

TEST_F(AppDelegateTest, FirstLaunchWritesTheFirstRunSettingsAndOpensTheLoadingScreen) {
    Director* director = Director::getInstance();
    // Removes any view set up before, so the one found after the launch, with its name, must come
    // from `onLaunch`.
    director->setOpenGLView(nullptr);
    GLContextAttrs attrs = app.glContextAttributes();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    ASSERT_TRUE(app.onLaunch());

    Settings* settings = Settings::getInstance();
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 1);
    EXPECT_TRUE(settings->getBoolForKey("isMusicOn"));
    EXPECT_TRUE(settings->getBoolForKey("isSoundOn"));
    EXPECT_TRUE(settings->getBoolForKey("isNotificationOn"));
    EXPECT_TRUE(settings->hasKey("didTutorial"));
    // The default is true on purpose: a missing key would read as true, so false proves that the
    // launch stored it. The switches above are read with the plain default instead.
    EXPECT_FALSE(settings->getBoolForKey("didTutorial", true));
    EXPECT_GE(settings->flushCount(), 1u);
    EXPECT_TRUE(StaticVars::s_isMusicOn && StaticVars::s_isSoundOn && StaticVars::s_isNotificationOn);

    Audio* audio = Audio::getInstance();
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    std::vector<std::string> expected(std::begin(AppDelegate::kPreloadedSounds), std::end(AppDelegate::kPreloadedSounds));
    // Compares the whole sequence, so a sound that is missing, repeated or out of place fails. The
    // two checks after it pin the ends of the list itself, which this comparison cannot do because
    // both sides follow `kPreloadedSounds`.
    EXPECT_EQ(audio->preloadOrder(), expected);
    EXPECT_EQ(expected.front(), "sounds/big_win.mp3");
    EXPECT_EQ(expected.back(), "sounds/rewards.mp3");

    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("numbers.plist"));
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getName(), "Quendiro");
    EXPECT_NEAR(director->getAnimationInterval(), 1.0 / 60, 1e-9);

    // The loading screen is the first scene, without a transition.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frames.step();
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->isTransitioning());
    EXPECT_NE(dynamic_cast<LoadingScene*>(director->getRunningScene()->getChildByTag(1001)), nullptr);
}

// The launch links the screens that exist; the ones still to come stay empty, so their buttons do
// nothing rather than open a stand-in.
template <class T>
bool holdsOne(Node* root) {
    // A null root counts as a failure rather than a crash, and two screens of the type fail just
    // as none does.
    return root && testsupport::all<T>(root).size() == 1;
}

TEST_F(AppDelegateTest, LaunchLinksTheScreensThatExist) {
    ASSERT_TRUE(app.onLaunch());
    const GameLinks& links = GameLinks::get();
    // Checked with ASSERT because the links are called right below, and calling an empty one would
    // break the run instead of failing the test.
    ASSERT_TRUE(links.loadingScene && links.mainScene && links.lobbyScene && links.settingLayer && links.slotScene);
    EXPECT_TRUE(holdsOne<LoadingScene>(links.loadingScene()));
    EXPECT_TRUE(holdsOne<MainScene>(links.mainScene()));
    EXPECT_TRUE(holdsOne<MainScene>(links.lobbyScene(2))) << "a hotel outside the list: the street";
    EXPECT_NE(dynamic_cast<SettingLayer*>(links.settingLayer()), nullptr);
    // `onLaunch` alone loads no themes, so this link is set but returns null; the check above
    // covers that it is set.
    EXPECT_EQ(links.slotScene(1, 5), nullptr) << "no themes before the login";
    EXPECT_TRUE(holdsOne<CardSelectScene>(links.cardSelectScene(1, 3)));
    ASSERT_TRUE(links.collectionScene && links.collectionDetailScene);
    EXPECT_TRUE(holdsOne<CollectionScene>(links.collectionScene()));
    EXPECT_TRUE(holdsOne<CollectionDetailScene>(links.collectionDetailScene(TAG_LOBBY_SCENE, 1, 0)));
    ASSERT_TRUE(links.socialLayer && links.leaderboardLayer);
    engine::RefPtr<engine::Node> social(links.socialLayer(3003));
    EXPECT_NE(dynamic_cast<SocialLayer*>(social.get()), nullptr);
    engine::RefPtr<engine::Node> board(links.leaderboardLayer(1));
    EXPECT_NE(dynamic_cast<LeaderboardLayer*>(board.get()), nullptr);
    EXPECT_NE(dynamic_cast<ShopLayer*>(links.shopLayer(SHOP_TAB_KEYS)), nullptr);
    // The negation covers the whole "or" chain: one of the four links being set is enough to fail.
    EXPECT_FALSE(links.showAlert || links.endApplication || links.isFBSessionOpened || links.FBPublishFeed)
        << "the Java calls go to the activity";
}

// One stored pair of switches with the volumes it must lead to: music plays at 0.5 and effects at
// 1.0 when on, and either is 0 when off.
struct LaterLaunch {
    const char* name;
    bool music, sound;
    float musicVolume, effectsVolume;
};

// Uses `WithParamInterface` rather than `TestWithParam`, since the fixture already brings in
// gtest's `Test` and a second copy of that base would be ambiguous.
class AppDelegateLaterLaunch : public AppDelegateTest, public ::testing::WithParamInterface<LaterLaunch> {};

TEST_P(AppDelegateLaterLaunch, CountsTheRunAndTakesTheVolumesFromTheStoredSwitches) {
    const LaterLaunch& c = GetParam();
    Settings* settings = Settings::getInstance();
    // A stored count above zero is what sets this run apart from a first launch; 4 must become 5.
    settings->setIntegerForKey("playcount", 4);
    settings->setBoolForKey("isMusicOn", c.music);
    settings->setBoolForKey("isSoundOn", c.sound);
    // Stored as off, the opposite of the first-run value, so a launch that applied the first-run
    // settings again would show up here.
    settings->setBoolForKey("isNotificationOn", false);

    ASSERT_TRUE(app.onLaunch());
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 5);
    EXPECT_EQ(settings->getBoolForKey("isMusicOn"), c.music);  // switches are not rewritten
    EXPECT_EQ(StaticVars::s_isMusicOn, c.music);
    EXPECT_EQ(StaticVars::s_isSoundOn, c.sound);
    EXPECT_FALSE(StaticVars::s_isNotificationOn);
    EXPECT_FLOAT_EQ(Audio::getInstance()->getBackgroundMusicVolume(), c.musicVolume);
    EXPECT_FLOAT_EQ(Audio::getInstance()->getEffectsVolume(), c.effectsVolume);
}

// Turning one switch off must leave the other volume alone: with music off the effects stay at
// 1.0, with sound off the music stays at 0.5.
INSTANTIATE_TEST_SUITE_P(Switches, AppDelegateLaterLaunch,
                         ::testing::Values(LaterLaunch{"musicOff", false, true, 0.0f, 1.0f},
                                           LaterLaunch{"soundOff", true, false, 0.5f, 0.0f},
                                           LaterLaunch{"bothOff", false, false, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<LaterLaunch>& info) { return std::string(info.param.name); });

// ---- Background and foreground

TEST_F(AppDelegateTest, BackgroundPausesWhatItsSwitchesAllowAndStopsTheFrames) {
    StaticVars::s_isMusicOn = false;
    StaticVars::s_isSoundOn = true;
    // Music is started although its switch is off, so that the unpaused state after `onBackground`
    // shows the switch being respected and not merely that nothing was playing.
    Audio::getInstance()->playBackgroundMusic("sounds/click.mp3", true);
    app.onBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(Audio::getInstance()->isBackgroundMusicPaused());
    EXPECT_TRUE(Audio::getInstance()->areEffectsPaused());
    app.onForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(Audio::getInstance()->areEffectsPaused());
}

// The platform is part of the case because the limit depends on it; `reload` says which of the two
// outcomes the test checks.
struct Absence {
    const char* name;
    Platform platform;
    double seconds;
    bool reload;
};

class AppDelegateReload : public AppDelegateTest, public ::testing::WithParamInterface<Absence> {};

TEST_P(AppDelegateReload, ALongAbsenceFadesBackToANewLoadingScreen) {
    const Absence& c = GetParam();
    App::setTargetPlatform(c.platform);
    setPlayer(player(1000));
    runPlainScreen();

    away(c.seconds);
    // A frame of zero length lets a queued scene change take effect while the fade is still at its
    // start, so the transition can be inspected as the running scene.
    frames.stepBy(0);
    Director* director = Director::getInstance();
    if (!c.reload) {
        EXPECT_FALSE(director->isTransitioning());
        // Below the limit the countdown is charged for the absence: 1000 less 300 leaves 700.
        EXPECT_NEAR(StaticVars::s_userPacket->bonusDate, 1000 - c.seconds, 1e-3);
        return;
    }
    // During the change the running scene is the transition itself; the new loading screen has to
    // be looked up in the scene it fades in.
    auto* fade = dynamic_cast<TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_NE(dynamic_cast<LoadingScene*>(fade->getInScene()->getChildByTag(1001)), nullptr);
    // The countdown is left to the new login.
    EXPECT_FLOAT_EQ(StaticVars::s_userPacket->bonusDate, 1000);
}

// On Android exactly 300 seconds still resumes and 300.5 reloads, so the comparison there is
// strict. The other platform resumes at 599 and reloads at 600.5.
INSTANTIATE_TEST_SUITE_P(Limits, AppDelegateReload,
                         ::testing::Values(Absence{"android300", Platform::OS_ANDROID, 300, false},
                                           Absence{"android300_5", Platform::OS_ANDROID, 300.5, true},
                                           Absence{"other599", Platform::OS_OTHER, 599, false},
                                           Absence{"other600_5", Platform::OS_OTHER, 600.5, true}),
                         [](const ::testing::TestParamInfo<Absence>& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, TheBonusCountdownGoesDownByTheTimeAwayWithoutALowerBound) {
    setPlayer(player(100));
    runPlainScreen();
    away(130);
    EXPECT_NEAR(StaticVars::s_userPacket->bonusDate, -30, 1e-3);
}

TEST_F(AppDelegateTest, AClockThatGoesBackNeverCountsAsNegativeTimeAway) {
    setPlayer(player(100));
    runPlainScreen();
    // Going from 500000 to 400000 ms gives minus 100 seconds; subtracted as it is, that would
    // raise the countdown from 100 to 200.
    Clock::setMonotonicMs(500000);
    app.onBackground();
    Clock::setMonotonicMs(400000);
    app.onForeground();
    EXPECT_FLOAT_EQ(StaticVars::s_userPacket->bonusDate, 100);
}

TEST_F(AppDelegateTest, WithoutAPlayerOnlyTheResumeAndTheReloadTestRun) {
    runPlainScreen();
    // 100 seconds is below both platforms' limits, so no reload is due, and the return must get by
    // without a player whose countdown it could lower.
    away(100);
    frames.stepBy(0);
    EXPECT_FALSE(Director::getInstance()->isTransitioning());
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

// ---- The bingo round's catch-up

struct CatchUp {
    // `balls` counts one for each full five seconds away: 12 gives 2 and 4.9 gives none. A
    // finished round gets none however long the absence. `countdownDrop` is in whole seconds, so
    // 4.9 becomes 4.
    const char* name;
    double away;
    bool finished;
    int balls;               // called by the catch-up
    int framesUntilButtons;  // frames after the foreground until the buttons are on again
    int countdownDrop;
};

class AppDelegateCatchUp : public AppDelegateTest, public ::testing::WithParamInterface<CatchUp> {};

TEST_P(AppDelegateCatchUp, ARunningRoundCallsTheMissedBallsAndGetsItsButtonsBack) {
    const CatchUp& c = GetParam();
    setPlayer(player(500));
    Scene* scene = BingoGameScene::scene(1, 1, 2, 0);
    ASSERT_NE(scene, nullptr);
    auto* round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(1004));
    ASSERT_NE(round, nullptr);
    std::vector<Button*> buttons;
    // The test adds its own buttons, to the node tree and to `_buttons`, because the round is
    // expected to switch off and on what that list holds.
    for (int i = 0; i < 3; ++i) {
        Button* button = Button::create("ui/v.png", [](Button*) {}, Button::SCALE_DOWN);
        ASSERT_NE(button, nullptr);
        round->rootNode->addChild(button);
        round->_buttons.push_back(button);
    }
    // Each card keeps its own freeze count.
    ASSERT_EQ(round->_cards.size(), 2u);
    // Different starting values show that both cards are lowered separately, and the zero shows
    // whether the count stops there.
    round->_cards[0]->freezeSeconds = 20;
    round->_cards[1]->freezeSeconds = 0;
    round->_isFinished = c.finished;
    runScene(scene);

    away(c.away);
    // The bonus countdown keeps the fraction that the freeze counts drop: 4.9 seconds away leaves
    // 495.1 here, but takes only 4 from a card.
    EXPECT_NEAR(StaticVars::s_userPacket->bonusDate, 500 - c.away, 1e-3);
    // Read before a frame has run, so the block on input must be in place as soon as
    // `onForeground` returns, even for a finished round or one with no missed ball.
    EXPECT_TRUE(round->indicatorShown);
    for (Button* b : round->_buttons) EXPECT_FALSE(b->getEnable());

    int frame = 0;
    std::vector<int> ballsAt;  // balls called after each frame
    int buttonsBackAt = -1;
    // Runs ten frames past the expected return of the buttons, so a ball called too many or too
    // late still shows in the final count.
    while (frame < c.framesUntilButtons + 10) {
        frames.step();
        ++frame;
        ballsAt.push_back(static_cast<int>(round->_calledNumbers.size()));
        // Keeps the first frame at which the buttons are back; the test on a negative value stops
        // later frames from overwriting it.
        if (buttonsBackAt < 0 && round->_buttons.front()->getEnable()) buttonsBackAt = frame;
    }
    EXPECT_EQ(static_cast<int>(round->_calledNumbers.size()), c.balls);
    if (c.balls > 0) {
        // With two balls due, exactly one may have come by this point; calling both in the first
        // frame fails here although the final count would match.
        EXPECT_EQ(ballsAt.front(), 1) << "the first missed ball comes at the next frame";
    }
    // One frame of tolerance either way. If the buttons never came back the value is still -1,
    // which is outside even the shortest case's range of 0 to 2.
    EXPECT_NEAR(buttonsBackAt, c.framesUntilButtons, 1);
    for (Button* b : round->_buttons) EXPECT_TRUE(b->getEnable());
    EXPECT_FALSE(round->indicatorShown);
    EXPECT_EQ(round->_cards[0]->freezeSeconds, 20 - c.countdownDrop);
    // Starts from zero and must go below it: -12 after twelve seconds, while the first card goes
    // from 20 to 8.
    EXPECT_EQ(round->_cards[1]->freezeSeconds, -c.countdownDrop);
}

// The finished case has the same absence as the first, so the two differ only in the balls: the
// wait for the buttons and the freeze counts' drop do not depend on the round still running.
INSTANTIATE_TEST_SUITE_P(Absences, AppDelegateCatchUp,
                         ::testing::Values(CatchUp{"twelve", 12, false, 2, 60, 12},
                                           CatchUp{"underFive", 4.9, false, 0, 1, 4},
                                           CatchUp{"finished", 12, true, 0, 60, 12}),
                         [](const ::testing::TestParamInfo<CatchUp>& info) { return std::string(info.param.name); });

} // namespace
