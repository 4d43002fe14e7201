#pragma once
// The calls into the app's Java activity that WqLib's typed wrappers (WqLib_Java.cpp) make. WqLib
// knows nothing of JNI: the game's Java bridge installs this table once, when the library loads.
// A call left null answers as a missing Java method does: nothing, "" or false, no integer answer
// written, and the callables handed over never run (they are freed when the wrapper returns).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct WqJavaCalls {
    using Callback = std::function<void()>;
    using StringCallback = std::function<void(const std::string&)>;
    using IntAnswer = std::shared_ptr<std::atomic<int>>;

    void (*endApplication)();
    bool (*isFBSessionOpened)();
    void (*FBLogin)(const Callback& callback, bool allowUI);
    void (*FBLogout)(const Callback& callback);
    void (*FBRequestDialog)(const std::string& message, const std::string& friendIds, const Callback& callback);
    void (*FBPublishFeed)(const std::string& link, const std::string& picture, const std::string& title,
                          const std::string& caption, const std::string& description);
    std::string (*getFacebookToken)();
    std::string (*getDeviceID)();
    std::string (*getOSVersion)();
    std::string (*getDeviceModel)();
    std::string (*getDeviceLanguage)();
    std::string (*getBundleID)();
    std::string (*getAppVersion)();
    std::string (*getGCMToken)();
    bool (*runApplication)(const std::string& name);
    bool (*isTablet)();
    void (*startTimer)();
    double (*stopTimer)();
    void (*addLocalNotification)(const std::string& text, float delaySeconds);
    void (*cancelAllLocalNotifications)();
    void (*openURL)(const std::string& url, bool forceUpdate);
    void (*testMethod)(const StringCallback& callback);
    // False when the store call is missing.
    bool (*purchase)(const std::string& productId, int userId, const StringCallback& callback);
    void (*showAlert)(const std::string& title, const std::string& message, const std::string& firstText,
                      const Callback& first, const std::string& secondText, const Callback& second);
    void (*preloadMultiSound)(const std::vector<std::string>& paths, const IntAnswer& answer);
    void (*isNetworkReachable)(int* answer);
    void (*registGCMNotification)(bool on);

    // Replaces the installed table. Called while the library loads, before the main thread runs.
    static void install(const WqJavaCalls& calls);
    // The installed table; every call is null until install.
    static const WqJavaCalls& installed();
};
