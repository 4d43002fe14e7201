// The settings popup against the stand-in activity: the switches, the reminders, Facebook login
// and logout with the restart, and what the popup does to touches and the back key.
#include "ShellFixture.h"

#include "Button.h"
#include "GameLinks.h"
#include "SettingLayer.h"

#include "2d/Label.h"
#include "base/Log.h"
#include "input/KeyCode.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using shell::ActivityControl;
using shell::ActivityScreenTest;
using shell::all;
using shell::endsWith;
using shell::textureOf;

namespace {

// The index in this array is the value that the reminder cases name as their expected text, so the
// order matters.
const std::string kBonusTexts[3] = {
    "\u272A Now \u25B6BONUS\u25C0 COINS & CHIPS available to collect!",
    "\u272A Collect FREE COINS & CHIPS!\u266B Today will be your best lucky day!\u266B",
    "\u272A Come back & Play Quendiro:) Free bonus coins now available!",
};
const std::string kWheel = "\u272A Wow! Time to spin BIG WHEEL and get Daily Bonus!|259200.0";
const std::string kFreeBonus = "\u272A Collect your FREE BONUS now!!|604800.0";

// Positions in the list that open() collects from the popup. They follow the order in which the
// lookup finds the buttons, so a button added or moved in the popup means changing these numbers
// too.
enum ButtonIndex { CLOSE = 0, FACEBOOK = 1, MUSIC = 2, SOUND = 3, NOTIFICATION = 4 };

class SettingsPopup : public ActivityScreenTest {
protected:
    // Puts a player into the game state. Call it before open(), as the popup shows the user code;
    // the bonus countdown is what the first reminder's delay is worked out from.
    void setCountdown(float seconds) {
        auto* user = new Model::UserPacket();
        user->bonusDate = seconds;
        user->userCode = "QD-1234";
        StaticVars::s_userPacket = user;
    }

    // The popup over a running screen, popped in.
    SettingLayer* open() {
        // The popup is added to the running screen, so the screen has to exist first.
        startScreen();
        popup = SettingLayer::create();
        EXPECT_NE(popup, nullptr);
        screen->addChild(popup, 1000);
        // Half a second lets the popup finish its opening before the tests touch it.
        frames.advance(0.5);
        // The buttons are looked up once and kept as plain pointers. After CLOSE they belong to a
        // popup that has gone, so no further press may follow without collecting them again.
        buttons = all<Button>(popup);
        EXPECT_EQ(buttons.size(), 5u);
        return popup;
    }
    void press(ButtonIndex which) {
        // at() throws when the popup has fewer buttons than expected, where plain indexing would
        // read outside the list. The frame after the tap lets its effects take place.
        touches.tapNode(buttons.at(which));
        frames.step();
    }

    SettingLayer* popup = nullptr;
    std::vector<Button*> buttons;
};

// ---- Music and sound switches

struct VolumeSwitchCase {
    const char* name;
    ButtonIndex button;
    // Points at the global flag itself, so the test reads the value as it stands after the press
    // and not a copy from when the cases were built.
    bool* flag;
    const char* key;
    float onVolume;
    // Chooses which of the two volumes in the audio engine is read back.
    bool music;
};

class VolumeSwitches : public SettingsPopup, public ::testing::WithParamInterface<VolumeSwitchCase> {};

TEST_P(VolumeSwitches, OffThenOnSetsVolumeStoreAndPicture) {
    const VolumeSwitchCase& c = GetParam();
    open();
    Audio* audio = Audio::getInstance();
    Settings* settings = Settings::getInstance();
    auto volume = [&] { return c.music ? audio->getBackgroundMusicVolume() : audio->getEffectsVolume(); };
    EXPECT_TRUE(endsWith(textureOf(buttons[c.button]), "ui/setting/btn_setting_on.png"));

    // The count is taken before the press and only has to grow, so the test does not depend on how
    // many flushes one change causes.
    unsigned flushes = settings->flushCount();
    press(c.button);
    EXPECT_FALSE(*c.flag);
    EXPECT_FLOAT_EQ(volume(), 0.0f);
    EXPECT_TRUE(settings->hasKey(c.key));
    // The default is the opposite of the expected value, so a key that was not stored cannot pass
    // by accident. The switch back on below uses false for the same reason.
    EXPECT_FALSE(settings->getBoolForKey(c.key, true));
    EXPECT_GT(settings->flushCount(), flushes) << "each change is flushed at once";
    EXPECT_TRUE(endsWith(textureOf(buttons[c.button]), "ui/setting/btn_setting_off.png"));

    flushes = settings->flushCount();
    press(c.button);
    EXPECT_TRUE(*c.flag);
    EXPECT_FLOAT_EQ(volume(), c.onVolume);
    EXPECT_TRUE(settings->getBoolForKey(c.key, false));
    EXPECT_GT(settings->flushCount(), flushes);
    EXPECT_TRUE(endsWith(textureOf(buttons[c.button]), "ui/setting/btn_setting_on.png"));
}

INSTANTIATE_TEST_SUITE_P(Switches, VolumeSwitches,
                         ::testing::Values(VolumeSwitchCase{"music", MUSIC, &StaticVars::s_isMusicOn, "isMusicOn",
                                                            0.5f, true},
                                           VolumeSwitchCase{"sound", SOUND, &StaticVars::s_isSoundOn, "isSoundOn",
                                                            1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPopup, SwitchesShowTheirStoredStateWhenOpened) {
    // The flags are set before the popup is built, since the pictures are chosen from them. Sound
    // is left alone and must still show as on.
    StaticVars::s_isMusicOn = false;
    StaticVars::s_isNotificationOn = false;
    open();
    EXPECT_TRUE(endsWith(textureOf(buttons[MUSIC]), "btn_setting_off.png"));
    EXPECT_TRUE(endsWith(textureOf(buttons[SOUND]), "btn_setting_on.png"));
    EXPECT_TRUE(endsWith(textureOf(buttons[NOTIFICATION]), "btn_setting_off.png"));
}

// ---- Notifications and reminders

TEST_F(SettingsPopup, NotificationsOffUnregistersAndCancelsEveryReminder) {
    setCountdown(120);
    open();
    // Fills the list with three reminders first, so that finding it empty later proves they were
    // cancelled.
    rescheduleLocalNotifications(); // as the main screen does when it opens
    settle();
    ASSERT_EQ(ActivityControl::getList("notifications").size(), 3u);

    press(NOTIFICATION);
    settle();
    EXPECT_FALSE(StaticVars::s_isNotificationOn);
    EXPECT_FALSE(ActivityControl::getBool("gcmRegistered"));
    EXPECT_TRUE(ActivityControl::getList("notifications").empty());
    std::vector<std::string> calls = ActivityControl::calls();
    // Guards the index below: with fewer than two calls the unsigned subtraction would wrap around
    // to a huge number.
    ASSERT_GE(calls.size(), 2u);
    // Only the last two calls count, because the scheduling before the press has left its own
    // calls in the log. Unregistering comes first, then the cancelling.
    EXPECT_EQ(calls[calls.size() - 2], "registGcmNotification|false");
    EXPECT_EQ(calls.back(), "cancelAllLocalNotifications");
    EXPECT_FALSE(Settings::getInstance()->getBoolForKey("isNotificationOn", true));
    EXPECT_TRUE(endsWith(textureOf(buttons[NOTIFICATION]), "btn_setting_off.png"));
}

struct CountdownCase {
    const char* name;
    float countdown;
    const char* delay;
};

class NotificationsOn : public SettingsPopup, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(NotificationsOn, RegistersAndSchedulesThreeRemindersNeverEarlierThanNow) {
    // Starts from off, so that the single press switches notifications on.
    StaticVars::s_isNotificationOn = false;
    setCountdown(GetParam().countdown);
    open();
    // 3 is a multiple of three, which selects the first text without a second draw.
    Random::script({3}); // the first of the three bonus texts
    press(NOTIFICATION);
    settle();

    EXPECT_TRUE(StaticVars::s_isNotificationOn);
    EXPECT_TRUE(ActivityControl::getBool("gcmRegistered"));
    EXPECT_TRUE(Settings::getInstance()->getBoolForKey("isNotificationOn", false));
    std::vector<std::string> expected = {kBonusTexts[0] + "|" + GetParam().delay, kWheel, kFreeBonus};
    EXPECT_EQ(ActivityControl::getList("notifications"), expected);
    // The shorter name picks out the registration call and leaves out the scheduling calls.
    // Exactly one may be made, with true.
    std::vector<std::string> order = callsNamed("regist");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "registGcmNotification|true");
}

// A countdown that has run out gives a delay of zero and not a negative one. Not-a-number is a
// case of its own because every ordering comparison with it is false, so a plain test for "less
// than zero" would let it through.
INSTANTIATE_TEST_SUITE_P(
    Countdowns, NotificationsOn,
    ::testing::Values(CountdownCase{"zero", 0.0f, "0.0"}, CountdownCase{"oneHour", 3600.0f, "3600.0"},
                      CountdownCase{"negative", -45.0f, "0.0"},
                      CountdownCase{"notANumber", std::numeric_limits<float>::quiet_NaN(), "0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReminderTextCase {
    const char* name;
    // A first draw divisible by three picks text 0 and ends there. Otherwise the second draw
    // decides: odd gives text 1 and even gives text 2. So 301 then 7 gives 1, and 302 then 8 gives
    // 2.
    std::vector<uint32_t> draws;
    int text;
};

// Needs no popup, as the reminders are scheduled by a free function that is called directly.
class ReminderTexts : public ActivityScreenTest, public ::testing::WithParamInterface<ReminderTextCase> {};

TEST_P(ReminderTexts, DrawsPickOneOfThreeTexts) {
    Random::script(GetParam().draws);
    rescheduleLocalNotifications();
    settle();
    std::vector<std::string> notes = ActivityControl::getList("notifications");
    ASSERT_EQ(notes.size(), 3u);
    // No player: the bonus is due now.
    EXPECT_EQ(notes[0], kBonusTexts[GetParam().text] + "|0.0");
    // Old reminders are cancelled before the new ones are added; otherwise each call would put
    // three more on top of those already waiting.
    EXPECT_EQ(ActivityControl::calls().front(), "cancelAllLocalNotifications");
}

INSTANTIATE_TEST_SUITE_P(Draws, ReminderTexts,
                         ::testing::Values(ReminderTextCase{"multipleOfThree", {300}, 0},
                                           ReminderTextCase{"thenOdd", {301, 7}, 1},
                                           ReminderTextCase{"thenEven", {302, 8}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Facebook

struct FacebookCase {
    const char* name;
    bool sessionOpen;
    const char* picture;
    const char* call;
};

class FacebookButton : public SettingsPopup, public ::testing::WithParamInterface<FacebookCase> {};

TEST_P(FacebookButton, ShowsTheSessionAndRestartsAtTheLoadingScreenWhenJavaAnswers) {
    // Must be set before the popup opens, because the login or logout picture depends on it.
    ActivityControl::setBool("fbSessionOpened", GetParam().sessionOpen);
    ActivityControl::setInt("handBackMode", ActivityControl::Run);
    int restarts = 0;
    // Replaces the loading screen with an empty scene and counts how often it is asked for. The
    // counter is a local captured by reference, so the function must not be called after the test
    // has returned.
    GameLinks::get().loadingScene = [&restarts] {
        ++restarts;
        return Scene::create();
    };
    open();
    EXPECT_TRUE(endsWith(textureOf(buttons[FACEBOOK]), GetParam().picture));

    press(FACEBOOK);
    settle();
    EXPECT_EQ(callsNamed("FB"), std::vector<std::string>{GetParam().call});
    // The restart is counted only after two more frames, and it must have happened exactly once.
    frames.step(2);
    EXPECT_EQ(restarts, 1);
}

INSTANTIATE_TEST_SUITE_P(Session, FacebookButton,
                         ::testing::Values(FacebookCase{"closed", false, "ui/setting/btn_login.png", "FBLogin|true"},
                                           FacebookCase{"open", true, "ui/setting/btn_logout.png", "FBLogout"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPopup, RestartStillComesWhenThePopupClosedBeforeJavaAnswered) {
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    int restarts = 0;
    GameLinks::get().loadingScene = [&restarts] {
        ++restarts;
        return Scene::create();
    };
    open();
    press(FACEBOOK);
    settle();
    // The popup goes away while its request is still open, so the answer must not rely on the
    // popup or its buttons.
    press(CLOSE);
    EXPECT_TRUE(all<SettingLayer>(screen).empty()) << "the popup closed and went";
    std::vector<long long> held = ActivityControl::takeHeldHandles();
    ASSERT_EQ(held.size(), 1u);
    ActivityControl::callNatives({{"execute", held[0]}});
    settle();
    frames.step(2);
    EXPECT_EQ(restarts, 1);
}

// ---- Touches and the back key

TEST_F(SettingsPopup, TouchesStopAtThePopupUntilItCloses) {
    startScreen();
    int pressed = 0;
    // A button on the screen itself, which lies underneath once the popup has been added at z
    // 1000.
    Button* below = Button::create("ui/btn_b.png", [&pressed](Button*) { ++pressed; }, Button::NO_EFFECT);
    ASSERT_NE(below, nullptr);
    below->setPosition(100, 100);
    screen->rootNode->addChild(below);
    frames.step();

    popup = SettingLayer::create();
    screen->addChild(popup, 1000);
    frames.advance(0.5);
    buttons = all<Button>(popup);
    touches.tapNode(below);
    frames.step();
    EXPECT_EQ(pressed, 0) << "a touch on the popup reached the screen below";

    press(CLOSE);
    EXPECT_TRUE(all<SettingLayer>(screen).empty()) << "the popup closed and went";
    // The same tap now arrives. This shows that the first one was stopped by the popup and had not
    // simply missed the button.
    touches.tapNode(below);
    frames.step();
    EXPECT_EQ(pressed, 1);
}

TEST_F(SettingsPopup, BackKeyStillReachesTheScreenBelowOnce) {
    open();
    touches.key(KeyCode::KEY_BACK);
    settle();
    // Comparing the whole list checks two things at once: the open popup does not swallow the key,
    // and the question is asked only once.
    EXPECT_EQ(callsNamed("showAlert"),
              std::vector<std::string>{"showAlert|Do you want to exit the game?||OK|Cancel"});
}

TEST_F(SettingsPopup, ShowsSupportIdAndAppVersion) {
    // Called here for the user code it sets; the countdown itself plays no part.
    setCountdown(0);
    ActivityControl::setString("appVersion", "2.4.1");
    open();
    std::vector<std::string> texts;
    for (Label* label : all<Label>(popup)) texts.push_back(label->getString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "QD-1234"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "v 2.4.1"), texts.end());
}

} // namespace
