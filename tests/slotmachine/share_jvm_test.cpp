// The machine's share posts go through the Java bridge to the stand-in activity in a real JVM:
// with a Facebook session the activity gets the feed post, without one it gets nothing.
#include "SlotMachineFixture.h"

#include "JvmFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ActivityControl;

class SlotShareTest : public testsupport::JvmGameTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        JvmGameTest::SetUp();
        slotmachine::switchesOn();
        slotmachine::addTheme({1, 5, 1, 2});
        StaticVars::s_maxBetInfo = {{1, 100}};
        slotmachine::setPlayer(3, 100000)->facebookName = "Ann";
        engine::Scene* scene = testsupport::machineScene(1, machine);
        ASSERT_NE(scene, nullptr);
        runScene(scene);
    }
    void TearDown() override {
        machine = nullptr;
        JvmGameTest::TearDown();
    }
    SlotGameScene* machine = nullptr;
};

TEST_F(SlotShareTest, PostsReachTheActivityOnlyWithAFacebookSession) {
    ASSERT_NE(machine, nullptr);
    ActivityControl::setBool("fbSessionOpened", false);
    machine->menuAction5ofakindShare(nullptr);
    frames.step();
    EXPECT_TRUE(callsNamed("FBPublishFeed|").empty()) << "no post without a session";

    ActivityControl::setBool("fbSessionOpened", true);
    machine->menuAction5ofakindShare(nullptr);
    frames.step();
    const std::vector<std::string> posts = callsNamed("FBPublishFeed|");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("|Ann made Lucky 5 of a Kind!!!|"), std::string::npos) << posts[0];
    EXPECT_NE(posts[0].find("|Yay, Ann has just made Lucky 5 of a Kind! Join QUENDIRO and make your Luck!"),
              std::string::npos)
        << posts[0];
}

} // namespace
