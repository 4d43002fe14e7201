// The typed wrappers of the Java activity's calls, and the few answers given without Java. Each
// goes through the table the game's Java bridge installed (WqJavaCalls); a call not installed
// answers as a missing Java method.
#include "WqLib.h"

#include "WqJavaCalls.h"
#include "base/Director.h"

#include <utility>

namespace {
// Each wrapper asks for the table anew and keeps no copy of it, so the entries are looked up at
// the time of the call.
const WqJavaCalls& java() { return WqJavaCalls::installed(); }

// Shared by the text getters: takes the table entry itself, not its result, so that the null test
// comes before the call.
std::string textFrom(std::string (*get)()) { return get ? get() : std::string(); }
} // namespace

// The start value must differ from what the poller takes as finished; the default 0 reads as not
// loaded yet, because Java reports completion with a non-zero value.
WqLib::IntAnswer WqLib::makeIntAnswer(int start) { return std::make_shared<std::atomic<int>>(start); }

void WqLib::endApplication() {
    if (java().endApplication) java().endApplication();
}

// The && stops at a missing entry, so the answer is false without a call through it.
bool WqLib::isFBSessionOpened() { return java().isFBSessionOpened && java().isFBSessionOpened(); }

void WqLib::FBLogin(JavaCallback callback, bool allowUI) {
    // When the entry is missing the callback is simply dropped, so a screen that waits for it
    // needs another way to go on.
    if (java().FBLogin) java().FBLogin(callback, allowUI);
}

void WqLib::FBLogout(JavaCallback callback) {
    if (java().FBLogout) java().FBLogout(callback);
}

void WqLib::FBRequestDialog(std::string message, std::string friendIds, JavaCallback callback) {
    if (java().FBRequestDialog) java().FBRequestDialog(message, friendIds, callback);
}

void WqLib::FBPublishFeed(std::string link, std::string picture, std::string title, std::string caption,
                          std::string description) {
    if (java().FBPublishFeed) java().FBPublishFeed(link, picture, title, caption, description);
}

std::string WqLib::getFacebookToken() { return textFrom(java().getFacebookToken); }

std::string WqLib::getDeviceID() { return textFrom(java().getDeviceID); }

std::string WqLib::getOSVersion() { return textFrom(java().getOSVersion); }

std::string WqLib::getDeviceModel() { return textFrom(java().getDeviceModel); }

std::string WqLib::getDeviceLanguage() { return textFrom(java().getDeviceLanguage); }

std::string WqLib::getBundleID() { return textFrom(java().getBundleID); }

std::string WqLib::getAppVersion() { return textFrom(java().getAppVersion); }

void WqLib::isNetworkReachable(int* answer) {
    // The pointer is handed on as it is: it must point to a live int, set beforehand to something
    // other than 1 if a missing method is to count as unreachable.
    if (java().isNetworkReachable) java().isNetworkReachable(answer);
}

void WqLib::preloadMultiSound(std::vector<std::string> paths, IntAnswer answer) {
    // With no entry the answer stays at its start value, so a poll without a time limit would not
    // end.
    if (java().preloadMultiSound) java().preloadMultiSound(paths, answer);
}

bool WqLib::runApplication(std::string name) { return java().runApplication && java().runApplication(name); }

bool WqLib::openURL(std::string url, bool forceUpdate) {
    if (java().openURL) java().openURL(url, forceUpdate);
    // The result tells nothing about whether the address was opened; callers cannot detect a
    // failure from it.
    return true;
}

void WqLib::showAlert(std::string title, std::string message, std::string firstText, JavaCallback first,
                      std::string secondText, JavaCallback second) {
    // Both callables go along in one call, each after its button text; keep that pairing when
    // changing the argument order.
    if (java().showAlert) java().showAlert(title, message, firstText, first, secondText, second);
}

void WqLib::addLocalNotification(std::string text, float delaySeconds) {
    if (java().addLocalNotification) java().addLocalNotification(text, delaySeconds);
}

void WqLib::cancelAllLocalNotifications() {
    if (java().cancelAllLocalNotifications) java().cancelAllLocalNotifications();
}

void WqLib::registGCMNotification(bool on) {
    if (java().registGCMNotification) java().registGCMNotification(on);
}

// The table entry has a different name from this method, so a search for the method name alone
// does not lead to the bridge side.
std::string WqLib::getRemoteNotificationToken() { return textFrom(java().getGCMToken); }

bool WqLib::isTablet() { return java().isTablet && java().isTablet(); }

void WqLib::testMethod(JavaStringCallback callback) {
    if (java().testMethod) java().testMethod(callback);
}

void WqLib::startTimer() {
    if (java().startTimer) java().startTimer();
}

// 0.0 also stands for a missing timer, so it cannot be told apart from no time having passed.
double WqLib::stopTimer() { return java().stopTimer ? java().stopTimer() : 0.0; }

void WqLib::purchase(std::string productId, int userId, JavaStringCallback callback) {
    // A false result counts the same as a missing entry. The callback is passed without std::move
    // because the fallback below still needs it. An entry that returns false must not run the
    // callback later, or the shop would get two answers; one that returns true takes over the duty
    // to answer.
    if (java().purchase && java().purchase(productId, userId, callback)) return;
    // No store on this Java side: answer as a failed purchase would, so a waiting shop goes on.
    if (callback)
        engine::Director::getInstance()->runOnMainThread([callback = std::move(callback)] { callback("error"); });
}

std::string WqLib::getPlatform() { return "google"; }

std::string WqLib::getReviewURL() {
    // The link follows getPlatform, so the two cannot disagree: "google" fails both tests and
    // gives the market link.
    const std::string platform = getPlatform();
    if (platform == "ios") return "itms-apps://itunes.apple.com/app/quendiro";
    if (platform == "amazon") return "amzn://apps/android?p=com.brenmoorinteractive.quendiro";
    return "market://details?id=com.brenmoorinteractive.quendiro";
}

void WqLib::setIdleTimerDisabled(bool /*disabled*/) {}

// Unlike purchase, no "error" is sent in place of an answer, so nothing may wait for this
// callable.
void WqLib::restorePurchase(int /*userId*/, JavaStringCallback /*callback*/) {}
