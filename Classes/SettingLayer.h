#pragma once
// The settings popup: music, sound and notification switches, Facebook login or logout (which
// restarts the game through the loading screen), the support ID, a support hint and the app's
// version. It takes every touch on the window while it is up and leaves the back key alone.
#include "PopupBase.h"

class Button;

// Cancels every local notification, then schedules the three reminders: the timed bonus (one of
// three texts, after the player's countdown, never a negative delay), the daily wheel (3 days)
// and the free bonus (7 days). Without `bonusReminder` the timed bonus reminder is left out (a
// bonus that is due now needs none).
void rescheduleLocalNotifications(bool bonusReminder = true);

class SettingLayer : public PopupBase {
public:
    static SettingLayer* create();
    bool init() override;

    void menuActionClose(Button* sender);
    void menuActionLogin(Button* sender);
    void menuActionMusic(Button* sender);
    void menuActionSound(Button* sender);
    void menuActionNotification(Button* sender);

protected:
    SettingLayer() = default;
    friend struct game::Construct;
};
