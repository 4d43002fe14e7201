// The card selection against a real game-server: the start it accepts and the chips the client
// spends, and a round left with the back button after the start answer, which the server charges
// at the next start.
#include "CardSelectFixture.h"

#include "GameServerFixture.h"
#include "SendRequest.h"

#include <chrono>
#include <functional>

using namespace engine;
using namespace cardselecttest;
using testsupport::ScreenDriver;

namespace {

// Reuses the screen fixture but swaps the scripted network for a running server, then logs in and
// fills the shared packets from the answer. The scripted preload stays, so a test still has to
// report the sounds in itself.
class CardSelectServerTest : public CardSelectTest {
protected:
    void SetUp() override {
        CardSelectTest::SetUp();
        network.uninstall();
        ASSERT_TRUE(server.start(5));
        HttpUtil::setBaseAddress(server.baseURL());
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, "cardselect-test::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::", 15);
        ASSERT_TRUE(isResponseOK(response));
        StaticVars::updatePacket(response);
        StaticVars::s_themePacket.clear();
        // The entries are cloned because the response that holds them is released just below,
        // while the theme list has to last for the whole test.
        if (auto* themes = response->list<Model::ThemePacket>("THEME_PACKETS"))
            for (Model::ThemePacket* entry : *themes) StaticVars::s_themePacket.pushBack(entry->clone());
        releaseResponseData(response);
        ASSERT_NE(StaticVars::s_userPacket, nullptr);
    }
    void TearDown() override {
        // Open requests are finished first, while the server can still answer them; the server is
        // stopped last.
        finishRequests();
        CardSelectTest::TearDown();
        server.stop();
    }

    // A real server answers in real time, so stepping simulated frames alone could run out before
    // the reply is in.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(1));
    }

    // Opens room `themeNumber` of hotel 1 and chooses the cards; true once the start is answered.
    bool start(int themeNumber, int cards) {
        engine::Scene* scene = CardSelectScene::scene(1, themeNumber);
        select = dynamic_cast<CardSelectScene*>(scene->getChildByTag(TAG_CARD_SELECT_SCENE));
        runScene(scene);
        frames.advance(1.5);
        if (select->cardButtons.size() < static_cast<std::size_t>(cards)) return false;
        touches.tapNode(select->cardButtons[static_cast<std::size_t>(cards - 1)]);
        frames.step();
        // Either outcome ends the wait: a preload list after an accepted start or a popup after a
        // failure. True therefore means answered, not accepted, and callers check the popups
        // themselves.
        return waitFor([this] { return !PreloadRecord::lists().empty() || !ScreenDriver::popups().empty(); });
    }

    testsupport::GameServerFixture server;
};

TEST_F(CardSelectServerTest, TheServerAcceptsTheStartAndTheClientSpendsTheRoundCost) {
    const int chips = StaticVars::s_userPacket->chips;
    const int fixed = BingoRules::themePacket(3)->fixedCost;
    ASSERT_TRUE(start(3, 2));
    EXPECT_TRUE(ScreenDriver::popups().empty()) << "no error popup";
    EXPECT_EQ(select->roundCost, 2 * fixed);
    EXPECT_EQ(StaticVars::s_userPacket->chips, chips - 2 * fixed);
    PreloadRecord::answer()->store(1);
    // Eleven seconds cover the longest countdown, 9, and the change of scene.
    frames.advance(11);
    BingoGameScene* round = ScreenDriver::screen<BingoGameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->_roundCost, select ? 2 * fixed : 0);
}

// With a balance of C and a card price of F, the first start leaves C - 2F on the client. The
// second answer brings a balance already charged for the abandoned round, and the client takes F
// from it, giving C - 3F. Without that charge the result would be C - F.
TEST_F(CardSelectServerTest, ARoundLeftAfterTheStartAnswerIsChargedAtTheNextStart) {
    const int chips = StaticVars::s_userPacket->chips;
    const int fixed = BingoRules::themePacket(3)->fixedCost;
    ASSERT_TRUE(start(3, 2));
    touches.tapNode(select->backButton);
    frames.advance(1);
    EXPECT_EQ(lobbies, std::vector<int>{1});
    EXPECT_EQ(StaticVars::s_userPacket->chips, chips - 2 * fixed);

    // The list from the first start has to go, otherwise the wait inside start() would be
    // satisfied at once, before the second answer.
    PreloadRecord::lists().clear();
    ASSERT_TRUE(start(3, 1));
    EXPECT_TRUE(ScreenDriver::popups().empty());
    EXPECT_EQ(StaticVars::s_userPacket->chips, chips - 2 * fixed - fixed)
        << "the server charged the round left, the client spent the new one";
}

} // namespace
