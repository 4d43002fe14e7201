// The Java bridge against the real JVM and the stand-in activity: callback hand-back, the queued
// entry points, integer answers, and what the typed wrappers pass and get.
#include "CaseName.h"
#include "JavaTest.h"

#include "WqLib.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using javatest::ActivityControl;
using javatest::ActivityTest;
using javatest::Fate;
using NativeCall = ActivityControl::NativeCall;

namespace {

// A Java long is 64 bits wide, and NativeCall takes its handle as a long long, so a pointer goes
// through intptr_t to travel as a plain number.
long long addressOf(const void* p) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(p)); }

// ---- Handing callbacks back

using HandBack = ActivityTest;

// The shared Fate outlives the callable, which is why its counters can still be read once the
// handle is used up. settle() waits for the Java side, and only frames.step() lets the main thread
// do what was queued.
TEST_F(HandBack, ExecuteRunsOnceOnTheMainThreadAtTheNextFrameAndDestroysThereToo) {
    auto fate = std::make_shared<Fate>();
    WqLib::FBLogin(javatest::probe(fate), true);
    settle();  // the activity has called nativeExecute on its own thread
    EXPECT_EQ(fate->runs, 0) << "ran before the main thread's next frame";
    EXPECT_FALSE(fate->destroyed) << "the callable was destroyed on the Java thread";
    frames.step();
    EXPECT_EQ(fate->runs, 1);
    EXPECT_TRUE(fate->ranOnMain);
    EXPECT_TRUE(fate->destroyed);
    EXPECT_TRUE(fate->destroyedOnMain);
    // Capture reports only the last copy's end. This flag also catches an intermediate copy
    // dropped on the Java thread, because each copy carries its own CopyWatch.
    EXPECT_FALSE(fate->copyDestroyedOffMain);
    // A handle or queued task that survived its first use would show up here as a second run.
    frames.step(3);
    EXPECT_EQ(fate->runs, 1);
    // Each record is the Java method's name and its arguments joined by bars. The callback handle
    // is not part of it.
    EXPECT_EQ(ActivityControl::calls(), std::vector<std::string>{"FBLogin|true"});
    EXPECT_TRUE(engine::Log::contains("Java_com_brenmoorinteractive_AppActivity_nativeExecute"));
}

// Handle 0 means there is no callable, so each entry point has to drop it before anything is
// queued.
TEST_F(HandBack, ZeroHandlesAreIgnoredByAllThree) {
    ActivityControl::callNatives({{"execute", 0}, {"executeWithString", 0, "error"}, {"delete", 0}});
    settle();
    // Read before the step, because a frame would drain the queue and hide a task queued for a
    // zero handle.
    EXPECT_EQ(engine::Director::getInstance()->pendingMainThreadTasks(), 0u);
    frames.step();
}

// The empty callable's handle comes back like any other, and the frame has to get past it without
// invoking it. The second button's callable, which was not chosen, must still be freed.
TEST_F(HandBack, EmptyCallableIsFreedAndNothingRuns) {
    // The maintenance notice: an empty first button, "OK" second; the player presses the first.
    auto second = std::make_shared<Fate>();
    WqLib::showAlert("Notice", "Server maintenance", "", WqLib::JavaCallback(), "OK", javatest::probe(second));
    settle();
    frames.step(2);
    EXPECT_EQ(second->runs, 0);
    EXPECT_TRUE(second->destroyed);
    EXPECT_TRUE(second->destroyedOnMain);
    EXPECT_FALSE(second->copyDestroyedOffMain);
    // The empty button text leaves nothing between its two bars, so it did reach Java as its own
    // argument.
    EXPECT_EQ(ActivityControl::calls(), std::vector<std::string>{"showAlert|Notice|Server maintenance||OK"});
}

// One press and the run counts it should give: {AlertFirst, 1, 0} means the first callable runs
// once and the second not at all.
struct AlertCase {
    int button;
    int firstRuns;
    int secondRuns;
};

class AlertButtons : public ActivityTest, public ::testing::WithParamInterface<AlertCase> {};

// The pressed button's handle comes back to be run and the other one to be freed. Both wait for
// the frame, so neither callable may be gone after settle().
TEST_P(AlertButtons, PressedButtonRunsAndTheOtherIsFreedOnTheMainThread) {
    ActivityControl::setInt("alertButton", GetParam().button);
    auto first = std::make_shared<Fate>(), second = std::make_shared<Fate>();
    WqLib::showAlert("Exit", "Do you want to exit the game?", "OK", javatest::probe(first), "Cancel",
                     javatest::probe(second));
    settle();
    EXPECT_FALSE(first->destroyed);
    EXPECT_FALSE(second->destroyed);
    frames.step();
    EXPECT_EQ(first->runs, GetParam().firstRuns);
    EXPECT_EQ(second->runs, GetParam().secondRuns);
    // Checked for both callables, as running and freeing are separate ways back and either could
    // drop a copy on the Java thread.
    EXPECT_FALSE(first->copyDestroyedOffMain);
    EXPECT_FALSE(second->copyDestroyedOffMain);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AlertButtons,
                         ::testing::Values(AlertCase{ActivityControl::AlertFirst, 1, 0},
                                           AlertCase{ActivityControl::AlertSecond, 0, 1}),
                         [](const auto& info) {
                             // gtest builds the test name from this, so it must be unique within
                             // the suite and hold no spaces or punctuation.
                             return std::string(info.param.button == ActivityControl::AlertFirst ? "first" : "second");
                         });

TEST_F(HandBack, OpenAlertRunsNothingUntilItsHandlesComeBack) {
    ActivityControl::setInt("alertButton", ActivityControl::AlertNone);
    auto first = std::make_shared<Fate>(), second = std::make_shared<Fate>();
    WqLib::showAlert("Reward", "Collect it?", "Allow", javatest::probe(first), "Later", javatest::probe(second));
    frames.step(5);
    EXPECT_EQ(first->runs + second->runs, 0);
    EXPECT_FALSE(first->destroyed);
    std::vector<long long> handles = ActivityControl::takeHeldHandles();
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(handles.size(), 2u);
    // Held handles are listed in argument order, so index 0 is the "Allow" callable, freed
    // uncalled, and index 1 is "Later", which runs.
    ActivityControl::callNatives({{"delete", handles[0]}, {"execute", handles[1]}});
    settle();
    frames.step();
    EXPECT_EQ(first->runs, 0);
    EXPECT_EQ(second->runs, 1);
    EXPECT_TRUE(first->destroyedOnMain);
}

// In Free mode the activity gives the handle back for deletion instead of execution. The delete
// call carries no hint of the callable's signature, so a string callback must be freed correctly
// through the same entry point as a plain one.
TEST_F(HandBack, DeleteFunctionFreesAStringCallbackUncalledOnTheMainThread) {
    ActivityControl::setInt("handBackMode", ActivityControl::Free);
    auto fate = std::make_shared<Fate>();
    WqLib::testMethod(javatest::stringProbe(fate));
    settle();
    EXPECT_FALSE(fate->destroyed) << "freed on the Java thread";
    frames.step();
    EXPECT_TRUE(fate->destroyed);
    EXPECT_FALSE(fate->copyDestroyedOffMain);
    EXPECT_EQ(fate->runs, 0);
}

// Both handles are held and then returned in reverse, which separates the order of return from the
// order of creation.
TEST_F(HandBack, TwoHandlesBackInOneFrameRunInTheOrderTheyCameBack) {
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    std::vector<std::string> order;
    // The lambdas hold a reference to the local list, so both have to run or be freed before the
    // test returns. The single step below does that.
    WqLib::FBLogin([&order] { order.push_back("login"); }, false);
    WqLib::FBLogout([&order] { order.push_back("logout"); });
    std::vector<long long> handles = ActivityControl::takeHeldHandles();
    ASSERT_EQ(handles.size(), 2u);
    // Index 1 is the logout callable, so the expected order is logout, then login, although login
    // was requested first.
    ActivityControl::callNatives({{"execute", handles[1]}, {"execute", handles[0]}});
    settle();
    frames.step();
    EXPECT_EQ(order, (std::vector<std::string>{"logout", "login"}));
    EXPECT_EQ(ActivityControl::calls(), (std::vector<std::string>{"FBLogin|false", "FBLogout"}));
}

// ---- The string form: purchase answers reach the callable unchanged

struct AnswerCase {
    // Used both as the gtest case name and as the printed value, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    std::string answer;
    // When set, Java passes a null string and the answer field is ignored.
    bool null;
    std::string expected;
};

// gtest finds this by argument-dependent lookup. Without it a failure would print the struct as
// raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class PurchaseAnswers : public ActivityTest, public ::testing::WithParamInterface<AnswerCase> {};

// The answer is back from Java after settle(), yet the callable must not see it until the frame.
// The text therefore has to be copied out of the Java string before it is queued.
TEST_P(PurchaseAnswers, CallableGetsTheTextOnTheMainThread) {
    // Null needs its own setter, since a std::string can express an empty answer but not a missing
    // one.
    if (GetParam().null)
        ActivityControl::setNullString("purchaseAnswer");
    else
        ActivityControl::setString("purchaseAnswer", GetParam().answer);
    auto fate = std::make_shared<Fate>();
    WqLib::purchase("com.brenmoorinteractive.quendiro1001", 77, javatest::stringProbe(fate));
    settle();
    EXPECT_EQ(fate->runs, 0);
    frames.step();
    EXPECT_EQ(fate->runs, 1);
    EXPECT_TRUE(fate->ranOnMain);
    EXPECT_EQ(fate->text, GetParam().expected);
    EXPECT_FALSE(fate->copyDestroyedOffMain);
    EXPECT_EQ(ActivityControl::calls(), std::vector<std::string>{"purchase|com.brenmoorinteractive.quendiro1001|77"});
    // The logged entry point shows that the answer came through the string form and not through
    // plain nativeExecute.
    EXPECT_TRUE(engine::Log::contains("Java_com_brenmoorinteractive_AppActivity_nativeExecuteWithString"));
}

// The leading space and trailing newline would expose trimming. The two-byte and four-byte UTF-8
// characters would expose a wrong conversion: JNI's modified UTF-8 writes the four-byte one as six
// bytes.
const std::string kJson =
    " {\"result_packet\":{\"status\":0},\"user_packet\":{\"name\":\"Caf\xC3\xA9 \xF0\x9F\x8E\xB0\",\"coin\":1200}}\n";

// The last two cases expect the same text from different Java values, an empty string and null.
INSTANTIATE_TEST_SUITE_P(Texts, PurchaseAnswers,
                         ::testing::Values(AnswerCase{"error", "error", false, "error"},
                                           AnswerCase{"json_unchanged", kJson, false, kJson},
                                           AnswerCase{"empty", "", false, ""},
                                           AnswerCase{"null_reads_empty", "", true, ""}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// ---- Entry points queued to the main thread, in call order

using QueuedEntryPoints = ActivityTest;

// The activity reports the purchase log and then the answer, and both are queued before the one
// frame that handles them. The callback reads the cache while it runs, so it sees the log only if
// the queue keeps call order.
TEST_F(QueuedEntryPoints, PurchaseLogIsCachedBeforeThePurchaseCallbackRuns) {
    ActivityControl::setString("purchaseLog", "order=77&sig=abc");
    ActivityControl::setString("purchaseAnswer", "{\"result_packet\":{\"status\":0}}");
    // A start value the cache never holds, so a callback that did not run cannot pass for one that
    // saw an empty cache.
    std::string cacheSeen = "not run";
    WqLib::purchase("com.brenmoorinteractive.quendiro1001", 77, [&cacheSeen](const std::string&) {
        cacheSeen = engine::Settings::getInstance()->getStringForKey("pCache");
    });
    settle();
    EXPECT_EQ(engine::Settings::getInstance()->getStringForKey("pCache"), "") << "cache changed off the main thread";
    frames.step();
    // The stored form replaces each "&" with ";amp;" and ends each log with a comma, so
    // "order=77&sig=abc" becomes "order=77;amp;sig=abc,".
    EXPECT_EQ(cacheSeen, "order=77;amp;sig=abc,");
}

// Here the log is also removed again before the answer arrives, so the callback must find it gone.
TEST_F(QueuedEntryPoints, LogTakenByTheServerLeavesTheCacheBeforeTheAnswer) {
    ActivityControl::setString("purchaseLog", "order=78&sig=def");
    ActivityControl::setBool("purchaseLogTaken", true);
    // An unrelated older log shows that removal takes out the matching entry and does not clear
    // the whole cache.
    engine::Settings::getInstance()->setStringForKey("pCache", "older=1,");
    std::string cacheSeen = "not run";
    WqLib::purchase("com.brenmoorinteractive.quendiro1002", 78, [&cacheSeen](const std::string&) {
        cacheSeen = engine::Settings::getInstance()->getStringForKey("pCache");
    });
    settle();
    frames.step();
    EXPECT_EQ(cacheSeen, "older=1,");
}

// The string callback is placed between two writes to the same key. It must see the first value,
// although the second has already been queued by the time the frame starts.
TEST_F(QueuedEntryPoints, BooleanSettingIsStoredAndFlushedOnTheMainThreadInCallOrder) {
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    std::string seen;
    WqLib::testMethod([&seen](const std::string& text) {
        seen = text + (engine::Settings::getInstance()->getBoolForKey("isSoundOn") ? " sound on" : " sound off");
    });
    std::vector<long long> handles = ActivityControl::takeHeldHandles();
    ASSERT_EQ(handles.size(), 1u);
    engine::Settings* settings = engine::Settings::getInstance();
    // The counter keeps running, so the checks compare against its value at this point.
    unsigned flushes = settings->flushCount();
    ActivityControl::callNatives({{"setBool", 0, "isSoundOn", 1},
                                  {"executeWithString", handles[0], "answer"},
                                  {"setBool", 0, "isSoundOn", 0},
                                  {"setBool", 0, "isMusicOn", 1}});
    settle();
    // The key must not even exist yet, which shows that the Java thread wrote nothing itself.
    EXPECT_FALSE(settings->hasKey("isSoundOn"));
    EXPECT_EQ(settings->flushCount(), flushes);
    frames.step();
    EXPECT_EQ(seen, "answer sound on");
    // The default passed is true, so false can only be the stored value of the second write.
    EXPECT_FALSE(settings->getBoolForKey("isSoundOn", true));
    EXPECT_TRUE(settings->getBoolForKey("isMusicOn"));
    // Three setBool calls give three flushes, one for each write, even though they share a frame.
    EXPECT_EQ(settings->flushCount(), flushes + 3);
}

// Each entry point that takes text gets a null here. Reading a null as an empty string lets the
// call go on as usual instead of failing inside JNI.
TEST_F(QueuedEntryPoints, NullStringsReadAsEmpty) {
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    auto fate = std::make_shared<Fate>();
    WqLib::testMethod(javatest::stringProbe(fate));
    std::vector<long long> handles = ActivityControl::takeHeldHandles();
    ASSERT_EQ(handles.size(), 1u);
    engine::Settings::getInstance()->setStringForKey("pCache", "kept=1,");
    ActivityControl::callNatives({NativeCall::withNullText("executeWithString", handles[0]),
                                  NativeCall::withNullText("setBool", 0, 1), NativeCall::withNullText("savePaylog"),
                                  NativeCall::withNullText("removePaylog")});
    settle();
    frames.step();
    EXPECT_EQ(fate->runs, 1);
    EXPECT_EQ(fate->text, "");
    EXPECT_TRUE(engine::Settings::getInstance()->getBoolForKey(""));
    // After the null save and the null removal the older log stands unchanged, with no stray comma
    // beside it.
    EXPECT_EQ(engine::Settings::getInstance()->getStringForKey("pCache"), "kept=1,");
}

class Counted : public engine::Ref {};

// A new object starts with one reference and retain() makes it two. The queued release takes it
// back to one at the frame, and the zero address sent along with it changes nothing.
TEST_F(QueuedEntryPoints, ReleaseDropsOneReferenceOnTheMainThread) {
    auto* object = new Counted();
    // The extra reference keeps the object alive through the queued release, so its count can
    // still be read afterwards.
    object->retain();
    ActivityControl::callNatives({{"release", addressOf(object)}, {"release", 0}});
    settle();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    frames.step();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // Gives up the reference that came from new, which the test owns.
    object->release();
}

// ---- Integer answers

using IntegerAnswers = ActivityTest;

// No settle() and no frame comes between the call and the check, so the value has to be in place
// on return.
TEST_F(IntegerAnswers, ReachabilityIsWrittenBeforeTheCallReturns) {
    // The 7 shows that the number is passed through as it is and not reduced to 0 or 1.
    for (int reachable : {1, 0, 7}) {
        ActivityControl::setInt("reachable", reachable);
        // None of the answers is -1, so a slot left unwritten would be noticed.
        int answer = -1;
        WqLib::isNetworkReachable(&answer);
        EXPECT_EQ(answer, reachable);
    }
}

// Java sends an address back as a plain number. It has to match a slot the bridge is waiting on
// before anything is written through it, so this local keeps its 5.
TEST_F(IntegerAnswers, AnAddressNoCallHandedOutIsNeverWritten) {
    int stray = 5;
    ActivityControl::callNatives({{"setInteger", addressOf(&stray), "", 9}});
    settle();
    EXPECT_EQ(stray, 5);
}

TEST_F(IntegerAnswers, SoundPreloadAnswersLaterIntoThePolledSlot) {
    ActivityControl::setBool("preloadHeld", true);
    ActivityControl::setInt("preloadAnswer", 3);
    WqLib::IntAnswer loaded = WqLib::makeIntAnswer(0);
    WqLib::preloadMultiSound({"sounds/a.mp3", "sounds/b.mp3"}, loaded);
    frames.step(30);  // the caller polls; nothing has come yet
    EXPECT_EQ(loaded->load(), 0);
    ActivityControl::releasePreload();
    settle();
    // No frame is stepped after the release. Unlike the callables, the integer is stored straight
    // from the Java side, which is why the slot is atomic.
    EXPECT_EQ(loaded->load(), 3);
}

TEST_F(IntegerAnswers, LateAnswerForACallerThatHasGoneLandsInLiveMemory) {
    ActivityControl::setBool("preloadHeld", true);
    // A weak pointer watches the slot without keeping it alive, so expiry tells whether the bridge
    // still holds it.
    std::weak_ptr<std::atomic<int>> watch;
    {
        WqLib::IntAnswer loaded = WqLib::makeIntAnswer(0);
        watch = loaded;
        WqLib::preloadMultiSound({"sounds/a.mp3"}, loaded);
    }  // the screen has gone
    // The caller's pointer is gone by now, so only the bridge's own reference can be keeping the
    // slot. It must last until Java answers and be dropped right after.
    EXPECT_FALSE(watch.expired()) << "the slot Java will write has been freed";
    ActivityControl::releasePreload();
    settle();
    EXPECT_TRUE(watch.expired()) << "the answered slot is still kept";
}

// Ninety paths cross in one call: 89 numbered ones, then one with a space, an accented letter and
// an emoji. Comparing whole vectors checks order, count and text together.
TEST_F(IntegerAnswers, SoundPathsArriveAsOneArrayInListOrder) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 89; ++i) paths.push_back("sounds/bingo/" + std::to_string(i) + ".mp3");
    paths.push_back("sounds/caf\xC3\xA9 \xF0\x9F\x8E\xB0.ogg");
    WqLib::IntAnswer loaded = WqLib::makeIntAnswer(0);
    WqLib::preloadMultiSound(paths, loaded);
    settle();
    EXPECT_EQ(ActivityControl::getStringArray("preloadedSounds"), paths);
    EXPECT_EQ(loaded->load(), 1);
}

// ---- The typed wrappers

using Wrappers = ActivityTest;

struct StringCase {
    const char* field;
    std::string (*call)();
};

TEST_F(Wrappers, DeviceStringsComeFromTheActivity) {
    const StringCase cases[] = {{"facebookToken", WqLib::getFacebookToken},
                                {"deviceId", WqLib::getDeviceID},
                                {"osVersion", WqLib::getOSVersion},
                                {"deviceModel", WqLib::getDeviceModel},
                                {"language", WqLib::getDeviceLanguage},
                                {"bundleId", WqLib::getBundleID},
                                {"appVersion", WqLib::getAppVersion},
                                {"gcmToken", WqLib::getRemoteNotificationToken}};
    for (const auto& c : cases) {
        // The field's own name is part of the value, so a wrapper wired to the wrong Java method
        // returns a text that does not match.
        const std::string value = std::string(c.field) + " \xE2\x98\x83 \xF0\x9F\x8E\xB0";
        ActivityControl::setString(c.field, value);
        EXPECT_EQ(c.call(), value) << c.field;
        ActivityControl::setNullString(c.field);
        EXPECT_EQ(c.call(), "") << c.field << " null";
    }
}

TEST_F(Wrappers, AppVersionIsTheProjectsVersion) {
    EXPECT_EQ(WqLib::getAppVersion(), APP_VERSION);
    // The same version does not count as newer, so the comparison has to be strict.
    EXPECT_FALSE(WqLib::isNewestVersion(APP_VERSION));
}

// Each wrapper is asked before and after the setting changes, so neither a constant answer nor one
// remembered from the first call would pass.
TEST_F(Wrappers, BooleanAnswers) {
    EXPECT_FALSE(WqLib::isFBSessionOpened());
    EXPECT_FALSE(WqLib::isTablet());
    EXPECT_FALSE(WqLib::runApplication("fb://profile"));
    ActivityControl::setBool("fbSessionOpened", true);
    ActivityControl::setBool("tablet", true);
    ActivityControl::setBool("runApplicationResult", true);
    EXPECT_TRUE(WqLib::isFBSessionOpened());
    EXPECT_TRUE(WqLib::isTablet());
    EXPECT_TRUE(WqLib::runApplication("fb://profile"));
    EXPECT_EQ(callsNamed("runApplication"), (std::vector<std::string>{"runApplication|fb://profile",
                                                                      "runApplication|fb://profile"}));
}

// The calls go out in one sequence and are compared as one list, which checks the argument order
// within a call and the order between calls.
TEST_F(Wrappers, ArgumentsReachJavaInOrder) {
    WqLib::FBPublishFeed("http://link", "http://pic.png", "Level 12!", "Quendiro", "I reached level 12");
    WqLib::FBRequestDialog("Come play", "101,202,", [] {});
    WqLib::cancelAllLocalNotifications();
    WqLib::addLocalNotification("Your bonus is ready", 259200.0f);
    // The half second is exact in a float, so Java prints 604800.5 and a conversion to a whole
    // number would show.
    WqLib::addLocalNotification("We miss you", 604800.5f);
    EXPECT_TRUE(WqLib::openURL("market://details?id=com.brenmoorinteractive.quendiro", false));
    WqLib::openURL("http://update", true);
    WqLib::registGCMNotification(true);
    WqLib::endApplication();
    settle();
    EXPECT_EQ(ActivityControl::calls(),
              (std::vector<std::string>{"FBPublishFeed|http://link|http://pic.png|Level 12!|Quendiro|I reached level 12",
                                        "FBRequestDialog|Come play|101,202,", "cancelAllLocalNotifications",
                                        "addLocalNotification|Your bonus is ready|259200.0",
                                        "addLocalNotification|We miss you|604800.5",
                                        "openUrl|market://details?id=com.brenmoorinteractive.quendiro|false",
                                        "openUrl|http://update|true", "registGcmNotification|true",
                                        "endApplication"}));
    // Both notifications remain because the cancel came before them.
    EXPECT_EQ(ActivityControl::getList("notifications"),
              (std::vector<std::string>{"Your bonus is ready|259200.0", "We miss you|604800.5"}));
    EXPECT_EQ(ActivityControl::getList("openedLinks").size(), 2u);
    EXPECT_TRUE(ActivityControl::getBool("gcmRegistered"));
    EXPECT_TRUE(ActivityControl::getBool("endRequested"));
}

TEST_F(Wrappers, EachCallLogsItsOwnName) {
    int reachable = 0;
    WqLib::isNetworkReachable(&reachable);
    WqLib::openURL("http://x", false);
    WqLib::getDeviceLanguage();
    WqLib::getRemoteNotificationToken();
    WqLib::endApplication();
    std::vector<std::string> javaLines;
    // The comparison is case-sensitive, so lines naming native entry points, which begin with
    // "Java_", are left out.
    for (const auto& line : engine::Log::lines())
        if (line.compare(0, 5, "java_") == 0) javaLines.push_back(line);
    // Five calls give four lines, as endApplication logs none with this prefix. The token wrapper
    // logs the Java method's name, getGCMToken, and not its own.
    EXPECT_EQ(javaLines, (std::vector<std::string>{"java_isNetworkReachable", "java_openUrl",
                                                   "java_getDeviceLanguage", "java_getGCMToken"}));
}

// The empty call list at the end shows that none of these wrappers reached the activity, and the
// restore callback is not run either.
TEST_F(Wrappers, AnswersGivenWithoutJava) {
    EXPECT_EQ(WqLib::getPlatform(), "google");
    EXPECT_EQ(WqLib::getReviewURL(), "market://details?id=com.brenmoorinteractive.quendiro");
    auto fate = std::make_shared<Fate>();
    WqLib::restorePurchase(1, javatest::stringProbe(fate));
    WqLib::setIdleTimerDisabled(true);
    frames.step(2);
    EXPECT_EQ(fate->runs, 0);
    EXPECT_TRUE(ActivityControl::calls().empty());
}

TEST_F(Wrappers, StopTimerGivesTheSecondsSinceTheLastStart) {
    WqLib::startTimer();
    engine::Clock::advance(10.0);
    WqLib::startTimer();  // a second trip to the background starts over
    engine::Clock::advance(42.5);
    EXPECT_DOUBLE_EQ(WqLib::stopTimer(), 42.5);
    EXPECT_EQ(callsNamed("startTimer").size(), 2u);
}

} // namespace
