// The main screen's lobby synchronisation and winners ticker: against game-server at entry and
// every 30 s, the jackpot signs and the ticker filled from its answer; scripted answers for the
// ticker's timing, the inbox badge and an answer that comes after the screen has left.
#include "ServerStreet.h"

#include "NumberLabel.h"
#include "WqLib.h"

#include <gtest/gtest.h>

namespace {

using namespace lobbytest;

class SyncOnServer : public ServerStreetTest {};

TEST_F(SyncOnServer, EntrySyncsAtOnceAndEvery30sFillingJackpotsAndTicker) {
    start();
    ASSERT_TRUE(server.post("/_test/requests/clear", "").status == 200);
    ASSERT_TRUE(open());
    NumberLabel* jackpot = screen->jackpotLabels.at(1); // hotel 2 holds the jackpot machine
    ASSERT_NE(jackpot, nullptr);
    jackpot->setString("0");
    ASSERT_TRUE(waitFor([&] { return !screen->winnerLabels[0]->getString().empty(); }));
    EXPECT_EQ(count("/user/syncLobbyData"), 1);
    // The label shows the theme's amount as the answer wrote it into the theme list.
    long long amount = 0;
    for (Model::ThemePacket* theme : StaticVars::s_themePacket)
        if (theme->type == THEME_KIND_JACKPOT && theme->hotelId == 2) amount = theme->jackpotCoin;
    EXPECT_GT(amount, 0);
    EXPECT_EQ(jackpot->getString(), toScoreString(amount));
    EXPECT_FLOAT_EQ(screen->winnerLabels[0]->getPositionX(), 0);
    frames.advance(30);
    ASSERT_TRUE(waitFor([&] { return count("/user/syncLobbyData") == 2; }));
}

class SyncScripted : public StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        standardThemes();
        addHotel({1, 2, "1"});
        addHotel({1, 2, "2"});
        setPlayer(3)->msgCount = 0;
        useScriptedNetwork();
        ASSERT_TRUE(open());
        frames.step();
    }
    // Answers the oldest sync post.
    void answer(const std::string& rest) {
        network.answer(-1, "{\"result_packet\":{\"status\":0}" + (rest.empty() ? "" : "," + rest) + "}");
        frames.step(2);
    }
    static std::string winners(const std::vector<std::string>& texts) {
        std::string out = "\"winner\":[";
        for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ",\"" : "\"") + texts[i] + "\"";
        return out + "]";
    }
    float xOf(int label) { return screen->winnerLabels[static_cast<std::size_t>(label)]->getPositionX(); }
    std::string textOf(int label) { return screen->winnerLabels[static_cast<std::size_t>(label)]->getString(); }
};

TEST_F(SyncScripted, TheTickerShowsEachTextForTwoSecondsThenSlidesItOut) {
    ASSERT_EQ(network.waiting(), 1u);
    EXPECT_NE(network.requests().back().body.find("user_id=7"), std::string::npos);
    answer(winners({"a", "b", "c"}));
    ASSERT_EQ(textOf(0), "a");
    EXPECT_FLOAT_EQ(xOf(0), 0);
    EXPECT_FLOAT_EQ(xOf(1), 770);
    EXPECT_FLOAT_EQ(xOf(2), 1540);
    EXPECT_EQ(textOf(3), "");
    EXPECT_FLOAT_EQ(xOf(3), 770);
    // After 2 s text 0 starts leaving; at 3.5 s text 1 rests in the window.
    frames.advance(1.9);
    EXPECT_FLOAT_EQ(xOf(0), 0);
    frames.advance(1.7);
    EXPECT_NEAR(xOf(0), -770, 0.5);
    EXPECT_NEAR(xOf(1), 0, 0.5);
    frames.advance(3.5);
    EXPECT_NEAR(xOf(2), 0, 0.5);
    // At 7 x 3 s every label jumps back to the right edge.
    frames.advance(21 - 7.1 + 0.2);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xOf(i), 770) << i;
}

TEST_F(SyncScripted, ANewAnswerRestartsTheTickerAndEmptiesTheLabelsItNoLongerNeeds) {
    answer(winners({"a", "b", "c"}));
    frames.advance(5);
    screen->syncData(0);
    answer(winners({"only"}));
    EXPECT_EQ(textOf(0), "only");
    EXPECT_FLOAT_EQ(xOf(0), 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(textOf(i), "") << i;
        EXPECT_FLOAT_EQ(xOf(i), 770) << i;
        EXPECT_EQ(screen->winnerLabels[static_cast<std::size_t>(i)]->getNumberOfRunningActions(), 0u) << i;
    }
    // An answer without winners runs the texts it shows once more, over ten rounds.
    screen->syncData(0);
    answer("");
    EXPECT_EQ(textOf(0), "only");
    EXPECT_FLOAT_EQ(xOf(0), 0);
    EXPECT_FLOAT_EQ(xOf(4), 770 * 4);
    frames.advance(7 * 9);
    EXPECT_LT(xOf(0), -770 * 10 + 1);
    frames.advance(7.5);
    EXPECT_FLOAT_EQ(xOf(0), 770);
}

TEST_F(SyncScripted, TwelveWinnersFillTheTenLabels) {
    std::vector<std::string> texts;
    for (int i = 0; i < 12; ++i) texts.push_back("w" + std::to_string(i));
    answer(winners(texts));
    ASSERT_EQ(screen->winnerLabels.size(), 10u);
    EXPECT_EQ(textOf(9), "w9");
    EXPECT_FLOAT_EQ(xOf(9), 770 * 9);
}

TEST_F(SyncScripted, JackpotsRewriteTheirHotelsSignAtOnceAndSkipUnknownThemes) {
    NumberLabel* sign = screen->jackpotLabels.at(1);
    ASSERT_NE(sign, nullptr);
    answer("\"jackpot_packet\":[{\"theme_id\":\"2\",\"theme_jackpot_reward\":\"1234567\"},"
           "{\"theme_id\":\"77\",\"theme_jackpot_reward\":\"5\"},"
           "{\"theme_id\":\"1\",\"theme_jackpot_reward\":\"9\"}]");
    EXPECT_EQ(sign->getString(), "1,234,567");
    EXPECT_EQ(StaticVars::s_themePacket.at(0)->jackpotCoin, 9) << "a theme without a sign still updates";
    EXPECT_EQ(screen->jackpotLabels.at(0), nullptr);
}

TEST_F(SyncScripted, TheInboxBadgeFollowsTheCount) {
    // The bottom bar's social button stands in here.
    screen->socialButton = Button::create("ui/blank.png", nullptr, Button::NO_EFFECT);
    screen->rootNode->addChild(screen->socialButton);
    answer("\"message_count\":\"12\"");
    engine::Sprite* badge = screen->msgBadge;
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(badge), "ui/socialmsg_bg2.png"));
    EXPECT_EQ(badge->getLocalZOrder(), 2);
    EXPECT_EQ(screen->msgCountLabel->getString(), "12");
    screen->syncData(0);
    answer("\"message_count\":\"3\"");
    EXPECT_EQ(screen->msgBadge, badge) << "the same badge, its picture swapped";
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(badge), "ui/socialmsg_bg1.png"));
    EXPECT_EQ(screen->msgCountLabel->getString(), "3");
    // A count of 0 from the server never clears it; the count going to 0 does.
    screen->syncData(0);
    answer("\"message_count\":\"0\"");
    EXPECT_EQ(screen->msgBadge, badge);
    StaticVars::s_userPacket->msgCount = 0;
    screen->refreshMessageCount();
    EXPECT_EQ(screen->msgBadge, nullptr);
    EXPECT_EQ(all<engine::Sprite>(screen->socialButton).size(), 1u);
}

TEST_F(SyncScripted, AnAnswerAfterTheScreenLeftIsDropped) {
    ASSERT_EQ(network.waiting(), 1u);
    runScene(engine::Scene::create());
    screen = nullptr;
    network.answer(-1, "{\"result_packet\":{\"status\":0},\"message_count\":\"4\",\"winner\":[\"x\"]}");
    frames.step(3);
    EXPECT_EQ(StaticVars::s_userPacket->msgCount, 0);
}

} // namespace
