#pragma once
// The application object: the game's entry from the platform. The engine asks it for the GL
// context, calls it once at launch and each time the app goes to the background and comes back.
#include "platform/App.h"

class BingoGameScene;

class AppDelegate : public engine::App {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // The platform's native start: writes a log line and creates the one application object of
    // the process (the caller keeps it for the life of the process).
    static AppDelegate* platformStart();

    engine::GLContextAttrs glContextAttributes() override;
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

    // Fills GameLinks with the screens that exist, once at launch.
    static void setLinks();
    // First-run settings, written when "playcount" is 0.
    void initUserDefault();
    void preloadImages();
    void preloadSounds();

    // The seconds away after which the game starts again at the loading screen.
    static double reloadLimitSeconds();
    // The 19 effects preloaded at launch, in order.
    static const char* const kPreloadedSounds[19];

private:
    // A running bingo round calls the balls it missed while the app was away.
    static void catchUpBingo(BingoGameScene* round, double secondsAway);
};
