// The game's test harness: GameLinks goes back to its start, and GameTest resets the game state
// around every test and fails the test that leaks an engine object, not the one after it.
#include "BuildSettings.h"
#include "GameLinks.h"
#include "GameTest.h"
#include "HttpUtil.h"
#include "StaticVars.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Ref.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(GameLinksReset, EmptiesEveryLinkAndRestoresTheServerAddress) {
    GameLinks& links = GameLinks::get();
    links.loadingScene = [] { return engine::Scene::create(); };
    links.mainScene = [] { return engine::Scene::create(); };
    links.lobbyScene = [](int) { return engine::Scene::create(); };
    links.shopLayer = [](int) { return engine::Node::create(); };
    links.settingLayer = [] { return engine::Node::create(); };
    links.cardSelectScene = [](int, int) { return engine::Scene::create(); };
    links.slotScene = [](int, int) { return engine::Scene::create(); };
    links.collectionScene = [] { return engine::Scene::create(); };
    links.socialLayer = [](int) { return engine::Node::create(); };
    links.showAlert = [](const std::string&, const std::string&, const std::string&, std::function<void()>,
                         const std::string&, std::function<void()>) {};
    links.endApplication = [] {};
    links.isFBSessionOpened = [] { return true; };
    links.FBPublishFeed = [](const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) {};
    HttpUtil::setBaseAddress("http://127.0.0.1:9/elsewhere");
    EXPECT_EQ(links.baseAddress, "http://127.0.0.1:9/elsewhere") << "the request helper's address is the link's";

    GameLinks::reset();
    EXPECT_FALSE(links.loadingScene || links.mainScene || links.lobbyScene || links.shopLayer || links.settingLayer ||
                 links.cardSelectScene || links.slotScene || links.collectionScene || links.socialLayer);
    EXPECT_FALSE(links.showAlert || links.endApplication || links.isFBSessionOpened || links.FBPublishFeed);
    EXPECT_EQ(HttpUtil::getBaseAddress(), WQ_SERVER_BASE);
    EXPECT_EQ(HttpUtil::buildURL(REQUEST::LOGIN_USER), std::string(WQ_SERVER_BASE) + "/login/loginUser");
}

// A GameTest run by hand, as the test runner runs one: SetUp, the body, TearDown.
class Probe : public testsupport::GameTest {
public:
    using GameTest::SetUp;
    using GameTest::TearDown;
    void TestBody() override {}
};

// What a careless test leaves behind: a held packet, a reward counter, links, another server,
// a tuning value, a collection.
void leaveStateBehind() {
    StaticVars::s_userPacket = new Model::UserPacket();
    StaticVars::s_eventPacket = new Model::EventPacket();
    auto* theme = new Model::ThemePacket();
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    StaticVars::initRewardData();
    StaticVars::increaseReward(REWARD_COINS, 500);
    StaticVars::s_daily_base = 1;
    StaticVars::s_collections = {{1, std::vector<int>(16, 2)}};
    StaticVars::s_isSoundOn = true;
    // The link keeps a node alive until it is dropped.
    engine::Node* kept = engine::Node::create();
    kept->retain();
    std::shared_ptr<engine::Node> hold(kept, [](engine::Node* node) { node->release(); });
    GameLinks::get().shopLayer = [hold](int) { return hold.get(); };
    GameLinks::get().isFBSessionOpened = [] { return true; };
    HttpUtil::setBaseAddress("http://127.0.0.1:9/elsewhere");
}

TEST(GameTestHarness, StateATestLeavesBehindDoesNotReachTheNext) {
    {
        Probe first;
        first.SetUp();
        leaveStateBehind();
        first.TearDown(); // no leak: the reset releases what the state and the links held
    }
    Probe second;
    second.SetUp();
    EXPECT_EQ(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_eventPacket, nullptr);
    EXPECT_TRUE(StaticVars::s_themePacket.empty());
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), 0);
    EXPECT_TRUE(StaticVars::rewardCoins.empty());
    EXPECT_EQ(StaticVars::s_daily_base, 500);
    EXPECT_TRUE(StaticVars::s_collections.empty());
    EXPECT_FALSE(StaticVars::s_isSoundOn);
    EXPECT_FALSE(GameLinks::get().shopLayer);
    EXPECT_FALSE(GameLinks::get().isFBSessionOpened);
    EXPECT_EQ(HttpUtil::getBaseAddress(), WQ_SERVER_BASE);
    second.TearDown();
}

// A test that keeps a node past its end; the node is freed after the check so the process is clean.
void leakOneNode() {
    Probe leaking;
    leaking.SetUp();
    engine::Node* kept = engine::Node::create();
    kept->retain();
    leaking.TearDown();
    kept->release();
}

TEST(GameTestHarness, AnEngineObjectOutlivingItsTestFailsThatTest) {
    EXPECT_NONFATAL_FAILURE(leakOneNode(), "engine objects outlive the test");
}

TEST(GameTestHarness, ObjectsAnEarlierTestLeakedAreNotBlamedOnTheNext) {
    engine::Node* leaked = engine::Node::create();
    leaked->retain();
    {
        Probe next;
        next.SetUp();
        engine::Node::create(); // freed with the frame's pool
        next.TearDown();
    }
    EXPECT_FALSE(HasFailure());
    leaked->release();
}

} // namespace
