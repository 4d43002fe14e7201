// The invite page's request dialog through the stand-in activity in a real JVM: the message and
// the id text it records, and the invite button enabled again when the dialog reports its end.
#include "SocialFixture.h"

#include "JvmFixture.h"

using namespace engine;
using namespace socialtest;
using testsupport::ActivityControl;

namespace {

class InviteDialog : public testsupport::JvmGameTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        JvmGameTest::SetUp();
        useScriptedNetwork();
        ActivityControl::setBool("fbSessionOpened", true);
        ActivityControl::setString("facebookToken", "TOKEN");
        auto* user = new Model::UserPacket();
        user->userId = 77;
        user->facebookId = "fb77";
        if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
        StaticVars::s_userPacket = user;
        runScene(testsupport::baseScreenScene(screen));
    }
    void TearDown() override {
        popup = nullptr;
        JvmGameTest::TearDown();
    }
    Button* inviteButton() const {
        for (Node* node : popup->pageNodes)
            if (contains(textsUnder(node), "INVITE")) return dynamic_cast<Button*>(node);
        return nullptr;
    }
    CommonLayer* screen = nullptr;
    SocialLayer* popup = nullptr;
};

TEST_F(InviteDialog, TheActivityRecordsTheDialogAndItsEndEnablesTheButton) {
    popup = SocialLayer::create(SOCIAL_TAB_INVITE);
    screen->addChild(popup, ZORDER_SOCIAL);
    frames.step(2);
    ASSERT_EQ(network.count(REQUEST::GET_INVITABLE_FRIENDS), 1u);
    network.answer(REQUEST::GET_INVITABLE_FRIENDS,
                   R"({"result_packet":{"status":0,"message":"invite_ok"},"invite_packet":[)"
                   R"({"id":"i0","name":"A","picture":""},{"id":"i1","name":"B","picture":""},{"id":"i2","name":"C","picture":""}]})");
    frames.step(3);
    ASSERT_EQ(popup->inviteChecks.size(), 3u);
    popup->onInviteCheckPressed(popup->inviteChecks[0]);
    popup->onInviteCheckPressed(popup->inviteChecks[2]);

    // Held first: the button stays disabled until the dialog reports its end.
    ActivityControl::setInt("handBackMode", ActivityControl::Hold);
    Button* invite = inviteButton();
    ASSERT_NE(invite, nullptr);
    popup->onInvitePressed(invite);
    testsupport::JvmTest::settle();
    frames.step(3);
    EXPECT_FALSE(invite->getEnable());
    bool recorded = false;
    for (const std::string& call : ActivityControl::calls())
        if (call == "FBRequestDialog|What happens on Varav Eriviz? Come and Play QUENDIRO with me!|i0,i2,") recorded = true;
    EXPECT_TRUE(recorded);
    ActivityControl::takeHeldHandles();

    // Handed back at once: enabled again a frame later.
    ActivityControl::setInt("handBackMode", ActivityControl::Run);
    popup->onInvitePressed(invite);
    testsupport::JvmTest::settle();
    frames.step(3);
    EXPECT_TRUE(invite->getEnable());
}

} // namespace
