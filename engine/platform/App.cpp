/*
 * Holds the process-wide app pointer, platform, language and quit hook. The first three are
 * atomics, readable from any thread without a lock, while the hook is a std::function and needs a
 * mutex.
 */
#include "platform/App.h"

#include "platform/Settings.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

#if defined(__ANDROID__)
constexpr Platform kDefaultPlatform = Platform::OS_ANDROID;
#else
constexpr Platform kDefaultPlatform = Platform::OS_OTHER;
#endif

std::atomic<App*> g_instance{nullptr};
std::atomic<Platform> g_platform{kDefaultPlatform};
std::atomic<int> g_language{LANGUAGE_ENGLISH};

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}

std::function<void(int)>& quitHook() {
    static std::function<void(int)> hook;
    return hook;
}

void defaultQuit(int code) {
    Settings::getInstance()->flush();
    std::fflush(nullptr);
    // _Exit flushes no streams and runs no atexit handlers, so the settings and stdio must be
    // flushed before it.
    std::_Exit(code);
}

} // namespace

App::App() { g_instance.store(this); }

App::~App() {
    App* self = this;
    // Clears the pointer only if it still names this object, so destroying an older App leaves a
    // newer one registered.
    g_instance.compare_exchange_strong(self, nullptr);
}

App* App::getInstance() { return g_instance.load(); }

Platform App::getTargetPlatform() { return g_platform.load(); }
void App::setTargetPlatform(Platform platform) { g_platform.store(platform); }

LanguageType App::getCurrentLanguage() { return static_cast<LanguageType>(g_language.load()); }
void App::setCurrentLanguage(LanguageType language) { g_language.store(language); }

void App::quit(int code) {
    std::function<void(int)> hook;
    {
        // The hook is copied under the lock and called outside it, so a hook may itself call
        // setQuitHook without deadlock.
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = quitHook();
    }
    if (hook) hook(code);
    else defaultQuit(code);
}

void App::setQuitHook(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    quitHook() = std::move(hook);
}

void App::resetPlatform() {
    g_platform.store(kDefaultPlatform);
    g_language.store(LANGUAGE_ENGLISH);
    setQuitHook(nullptr);
}

} // namespace engine
