#pragma once
#include "render/GLView.h"

#include <functional>

namespace engine {

enum class Platform { OS_ANDROID, OS_OTHER };

// Language numbers (fixed; localized plists are named by them, "0.plist" is English).
enum LanguageType : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_CHINESE,
    LANGUAGE_FRENCH,
    LANGUAGE_ITALIAN,
    LANGUAGE_GERMAN,
    LANGUAGE_SPANISH,
    LANGUAGE_DUTCH,
    LANGUAGE_RUSSIAN,
    LANGUAGE_KOREAN,
    LANGUAGE_JAPANESE,
    LANGUAGE_HUNGARIAN,
    LANGUAGE_PORTUGUESE,
    LANGUAGE_ARABIC,
};

// The application base. The game's delegate derives from it; the host (or a test) calls the hooks.
// The most recently constructed instance is the process-wide one.
class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* getInstance();

    virtual GLContextAttrs glContextAttributes() { return GLContextAttrs(); }
    virtual bool onLaunch() { return true; }
    virtual void onBackground() {}
    virtual void onForeground() {}

    static Platform getTargetPlatform();
    static void setTargetPlatform(Platform platform);
    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);

    // Ends the process through the quit hook. The default hook flushes the settings and exits
    // without running static destructors (HTTP workers may still be live).
    static void quit(int code);
    // nullptr restores the default hook.
    static void setQuitHook(std::function<void(int)> hook);

    // Tests: platform, language and quit hook back to their defaults.
    static void resetPlatform();
};

} // namespace engine
