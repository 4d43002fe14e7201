/*
 * Each switch handler flips a global flag in StaticVars, then brings the button picture, the audio
 * volume or notification service and the stored key in line with it. init picks the opening
 * pictures from the same flags, so the popup agrees with the running game and not with a second
 * copy of the state. The background picture carries the buttons and labels, placed in its own
 * coordinates. rescheduleLocalNotifications uses nothing of the class and works without an open
 * popup.
 */
#include "SettingLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#ifndef WQ_SUPPORT_EMAIL
// Where players send their support requests.
#define WQ_SUPPORT_EMAIL "support@quendiro.com"
#endif

using namespace engine;

namespace {

const char* const kSwitchOn = "ui/setting/btn_setting_on.png";
const char* const kSwitchOff = "ui/setting/btn_setting_off.png";

// Levels restored when a switch goes on. Off sets volume 0 and leaves the playback itself alone.
const float kMusicVolume = 0.5f;
const float kEffectsVolume = 1.0f;

const char* const kBonusTexts[3] = {
    "\u272A Now \u25B6BONUS\u25C0 COINS & CHIPS available to collect!",
    "\u272A Collect FREE COINS & CHIPS!\u266B Today will be your best lucky day!\u266B",
    "\u272A Come back & Play Quendiro:) Free bonus coins now available!",
};
const char* const kWheelText = "\u272A Wow! Time to spin BIG WHEEL and get Daily Bonus!";
const char* const kFreeBonusText = "\u272A Collect your FREE BONUS now!!";
// Counted in seconds: 3 * 86400 = 259200 and 7 * 86400 = 604800. The player's bonusDate goes to
// the same parameter, so it has to be in seconds as well.
const float kWheelDelay = 259200.0f;     // 3 days
const float kFreeBonusDelay = 604800.0f; // 7 days

void storeSwitch(const char* key, bool on) {
    Settings* settings = Settings::getInstance();
    settings->setBoolForKey(key, on);
    settings->flush();
}

void showSwitch(Button* button, bool on) {
    if (button) button->setTexture(on ? kSwitchOn : kSwitchOff);
}

// Null when the picture is missing. init ignores the result, so a missing picture costs that one
// button and the rest of the popup is still built.
Button* addButton(Node* parent, const char* file, const Button::Callback& callback, Button::Type type, float x,
                  float y) {
    Button* button = Button::create(file, callback, type);
    if (!button) {
        log("SettingLayer: missing button picture %s", file);
        return nullptr;
    }
    button->setPosition(x, y);
    parent->addChild(button, 2);
    return button;
}

Label* addLabel(Node* parent, const std::string& text, float size, const Color4B& colour, const Vec2& anchor,
                const Vec2& position) {
    Label* label = Label::createWithTTF(text, kTextFont, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

} // namespace

void rescheduleLocalNotifications(bool bonusReminder) {
    // Cancelling first keeps repeated calls from piling up duplicates. The notification switch is
    // not read here, so the caller has to decide whether reminders are wanted.
    WqLib::cancelAllLocalNotifications();

    const char* text;
    // Two draws give each text about a third: 1/3 for the first, then half of the remaining 2/3
    // for each of the others.
    if (Random::arc4random() % 3 == 0)
        text = kBonusTexts[0];
    else
        text = (Random::arc4random() % 2 == 1) ? kBonusTexts[1] : kBonusTexts[2];

    // The countdown comes from the server: a negative or broken value means the bonus is ready now.
    float delay = StaticVars::s_userPacket ? StaticVars::s_userPacket->bonusDate : 0.0f;
    // The isfinite test is needed for NaN, which compares false with 0 and would slip past delay <
    // 0.
    if (!std::isfinite(delay) || delay < 0) delay = 0;

    if (bonusReminder) WqLib::addLocalNotification(text, delay);
    WqLib::addLocalNotification(kWheelText, kWheelDelay);
    WqLib::addLocalNotification(kFreeBonusText, kFreeBonusDelay);
}

SettingLayer* SettingLayer::create() { return game::create<SettingLayer>(); }

bool SettingLayer::init() {
    if (!CommonLayer::init()) return false;
    setOpacity(126);

    Sprite* background = Sprite::create("ui/setting/setting_back.png");
    if (!background) {
        log("SettingLayer: missing background picture");
        return true;
    }
    background->setPosition(480, 290);
    rootNode->addChild(background, 1);

    addButton(background, "ui/btn_close.png", [this](Button* b) { menuActionClose(b); }, Button::JELLY, 534, 463);
    // The picture is chosen once. Login and logout both lead to the loading scene, so nothing here
    // swaps it in place.
    addButton(background, WqLib::isFBSessionOpened() ? "ui/setting/btn_logout.png" : "ui/setting/btn_login.png",
              [this](Button* b) { menuActionLogin(b); }, Button::JELLY, 423.5f, 388);
    addButton(background, StaticVars::s_isMusicOn ? kSwitchOn : kSwitchOff, [this](Button* b) { menuActionMusic(b); },
              Button::TINT, 423.5f, 327);
    addButton(background, StaticVars::s_isSoundOn ? kSwitchOn : kSwitchOff, [this](Button* b) { menuActionSound(b); },
              Button::TINT, 423.5f, 263);
    addButton(background, StaticVars::s_isNotificationOn ? kSwitchOn : kSwitchOff,
              [this](Button* b) { menuActionNotification(b); }, Button::TINT, 423.5f, 199);

    const Color4B white(255, 255, 255, 255);
    std::string userCode = StaticVars::s_userPacket ? StaticVars::s_userPacket->userCode : std::string();
    addLabel(background, userCode, 35, white, Vec2(0, 0.5f), Vec2(310, 137));

    char hint[256];
    // snprintf cuts the text at 255 characters, so a longer address defined by the build shortens
    // the hint and cannot overrun the buffer.
    std::snprintf(hint, sizeof hint, "For any support, please send us your request with your Support ID to %s.",
                  WQ_SUPPORT_EMAIL);
    if (Label* label = addLabel(background, hint, 25, white, Vec2(0, 0.5f), Vec2(30, 75))) label->setWidth(550);

    // Anchored at its right end, so a longer version string grows to the left and stays 30 from
    // the edge.
    addLabel(background, "v " + WqLib::getAppVersion(), 20, Color4B(192, 192, 192, 255), Vec2(1, 0),
             Vec2(background->getContentSize().width - 30, 25));

    popIn(background);
    return true;
}

void SettingLayer::menuActionClose(Button*) { close(); }

// The session is asked again at the tap, so the action follows the current state even if it has
// changed since init picked the picture.
void SettingLayer::menuActionLogin(Button*) {
    // The restart reads nothing of this popup, which may be gone when Java answers.
    if (WqLib::isFBSessionOpened())
        WqLib::FBLogout([] { CommonLayer::goLoadingScene(); });
    else
        WqLib::FBLogin([] { CommonLayer::goLoadingScene(); }, true);
}

void SettingLayer::menuActionMusic(Button* sender) {
    bool on = !StaticVars::s_isMusicOn;
    StaticVars::s_isMusicOn = on;
    showSwitch(sender, on);
    Audio::getInstance()->setBackgroundMusicVolume(on ? kMusicVolume : 0.0f);
    storeSwitch("isMusicOn", on);
}

void SettingLayer::menuActionSound(Button* sender) {
    bool on = !StaticVars::s_isSoundOn;
    StaticVars::s_isSoundOn = on;
    showSwitch(sender, on);
    Audio::getInstance()->setEffectsVolume(on ? kEffectsVolume : 0.0f);
    storeSwitch("isSoundOn", on);
}

void SettingLayer::menuActionNotification(Button* sender) {
    bool on = !StaticVars::s_isNotificationOn;
    StaticVars::s_isNotificationOn = on;
    showSwitch(sender, on);
    // On registers first and then schedules all three reminders through the default argument. Off
    // must also cancel, since reminders already scheduled would otherwise still appear.
    if (on) {
        WqLib::registGCMNotification(true);
        rescheduleLocalNotifications();
    } else {
        WqLib::registGCMNotification(false);
        WqLib::cancelAllLocalNotifications();
    }
    storeSwitch("isNotificationOn", on);
}
