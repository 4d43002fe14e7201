// The typed wrappers of the Java activity's calls, and the few answers given without Java.
#include "WqLib.h"

#include "JavaBridge.h"
#include "base/Director.h"

#include <utility>

WqLib::IntAnswer WqLib::makeIntAnswer(int start) { return std::make_shared<std::atomic<int>>(start); }

void WqLib::endApplication() { java_endApplication(); }

bool WqLib::isFBSessionOpened() { return java_isFBSessionOpened(); }

void WqLib::FBLogin(JavaCallback callback, bool allowUI) { java_FBLogin(callback, allowUI); }

void WqLib::FBLogout(JavaCallback callback) { java_FBLogout(callback); }

void WqLib::FBRequestDialog(std::string message, std::string friendIds, JavaCallback callback) {
    java_FBRequestDialog(message, friendIds, callback);
}

void WqLib::FBPublishFeed(std::string link, std::string picture, std::string title, std::string caption,
                          std::string description) {
    java_FBPublishFeed(link, picture, title, caption, description);
}

std::string WqLib::getFacebookToken() { return java_getFacebookToken(); }

std::string WqLib::getDeviceID() { return java_getDeviceID(); }

std::string WqLib::getOSVersion() { return java_getOSVersion(); }

std::string WqLib::getDeviceModel() { return java_getDeviceModel(); }

std::string WqLib::getDeviceLanguage() { return java_getDeviceLanguage(); }

std::string WqLib::getBundleID() { return java_getBundleID(); }

std::string WqLib::getAppVersion() { return java_getAppVersion(); }

void WqLib::isNetworkReachable(int* answer) { java_isNetworkReachable(answer); }

void WqLib::preloadMultiSound(std::vector<std::string> paths, IntAnswer answer) {
    java_preloadMultiSound(paths, answer);
}

bool WqLib::runApplication(std::string name) { return java_runApplication(name); }

bool WqLib::openURL(std::string url, bool forceUpdate) {
    java_openURL(url, forceUpdate);
    return true;
}

void WqLib::showAlert(std::string title, std::string message, std::string firstText, JavaCallback first,
                      std::string secondText, JavaCallback second) {
    java_showAlert(title, message, firstText, first, secondText, second);
}

void WqLib::addLocalNotification(std::string text, float delaySeconds) {
    java_addLocalNotification(text, delaySeconds);
}

void WqLib::cancelAllLocalNotifications() { java_cancelAllLocalNotifications(); }

void WqLib::registGCMNotification(bool on) { java_registGCMNotification(on); }

std::string WqLib::getRemoteNotificationToken() { return java_getGCMToken(); }

bool WqLib::isTablet() { return java_isTablet(); }

void WqLib::testMethod(JavaStringCallback callback) { java_testMethod(callback); }

void WqLib::startTimer() { java_startTimer(); }

double WqLib::stopTimer() { return java_stopTimer(); }

void WqLib::purchase(std::string productId, int userId, JavaStringCallback callback) {
    if (java_purchase(productId, userId, callback)) return;
    // No store on this Java side: answer as a failed purchase would, so a waiting shop goes on.
    if (callback)
        engine::Director::getInstance()->runOnMainThread([callback = std::move(callback)] { callback("error"); });
}

std::string WqLib::getPlatform() { return "google"; }

std::string WqLib::getReviewURL() {
    const std::string platform = getPlatform();
    if (platform == "ios") return "itms-apps://itunes.apple.com/app/quendiro";
    if (platform == "amazon") return "amzn://apps/android?p=com.brenmoorinteractive.quendiro";
    return "market://details?id=com.brenmoorinteractive.quendiro";
}

void WqLib::setIdleTimerDisabled(bool /*disabled*/) {}

void WqLib::restorePurchase(int /*userId*/, JavaStringCallback /*callback*/) {}
