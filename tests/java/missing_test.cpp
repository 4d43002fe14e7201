// An older Java side: the reduced stand-in activity lacks every static method but getDeviceID.
// Each call answers its default; no callable ever runs, except the purchase's "error".
#include "JavaTest.h"

#include "WqLib.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using javatest::ActivityControl;
using javatest::Fate;

namespace {

// Only the jar differs from the full fixture. The native library is the same, so the wrappers meet
// lookups that fail while the class itself is found.
class MissingMethods : public javatest::ActivityTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_REDUCED_JAR, GAME_LIBRARY_PATH}; }
};

TEST_F(MissingMethods, ThePresentMethodStillAnswers) {
    // The class is found; only the methods are missing.
    ActivityControl::setString("deviceId", "device-42");
    EXPECT_EQ(WqLib::getDeviceID(), "device-42");
}

TEST_F(MissingMethods, StringsAreEmptyAndBooleansFalse) {
    const std::function<std::string()> strings[] = {WqLib::getFacebookToken, WqLib::getOSVersion,
                                                    WqLib::getDeviceModel,   WqLib::getDeviceLanguage,
                                                    WqLib::getBundleID,      WqLib::getAppVersion,
                                                    WqLib::getRemoteNotificationToken};
    for (const auto& call : strings) EXPECT_EQ(call(), "");
    ActivityControl::setBool("fbSessionOpened", true);
    ActivityControl::setBool("tablet", true);
    ActivityControl::setBool("runApplicationResult", true);
    EXPECT_FALSE(WqLib::isFBSessionOpened());
    EXPECT_FALSE(WqLib::isTablet());
    EXPECT_FALSE(WqLib::runApplication("fb://profile"));
    EXPECT_TRUE(ActivityControl::calls().empty());
}

TEST_F(MissingMethods, AnEmptyAppVersionCountsAsZero) {
    EXPECT_TRUE(WqLib::isNewestVersion("0.0.1"));
    EXPECT_FALSE(WqLib::isNewestVersion("0.0.0"));
}

// With no Java method to receive a handle, nobody would ever give it back, so each wrapper has to
// free its callable itself.
TEST_F(MissingMethods, CallbacksNeverRunAndTheirCopiesAreFreedAtOnce) {
    std::vector<std::shared_ptr<Fate>> fates;
    for (int i = 0; i < 6; ++i) fates.push_back(std::make_shared<Fate>());
    WqLib::FBLogin(javatest::probe(fates[0]), true);
    WqLib::FBLogout(javatest::probe(fates[1]));
    WqLib::FBRequestDialog("Come play", "101,", javatest::probe(fates[2]));
    WqLib::showAlert("Exit", "Do you want to exit the game?", "OK", javatest::probe(fates[3]), "Cancel",
                     javatest::probe(fates[4]));
    WqLib::testMethod(javatest::stringProbe(fates[5]));
    // Checked with neither settle() nor a frame in between, so the callables must be gone by the
    // time the wrappers return.
    for (const auto& fate : fates) {
        EXPECT_TRUE(fate->destroyed);
        EXPECT_TRUE(fate->destroyedOnMain);
    }
    frames.step(3);
    for (const auto& fate : fates) EXPECT_EQ(fate->runs, 0);
}

// The failure is known during the call but still delivered from the next frame, so a caller never
// has its callback run inside purchase(). The later frames check that it comes only once.
TEST_F(MissingMethods, PurchaseAnswersErrorAtTheNextFrame) {
    auto fate = std::make_shared<Fate>();
    WqLib::purchase("com.brenmoorinteractive.quendiro1001", 77, javatest::stringProbe(fate));
    EXPECT_EQ(fate->runs, 0) << "answered inside the call";
    frames.step();
    EXPECT_EQ(fate->runs, 1);
    EXPECT_EQ(fate->text, "error");
    EXPECT_TRUE(fate->ranOnMain);
    frames.step(2);
    EXPECT_EQ(fate->runs, 1);
}

// Nothing writes to either integer, so -1 and 0 stay as they were set.
TEST_F(MissingMethods, IntegerAnswersKeepTheirStartValues) {
    int reachable = -1;
    WqLib::isNetworkReachable(&reachable);
    EXPECT_EQ(reachable, -1);
    std::weak_ptr<std::atomic<int>> watch;
    {
        WqLib::IntAnswer loaded = WqLib::makeIntAnswer(0);
        watch = loaded;
        WqLib::preloadMultiSound({"sounds/a.mp3"}, loaded);
        frames.step(3);
        EXPECT_EQ(loaded->load(), 0);
    }
    // No answer can come to release the slot, so the bridge must not hold on to it after the
    // failed call.
    EXPECT_TRUE(watch.expired()) << "a slot nobody will answer is still kept";
}

// Without the Java method openURL still returns true, so its result does not tell whether a link
// was opened. The timer measures on the native clock and needs no Java answer.
TEST_F(MissingMethods, VoidCallsDoNothingButTheTimerStillMeasures) {
    WqLib::FBPublishFeed("http://link", "http://pic.png", "t", "c", "d");
    WqLib::addLocalNotification("Your bonus is ready", 60.0f);
    WqLib::cancelAllLocalNotifications();
    EXPECT_TRUE(WqLib::openURL("http://x", false));
    WqLib::registGCMNotification(true);
    WqLib::endApplication();
    WqLib::startTimer();
    engine::Clock::advance(42.5);
    EXPECT_DOUBLE_EQ(WqLib::stopTimer(), 42.5);
    EXPECT_TRUE(ActivityControl::calls().empty());
    EXPECT_FALSE(ActivityControl::getBool("endRequested"));
}

} // namespace
