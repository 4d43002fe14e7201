// WqLib's Java wrappers reach Java only through the call table the game's bridge installs when
// the library loads: with a call missing from the table the wrapper answers as for a missing Java
// method, and an installed call gets the wrapper's arguments and gives its answer.
#include "WqJavaCalls.h"
#include "WqLib.h"

#include "EngineTest.h"

#include "base/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the bridge's table back after each test.
class JavaCallTable : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = WqJavaCalls::installed();
    }
    void TearDown() override {
        WqJavaCalls::install(saved);
        EngineTest::TearDown();
    }
    WqJavaCalls saved{};
};

TEST_F(JavaCallTable, TheGameBridgeInstalledItselfAtLoad) {
    // This program links the game as the app loads it, and calls nothing of the bridge itself.
    const WqJavaCalls& calls = WqJavaCalls::installed();
    EXPECT_NE(calls.getDeviceID, nullptr);
    EXPECT_NE(calls.showAlert, nullptr);
    EXPECT_NE(calls.purchase, nullptr);
    EXPECT_NE(calls.registGCMNotification, nullptr);
}

TEST_F(JavaCallTable, WithNothingInstalledEveryWrapperAnswersAsForAMissingMethod) {
    WqJavaCalls none{};
    WqJavaCalls::install(none);

    const std::function<std::string()> strings[] = {WqLib::getFacebookToken, WqLib::getDeviceID,
                                                    WqLib::getOSVersion,     WqLib::getDeviceModel,
                                                    WqLib::getDeviceLanguage, WqLib::getBundleID,
                                                    WqLib::getAppVersion,    WqLib::getRemoteNotificationToken};
    for (const auto& call : strings) EXPECT_EQ(call(), "");
    EXPECT_FALSE(WqLib::isFBSessionOpened());
    EXPECT_FALSE(WqLib::isTablet());
    EXPECT_FALSE(WqLib::runApplication("fb://profile"));
    EXPECT_TRUE(WqLib::openURL("http://x", false));
    WqLib::startTimer();
    EXPECT_EQ(WqLib::stopTimer(), 0.0);

    int reachable = 7;
    WqLib::isNetworkReachable(&reachable);
    EXPECT_EQ(reachable, 7);
    WqLib::IntAnswer loaded = WqLib::makeIntAnswer();
    WqLib::preloadMultiSound({"a.mp3"}, loaded);
    EXPECT_EQ(loaded->load(), 0);

    // Callables never run; their captures are gone once the wrapper has returned.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int runs = 0;
    std::function<void()> counted = [token, &runs] { ++runs; };
    std::function<void(const std::string&)> countedText = [token, &runs](const std::string&) { ++runs; };
    token.reset();
    WqLib::FBLogin(counted, true);
    WqLib::FBLogout(counted);
    WqLib::FBRequestDialog("Come play", "101,", counted);
    WqLib::showAlert("Exit", "Do you want to exit the game?", "OK", counted, "Cancel", counted);
    WqLib::testMethod(countedText);
    counted = nullptr;
    countedText = nullptr;
    frames.step(3);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(watch.expired());

    // The purchase still answers once, in a later frame, as a failed purchase.
    std::vector<std::string> answers;
    WqLib::purchase("coin_1", 7, [&answers](const std::string& answer) { answers.push_back(answer); });
    EXPECT_TRUE(answers.empty());
    frames.step();
    EXPECT_EQ(answers, (std::vector<std::string>{"error"}));
}

// What the fake calls below were given.
std::vector<std::string> g_seen;

TEST_F(JavaCallTable, AnInstalledCallGetsTheArgumentsAndGivesItsAnswer) {
    g_seen.clear();
    WqJavaCalls calls{};
    calls.getDeviceID = [] { return std::string("device-9"); };
    calls.isTablet = [] { return true; };
    calls.openURL = [](const std::string& url, bool force) { g_seen.push_back(url + (force ? "|force" : "|plain")); };
    calls.isNetworkReachable = [](int* answer) { *answer = 1; };
    calls.stopTimer = [] { return 42.5; };
    calls.purchase = [](const std::string& product, int user, const WqJavaCalls::StringCallback& answer) {
        g_seen.push_back(product + "|" + std::to_string(user));
        answer("{\"ok\":1}");
        return true;
    };
    WqJavaCalls::install(calls);

    EXPECT_EQ(WqLib::getDeviceID(), "device-9");
    EXPECT_EQ(WqLib::getOSVersion(), ""); // not installed
    EXPECT_TRUE(WqLib::isTablet());
    EXPECT_TRUE(WqLib::openURL("market://x", true));
    int reachable = 0;
    WqLib::isNetworkReachable(&reachable);
    EXPECT_EQ(reachable, 1);
    EXPECT_EQ(WqLib::stopTimer(), 42.5);
    std::vector<std::string> answers;
    WqLib::purchase("coin_2", 8, [&answers](const std::string& answer) { answers.push_back(answer); });
    frames.step();
    // The store's own answer only: no "error" follows it.
    EXPECT_EQ(answers, (std::vector<std::string>{"{\"ok\":1}"}));
    EXPECT_EQ(g_seen, (std::vector<std::string>{"market://x|force", "coin_2|8"}));
}

} // namespace
