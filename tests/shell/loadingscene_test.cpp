// The loading screen end to end: a real game-server on a loopback port and the stand-in activity
// in a real JVM. Covers the purchase-log re-send first, the server check (maintenance, optional
// and forced updates), guest and Facebook logins, the shared retry count and the network error,
// the pending reward, the hand-over, and the faults mended here: callbacks never reach a screen
// that has gone, a restart keeps the screen's atlas, the Facebook re-link runs once, and the
// login buttons are off while a login is in flight.
#include "CommonLayer.h"
#include "GameLinks.h"
#include "GameServerFixture.h"
#include "GameTest.h"
#include "HttpUtil.h"
#include "JvmFixture.h"
#include "LoadingScene.h"
#include "MainScene.h"
#include "PopupLayer.h"
#include "StaticVars.h"
#include "TempDir.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "Button.h"
#include "base/Director.h"
#include "media/SpriteFrameCache.h"
#include "platform/App.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::ActivityControl;

namespace {

// One request as the game-server logged it: the path and the posted fields in the server's order.
struct Logged {
    std::string path;
    std::vector<std::string> fields;
};

class LoadingSceneTest : public testsupport::JvmGameTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }

    void SetUp() override {
        JvmGameTest::SetUp();
        ASSERT_TRUE(server.start(3)) << "game-server did not start";
        // Has to come before a screen starts, as the server's address is known only once it is up
        // and the screen sends its first requests by itself.
        HttpUtil::setBaseAddress(server.baseURL());
        // Alerts wait for the test; Facebook callbacks are dropped unless a test says otherwise.
        ActivityControl::setInt("alertButton", ActivityControl::AlertNone);
        ActivityControl::setInt("handBackMode", ActivityControl::Free);
        // A quit is recorded here, so a test can check both that it came and with which code.
        App::setQuitHook([this](int code) { quitCodes.push_back(code); });
        GameLinks::get().loadingScene = [] { return LoadingScene::scene(); };
    }
    void TearDown() override {
        // The screen leaves before the server stops, so no answer reaches it; the answers already
        // queued still complete, and are released, in the engine's tear-down.
        Director::getInstance()->replaceScene(Scene::create());
        frames.step();
        server.stop();
        JvmGameTest::TearDown();
    }

    // Steps frames (real requests take real time) until the condition holds.
    bool runUntil(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds);
    }
    void runFor(double seconds) {
        // The condition is never true, so the whole time passes. Use it to show that something
        // does not happen; for an expected event runUntil returns sooner.
        runUntil([] { return false; }, seconds);
    }

    LoadingScene* start() {
        runScene(LoadingScene::scene());
        return screen();
    }
    // Looks the screen up afresh by its tag on each call, because a restart puts a new one in
    // place. Null when the running scene has no loading screen, as when the main screen has taken
    // over.
    static LoadingScene* screen() {
        Scene* running = Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<LoadingScene*>(running->getChildByTag(1001)) : nullptr;
    }
    static bool mainSceneRunning() {
        Scene* running = Director::getInstance()->getRunningScene();
        // During the fade the running scene is the transition itself, so the main screen counts
        // only once the transition is over and it is a direct child of the running scene.
        return running && !Director::getInstance()->isTransitioning() &&
               dynamic_cast<MainScene*>(running->getChildByTag(1002));
    }
    bool waitForLoginChoice() {
        // The button must exist and be enabled: it is missing until the login choice shows, and it
        // is off while a login is in flight.
        return runUntil([] { return screen() && screen()->guestButton && screen()->guestButton->getEnable(); });
    }

    // Fetches the server's log anew on each call, so a condition that uses it sees requests as
    // they arrive. A body that is not a JSON array gives an empty list, and a field that is not a
    // string becomes an empty one, which keeps the positions of the others.
    std::vector<Logged> requests() const {
        std::vector<Logged> out;
        rapidjson::Document doc;
        std::string body = server.get("/_test/requests").body;
        doc.Parse(body.c_str());
        if (!doc.IsArray()) return out;
        for (auto& e : doc.GetArray()) {
            Logged logged;
            logged.path = e["path"].GetString();
            for (auto& f : e["fields"].GetArray()) logged.fields.push_back(f.IsString() ? f.GetString() : "");
            out.push_back(logged);
        }
        return out;
    }
    int count(const std::string& path) const {
        auto all = requests();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Logged& l) { return l.path == path; }));
    }
    // Searches from the newest request back. The pointer leads into `kept`, which the next call of
    // last() replaces, so finish with one result before asking for another.
    const Logged* last(const std::string& path) {
        kept = requests();
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->path == path) return &*it;
        return nullptr;
    }
    // Counts the activity's calls whose text begins with the prefix. Arguments follow the name
    // after a bar, so "FBLogin|false" picks out one kind of login, and a prefix cut short also
    // matches longer texts.
    static int callsNamed(const std::string& prefix) {
        auto calls = ActivityControl::calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.compare(0, prefix.size(), prefix) == 0;
        }));
    }

    // The network popup on the screen layer (z 10000), or null.
    static PopupLayer* errorPopup(LoadingScene* loading) {
        for (Node* child : loading->getChildren())
            if (auto* popup = dynamic_cast<PopupLayer*>(child))
                if (popup->getLocalZOrder() == 10000) return popup;
        return nullptr;
    }

    // Presses a button of the next native alert; false when none came.
    bool answerAlert(bool first) {
        // An alert hands over two callback handles, the first button's and the second's. They are
        // gathered over several frames, as they need not turn up together.
        std::vector<long long> held;
        if (!runUntil([&] {
                auto more = ActivityControl::takeHeldHandles();
                held.insert(held.end(), more.begin(), more.end());
                return held.size() >= 2;
            }))
            return false;
        // The pressed button's handle is executed and the other one deleted, so both are settled.
        // With first = false, held[0] is deleted and held[1] runs.
        ActivityControl::callNatives({{first ? "execute" : "delete", held[0]}, {first ? "delete" : "execute", held[1]}});
        return ActivityControl::awaitIdle();
    }

    // An answer built from JSON text, with the one reference a handler ends.
    static Model::ResponseData* answer(const std::string& json) {
        // Good for one handler call only, since the handler ends its reference. A test that needs
        // the same answer twice builds it twice.
        auto* response = new Model::ResponseData();
        response->packets = HttpUtil::parse(json.c_str());
        return response;
    }
    // Holds the screen's own server check back, so a test can hand it answers of its own.
    void holdServerCheck() {
        // Call it before start(), because the screen sends its check by itself. A failed ASSERT
        // here leaves only this helper, though the test is still marked as failed.
        ASSERT_TRUE(server.arm("/notice/checkServer", "delay", 1, "delay_ms=2500"));
    }

    // Started in SetUp and stopped in TearDown, so each test has a server of its own with an empty
    // request log and no armed answers left from another test.
    testsupport::GameServerFixture server;
    std::vector<int> quitCodes;
    std::vector<Logged> kept;
};

// ---- The road of a newcomer

TEST_F(LoadingSceneTest, GuestLoginFillsTheGameStateAndFadesToTheMainScreen) {
    LoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(waitForLoginChoice());
    EXPECT_EQ(callsNamed("FBLogin|false"), 1) << "the automatic Facebook attempt";
    EXPECT_FALSE(loading->indicatorShown) << "the indicator stops while the login choice shows";
    ASSERT_NE(loading->facebookButton, nullptr);

    // A tap goes through the touch path, so the button must really be reachable on screen. Other
    // tests call the menu actions directly.
    touches.tapNode(loading->guestButton);
    EXPECT_FALSE(loading->guestButton->getEnable());
    EXPECT_FALSE(loading->facebookButton->getEnable());
    EXPECT_EQ(loading->loadingLabel->getString(), "Loading.....");

    // False presses the second button, "Later". The way to the main screen goes on only after the
    // alert is answered.
    ASSERT_TRUE(answerAlert(false)) << "the pending reward alert did not come";
    EXPECT_EQ(callsNamed("showAlert|Welcome back|Here are 5,000 coins for you.|Allow|Later"), 1);

    TransitionFade* fade = nullptr;
    // The fade is caught while it runs, since its length and the scene it leads to can be read
    // only from the transition.
    ASSERT_TRUE(runUntil([&] {
        fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
        return fade != nullptr;
    }));
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_NE(dynamic_cast<MainScene*>(fade->getInScene()->getChildByTag(1002)), nullptr);
    ASSERT_TRUE(runUntil(mainSceneRunning));

    // "Later" sends nothing; the lists of the login answer are in the game state.
    EXPECT_EQ(count("/notice/getReward"), 0);
    ASSERT_NE(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 100000);
    EXPECT_EQ(StaticVars::s_hotelPacket.size(), 4u);
    EXPECT_FALSE(StaticVars::s_themePacket.empty());
    EXPECT_FALSE(StaticVars::s_coinProducts.empty());
    for (auto* p : StaticVars::s_coinProducts) EXPECT_EQ(p->productType, 1);
    for (auto* p : StaticVars::s_chipProducts) EXPECT_EQ(p->productType, 2);
    for (auto* p : StaticVars::s_keyProducts) EXPECT_EQ(p->productType, 3);

    // The guest's login text: no spaces anywhere, and an empty Facebook token at the end.
    const Logged* login = last("/login/loginUser");
    ASSERT_NE(login, nullptr);
    // The count is checked with ASSERT because the lines below read up to index 7.
    ASSERT_EQ(login->fields.size(), 8u);
    EXPECT_EQ(login->fields[1], "Stand-inPhone");
    EXPECT_EQ(login->fields[6], "google");
    EXPECT_EQ(login->fields[7], "");
    // Server check, login and reward check, once each.
    EXPECT_EQ(count("/notice/checkServer"), 1);
    EXPECT_EQ(count("/login/loginUser"), 1);
    EXPECT_EQ(count("/notice/checkReward"), 1);
}

TEST_F(LoadingSceneTest, SlowPicturesNeverHoldTheWayToTheMainScreen) {
    // The server holds back each picture of the login answer for a while.
    for (const char* picture : {"/pictures/event_1.png", "/pictures/promotion_1.png", "/pictures/news_1.png",
                                "/pictures/news_2.png"})
        ASSERT_TRUE(server.arm(picture, "delay", 1, "delay_ms=3000"));
    LoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(waitForLoginChoice());
    touches.tapNode(loading->guestButton);
    ASSERT_TRUE(answerAlert(false)) << "the pending reward alert did not come";
    ASSERT_TRUE(runUntil(mainSceneRunning));

    std::vector<std::string> pictures;
    if (StaticVars::s_eventPacket) pictures.push_back(StaticVars::s_eventPacket->picture);
    for (auto* promotion : StaticVars::s_promotionPacket) pictures.push_back(promotion->picture);
    for (auto* news : StaticVars::s_newsPacket) pictures.push_back(news->picture);
    // Guards the checks that follow: with an empty list both the "not yet cached" loop and all_of
    // would pass without testing anything. Four is also the number of pictures held back above.
    ASSERT_EQ(pictures.size(), 4u);
    // The main screen came while the pictures were still on their way; they land later.
    for (const std::string& picture : pictures) EXPECT_FALSE(CommonLayer::isPictureCached(picture)) << picture;
    EXPECT_TRUE(runUntil([&] {
        return std::all_of(pictures.begin(), pictures.end(),
                           [](const std::string& p) { return CommonLayer::isPictureCached(p); });
    }));
}

TEST_F(LoadingSceneTest, WithoutItsFontsTheScreenStillLeadsToTheMainScreen) {
    // The app's assets without any font: the status line and the guest label cannot be made.
    testsupport::TempDir assets;
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(TEST_ASSETS_DIR)) {
        const fs::path to = fs::path(assets.path()) / fs::relative(entry.path(), TEST_ASSETS_DIR);
        // The walk reaches a folder before its contents, so the target folder exists by the time
        // its files are copied.
        if (entry.is_directory()) fs::create_directories(to);
        else if (entry.path().extension() != ".ttf") fs::copy_file(entry.path(), to);
    }
    // Must be set before the screen is built, because the labels are made from these paths at that
    // point.
    engine::Files::getInstance()->setSearchPaths({assets.path()});
    // The missing fonts make the engine report errors, which this test expects and must not fail
    // on.
    allowEngineErrors();

    LoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->loadingLabel, nullptr);
    ASSERT_TRUE(waitForLoginChoice());
    touches.tapNode(loading->guestButton);
    ASSERT_TRUE(answerAlert(false));
    EXPECT_TRUE(runUntil(mainSceneRunning));
}

TEST_F(LoadingSceneTest, AllowingThePendingRewardSendsItsIdAndCreditsIt) {
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(waitForLoginChoice());
    touches.tapNode(screen()->guestButton);
    ASSERT_TRUE(answerAlert(true));
    ASSERT_TRUE(runUntil(mainSceneRunning));

    const Logged* reward = last("/notice/getReward");
    ASSERT_NE(reward, nullptr);
    int user = StaticVars::s_userPacket->userId;
    EXPECT_EQ(reward->fields, (std::vector<std::string>{std::to_string(user), "7", "alert", "",
                                                        "com.brenmoorinteractive.quendiro", "google"}));
    // The guest starts with 100000 coins and the reward adds 5000, so the credit shows in the game
    // state without another login.
    EXPECT_EQ(StaticVars::s_userPacket->coins, 105000);
}

// A slow server holds nothing back: the login choice comes while the first re-sent purchase log
// waits for its answer and every log is still cached; then all go out in stored order and, taken,
// leave the cache.
TEST_F(LoadingSceneTest, CachedPurchaseLogsAreSentWithoutHoldingBackTheLogin) {
    WqLib::savePaylogCache("order=A1&amount=1");
    WqLib::savePaylogCache("order=B2&amount=2");
    WqLib::savePaylogCache("order=C3&amount=3");
    // Only the first log is delayed, by 4 seconds. That is the span in which the login choice has
    // to appear for the cache check below to find the three logs still stored.
    ASSERT_TRUE(server.arm("/order/setPaylog", "delay", 1, "delay_ms=4000"));
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(waitForLoginChoice());
    // In the cache the "&" inside a log is written as ";amp;", and each log ends with a comma that
    // parts it from the next.
    EXPECT_EQ(Settings::getInstance()->getStringForKey("pCache"),
              "order=A1;amp;amount=1,order=B2;amp;amount=2,order=C3;amp;amount=3,");

    ASSERT_TRUE(runUntil([] { return Settings::getInstance()->getStringForKey("pCache").empty(); }));
    std::vector<std::vector<std::string>> posted;
    for (const Logged& logged : requests())
        if (logged.path == "/order/setPaylog") posted.push_back(logged.fields);
    // The server lists a log's fields as amount, then order, so only the order of the three logs
    // tells how they were sent.
    EXPECT_EQ(posted, (std::vector<std::vector<std::string>>{
                          {"amount=1", "order=A1"}, {"amount=2", "order=B2"}, {"amount=3", "order=C3"}}));
}

// The server answers the first re-sent log with a refusal (status 1, HTTP 200): that log stays
// cached for the next start, the others are taken.
TEST_F(LoadingSceneTest, ARefusedPurchaseLogStaysCached) {
    WqLib::savePaylogCache("order=A1&amount=1");
    WqLib::savePaylogCache("order=B2&amount=2");
    ASSERT_TRUE(server.arm("/order/setPaylog", "status", 1));
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(waitForLoginChoice());
    ASSERT_TRUE(runUntil([] { return Settings::getInstance()->getStringForKey("pCache") == "order=A1;amp;amount=1,"; }));
    // One request for each log: the refused one is not sent again during this run, and its refusal
    // does not stop the second from going out.
    EXPECT_EQ(count("/order/setPaylog"), 2);
}

TEST_F(LoadingSceneTest, AnOpenFacebookSessionLogsInAtOnceWithItsToken) {
    ActivityControl::setBool("fbSessionOpened", true);
    ActivityControl::setString("facebookToken", "tok-123");
    // Here the activity runs the Facebook callback instead of dropping it, so the screen gets both
    // an open session and a callback for the same login.
    ActivityControl::setInt("handBackMode", ActivityControl::Run);
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(answerAlert(false));
    ASSERT_TRUE(runUntil(mainSceneRunning));
    // The user in this answer has a Facebook id, so there is no reason for the re-link and its
    // logout.
    EXPECT_EQ(callsNamed("FBLogout"), 0);
    const Logged* login = last("/login/loginUser");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->fields[7], "tok-123");
    // The automatic attempt's callback came while that login was in flight: one login only.
    EXPECT_EQ(count("/login/loginUser"), 1);
    EXPECT_FALSE(StaticVars::s_userPacket->facebookId.empty());
}

// ---- Server check

TEST_F(LoadingSceneTest, MaintenanceShowsOnlyItsNoticeAndOkEndsTheApp) {
    ASSERT_EQ(server.post("/_test/maintenance", "notice=Back soon").status, 200);
    ASSERT_NE(start(), nullptr);
    // The notice has an empty first button and "OK" as the second, which is why false is the press
    // that confirms it.
    ASSERT_TRUE(answerAlert(false));
    EXPECT_EQ(callsNamed("showAlert||Back soon||OK"), 1);
    // The result is not checked here; if no quit comes within 5 seconds, the comparison of
    // quitCodes below fails and shows what was recorded.
    runUntil([this] { return !quitCodes.empty(); }, 5);
    EXPECT_EQ(quitCodes, std::vector<int>{0});
    EXPECT_EQ(count("/login/loginUser"), 0);
    EXPECT_EQ(screen()->guestButton, nullptr);
}

// One update notice, the button pressed, and what must follow. When `offered` is false,
// `pressUpdate` is not used.
struct UpdateCase {
    const char* name;
    const char* version;
    int force;
    const char* url;
    bool offered;
    bool pressUpdate;     // else the second button
    bool loginChoice;     // the login buttons show afterwards
    const char* opened;   // the link opened, "" for none
    bool quits;
};

class LoadingSceneUpdate : public LoadingSceneTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(LoadingSceneUpdate, TheUpdateNoticeIsOfferedOnlyForANewerVersion) {
    const UpdateCase& c = GetParam();
    holdServerCheck();
    LoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    // The values go into the JSON text as they are, so a case's link and version may not hold
    // quotes or backslashes. The force flag is sent as text, "0" or "1".
    std::string json = std::string("{\"result_packet\":{\"status\":0},\"update_notice\":{\"notice\":\"New!\",\"url\":\"") +
                       c.url + "\",\"version\":\"" + c.version + "\",\"force_upgrade\":\"" + std::to_string(c.force) + "\"}}";
    loading->onResponse_CheckServer(answer(json));
    if (c.offered) {
        ASSERT_TRUE(answerAlert(c.pressUpdate));
        std::string buttons = c.force ? "Update|Quit" : "Update|Later";
        EXPECT_EQ(callsNamed("showAlert|Update|New!|" + buttons), 1);
    }
    // Gives a wrong login choice, link or quit time to show itself before the checks that expect
    // none. The real server check is held for 2.5 seconds so that its answer does not mix in.
    runFor(0.3);
    EXPECT_EQ(loading->guestButton != nullptr, c.loginChoice);
    auto links = ActivityControl::getList("openedLinks");
    if (*c.opened) {
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0], c.opened);
        // The last argument of the call follows the force flag of the notice: a forced update
        // opens its link with true, an optional one with false.
        EXPECT_EQ(callsNamed(std::string("openUrl|") + c.opened + (c.force ? "|true" : "|false")), 1);
        EXPECT_TRUE(loading->indicatorShown) << "the screen stays as it is";
    } else {
        EXPECT_TRUE(links.empty());
    }
    EXPECT_EQ(quitCodes.size(), c.quits ? 1u : 0u);
}

// The sameVersion case sets the force flag and still goes on to the login choice, so the flag
// counts only for a newer version. In unsafeLinkRefused the update button is pressed, yet no link
// opens, the app does not quit and the login choice stays away.
INSTANTIATE_TEST_SUITE_P(
    Notices, LoadingSceneUpdate,
    ::testing::Values(
        UpdateCase{"newerOptionalLater", "1.0.10", 0, "market://details?id=q", true, false, true, "", false},
        UpdateCase{"newerOptionalUpdate", "1.0.10", 0, "market://details?id=q", true, true, false,
                   "market://details?id=q", false},
        UpdateCase{"forcedUpdate", "2.0.0", 1, "https://store.example/q", true, true, false, "https://store.example/q",
                   false},
        UpdateCase{"forcedQuit", "2.0.0", 1, "https://store.example/q", true, false, false, "", true},
        UpdateCase{"sameVersion", "1.0.0", 1, "market://details?id=q", false, false, true, "", false},
        UpdateCase{"unsafeLinkRefused", "2.0.0", 1, "javascript:alert(1)", true, true, false, "", false}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// ---- The shared retry count

struct RetryCase {
    const char* name;
    int checkFailures;
    int loginFailures;
    bool error;
};

class LoadingSceneRetry : public LoadingSceneTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LoadingSceneRetry, FiveFailuresInAllAreSentAgainAndTheSixthShowsTheNetworkError) {
    const RetryCase& c = GetParam();
    if (c.checkFailures) {
        ASSERT_TRUE(server.arm("/notice/checkServer", "500", c.checkFailures));
    }
    if (c.loginFailures) {
        ASSERT_TRUE(server.arm("/login/loginUser", "500", c.loginFailures));
    }
    LoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    // The label can be read through `loading` to the end of the test, because the pending reward
    // alert is left unanswered and the screen does not hand over to the main screen.
    auto errorShown = [loading] { return loading->loadingLabel->getString() == "Network Error....."; };

    // With six failed checks the login choice does not come, so that case waits for the error
    // straight away. With fewer, the check gets through and the login adds its own failures.
    if (c.checkFailures < 6) {
        ASSERT_TRUE(waitForLoginChoice());
        touches.tapNode(loading->guestButton);
        if (c.error) {
            ASSERT_TRUE(runUntil(errorShown));
            // After a failed login the buttons are on again.
            EXPECT_TRUE(loading->guestButton->getEnable());
            EXPECT_TRUE(loading->facebookButton->getEnable());
        } else {
            ASSERT_TRUE(runUntil([this] { return count("/notice/checkReward") > 0; }));
        }
    } else {
        ASSERT_TRUE(runUntil(errorShown));
    }
    // Each failed check is followed by another until the retries run out: three failures make four
    // requests, five make six, and six failures also make six because the last is not repeated.
    EXPECT_EQ(count("/notice/checkServer"), std::min(c.checkFailures + 1, 6));
    // The count stops at 5 even when a sixth failure comes. For threeAndTwo it is 3 + 2 = 5, and
    // the third login request still succeeds.
    EXPECT_EQ(loading->retryCount, std::min(c.checkFailures + c.loginFailures, 5));
    EXPECT_EQ(errorShown(), c.error);
    EXPECT_EQ(errorPopup(loading) != nullptr, c.error);
}

// In threeAndThree the checks use up three retries and the first two failed logins the other two,
// so the third failed login shows the error. The single kinds alone would stay far below the
// limit.
INSTANTIATE_TEST_SUITE_P(Counts, LoadingSceneRetry,
                         ::testing::Values(RetryCase{"sixChecks", 6, 0, true}, RetryCase{"fiveChecks", 5, 0, false},
                                           RetryCase{"threeAndThree", 3, 3, true},
                                           RetryCase{"threeAndTwo", 3, 2, false}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST_F(LoadingSceneTest, TheNetworkErrorButtonRestartsThroughANewLoadingScreenThatKeepsItsAtlas) {
    // Exactly six, so the failures are used up by the first screen and the new one's check is
    // answered normally.
    ASSERT_TRUE(server.arm("/notice/checkServer", "500", 6));
    LoadingScene* first = start();
    ASSERT_TRUE(runUntil([first] { return first->loadingLabel->getString() == "Network Error....."; }));
    PopupLayer* popup = errorPopup(first);
    ASSERT_NE(popup, nullptr);
    popup->menuActionLeft(nullptr);

    // The address of the old screen is only compared, not followed, since the screen is gone by
    // then. Waiting for a live count of 1 makes sure that its destruction has happened before the
    // atlas is checked.
    ASSERT_TRUE(runUntil([first] { return screen() && screen() != first && LoadingScene::liveCount() == 1; }));
    // The retry count belongs to one screen; the restart gives the player a full set of retries.
    EXPECT_EQ(screen()->retryCount, 0);
    // The old screen went after the new one had loaded the same atlas: its frames stay.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("intro_01.png"), nullptr);
    ASSERT_TRUE(waitForLoginChoice());
}

// ---- Logins in flight, the re-link, and screens that have gone

TEST_F(LoadingSceneTest, TheLoginButtonsRefuseASecondLoginWhileOneIsInFlight) {
    ASSERT_TRUE(server.arm("/login/loginUser", "delay", 1, "delay_ms=800"));
    LoadingScene* loading = start();
    ASSERT_TRUE(waitForLoginChoice());
    // The actions are called directly, past the disabled buttons, so it is the check inside them
    // that has to refuse the second guest login and the Facebook one.
    loading->menuActionGuest(nullptr);
    loading->menuActionGuest(nullptr);
    loading->menuActionFacebook(nullptr);
    EXPECT_FALSE(loading->guestButton->getEnable());
    ASSERT_TRUE(runUntil([this] { return count("/notice/checkReward") > 0; }));
    EXPECT_EQ(count("/login/loginUser"), 1);
    // A login asked for by button would be logged with true, the automatic attempt with false, so
    // this count covers only the refused press.
    EXPECT_EQ(callsNamed("FBLogin|true"), 0);
}

TEST_F(LoadingSceneTest, AFacebookLoginTheJavaSideDropsTurnsTheButtonsOnAgain) {
    LoadingScene* loading = start();
    ASSERT_TRUE(waitForLoginChoice());
    loading->menuActionFacebook(nullptr);  // the activity frees the callback uncalled
    EXPECT_EQ(loading->loadingLabel->getString(), "Connecting to Facebook.....");
    // The login has no result to report here, so the freeing of the callback is the only sign from
    // which the screen can learn that the attempt is over.
    ASSERT_TRUE(runUntil([loading] { return loading->guestButton->getEnable(); }, 5));
    EXPECT_FALSE(loading->loginInFlight);
    EXPECT_FALSE(loading->indicatorShown);
    EXPECT_EQ(count("/login/loginUser"), 0);
}

TEST_F(LoadingSceneTest, TheFacebookReLinkRunsAtMostOncePerScreen) {
    holdServerCheck();
    LoadingScene* loading = start();
    ActivityControl::setBool("fbSessionOpened", true);
    // The callbacks are kept back, neither run nor freed, so no Facebook result can start a login
    // of its own between the two answers.
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    const std::string noFacebookId =
        "{\"result_packet\":{\"status\":0},\"user_packet\":{\"user_id\":\"41\",\"facebook_id\":\"\",\"coins\":\"9\"}}";

    // With a Facebook session open, an answer without a Facebook id leads to a logout for the
    // re-link instead of a finished login.
    loading->onResponse_LoginUser(answer(noFacebookId));
    EXPECT_EQ(callsNamed("FBLogout"), 1);
    EXPECT_EQ(StaticVars::s_userPacket, nullptr) << "the re-link answer leaves the game state alone";

    // The same answer again must now be accepted as it stands. Otherwise an account that stays
    // without an id would log out again and again and not get past this screen.
    loading->onResponse_LoginUser(answer(noFacebookId));
    EXPECT_EQ(callsNamed("FBLogout"), 1) << "a second empty id does not log out again";
    ASSERT_NE(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_userPacket->userId, 41);
    EXPECT_TRUE(loading->rewardChecked);
}

TEST_F(LoadingSceneTest, ALoginAnswerAfterARestartNeverReachesTheOldScreen) {
    ASSERT_TRUE(server.arm("/login/loginUser", "delay", 1, "delay_ms=600"));
    LoadingScene* old = start();
    ASSERT_TRUE(waitForLoginChoice());
    old->menuActionGuest(nullptr);
    // Restarts while the guest login is still waiting for its answer, which the server holds back
    // for 600 ms.
    CommonLayer::goLoadingScene();
    ASSERT_TRUE(runUntil([old] { return screen() && screen() != old; }));
    // The old screen's answer arrives after it has gone; the new screen is waiting for a choice.
    runFor(1.5);
    // One request shows that the new screen did not repeat the old one's login; the empty user
    // packet and the missing reward check show that the late answer was not taken by either
    // screen.
    EXPECT_EQ(count("/login/loginUser"), 1);
    EXPECT_EQ(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(count("/notice/checkReward"), 0);
    EXPECT_TRUE(waitForLoginChoice());
}

TEST_F(LoadingSceneTest, ALoginAnswerWithoutAUsableUserIdIsAFailedLogin) {
    holdServerCheck();
    LoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    struct Case {
        const char* name;
        std::string userPacket;
    };
    // Only a positive id given as text and small enough for an int is accepted. The first case is
    // a JSON number instead of text, and 99999999999 lies far above the 2147483647 of a 32-bit
    // int.
    const std::vector<Case> cases = {
        {"numeric", R"({"user_id":42,"facebook_id":"f"})"},
        {"empty", R"({"user_id":"","facebook_id":"f"})"},
        {"zero", R"({"user_id":"0","facebook_id":"f"})"},
        {"huge", R"({"user_id":"99999999999","facebook_id":"f"})"},
        {"negative", R"({"user_id":"-7","facebook_id":"f"})"},
        {"no user packet", ""},
    };
    // Five of them are sent again; the sixth shows the network error.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string user = cases[i].userPacket.empty() ? "" : R"(,"user_packet":)" + cases[i].userPacket;
        // Each answer also carries a promotion that would be valid, so the check that the list
        // stays empty can catch a handler that stores the lists before it has looked at the user
        // id.
        loading->onResponse_LoginUser(answer(R"({"result_packet":{"status":0})" + user +
                                             R"(,"promotion_packet":[{"picture":"","open_rate":"10"}]})"));
        EXPECT_EQ(StaticVars::s_userPacket, nullptr);
        EXPECT_TRUE(StaticVars::s_promotionPacket.empty()) << "nothing of a failed login is kept";
        EXPECT_FALSE(loading->rewardChecked);
        // The count goes 1, 2, 3, 4, 5 and stays at 5 for the sixth answer, which is the one that
        // brings up the popup.
        EXPECT_EQ(loading->retryCount, static_cast<int>(std::min<std::size_t>(i + 1, 5)));
        EXPECT_EQ(errorPopup(loading) != nullptr, i + 1 == cases.size());
    }
    EXPECT_EQ(loading->loadingLabel->getString(), "Network Error.....");
    EXPECT_EQ(count("/notice/checkReward"), 0);
}

TEST_F(LoadingSceneTest, ALoginListThatIsEmptyKeepsTheListOfTheEarlierLogin) {
    holdServerCheck();
    LoadingScene* loading = start();
    // The Facebook id is filled in so that no re-link gets in the way. Of the three products, type
    // 1 goes to the coin list and type 4 to the item list.
    loading->onResponse_LoginUser(answer(
        "{\"result_packet\":{\"status\":0},\"user_packet\":{\"user_id\":\"3\",\"facebook_id\":\"f\"},"
        "\"promotion_packet\":[{\"picture\":\"\",\"open_rate\":\"10\"}],"
        "\"product_packet\":[{\"product_type\":\"1\",\"product_id\":\"c1\"},{\"product_type\":\"6\",\"product_id\":\"x\"},"
        "{\"product_type\":\"4\",\"product_id\":\"i1\"}]}"));
    ASSERT_EQ(StaticVars::s_promotionPacket.size(), 1u);
    EXPECT_EQ(StaticVars::s_coinProducts.size(), 1u);
    EXPECT_EQ(StaticVars::s_itemProducts.size(), 1u);
    EXPECT_EQ(StaticVars::s_chipProducts.size() + StaticVars::s_keyProducts.size() +
                  StaticVars::s_superitemProducts.size(),
              0u)
        << "a product of type 6 is in no list";

    // The second answer has an empty promotion list and no product list at all. Both must leave
    // the earlier contents alone, so an empty list cannot be used to clear one.
    loading->onResponse_LoginUser(
        answer("{\"result_packet\":{\"status\":0},\"user_packet\":{\"user_id\":\"3\",\"facebook_id\":\"f\"},"
               "\"promotion_packet\":[]}"));
    EXPECT_EQ(StaticVars::s_promotionPacket.size(), 1u);
    EXPECT_EQ(StaticVars::s_coinProducts.size(), 1u);
}

} // namespace
