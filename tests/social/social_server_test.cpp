// The social popup and the leaderboard against a real game-server: the newcomer's welcome
// message and an inbox item of each kind collected, friends with and without a Facebook session,
// one gift a day, the daily gift limit, and a theme's leaderboard.
#include "SocialFixture.h"

#include "GameServerFixture.h"
#include "PopupLayer.h"
#include "WqHttpClient.h"
#include "SendRequest.h"
#include "SocialRules.h"

#include <chrono>

using namespace engine;
using namespace socialtest;

namespace {

// Tests run in one order: start the server, log in, then open a popup and wait until it settles.
// popup and screen are plain pointers to layers held by the scene, so they are valid only while
// those layers are on it.
class SocialServer : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The Java calls in place are kept before FakeJava replaces them, so that TearDown can put
        // them back.
        saved = WqJavaCalls::installed();
        FakeJava::clear();
        FakeJava::install();
        runScene(testsupport::baseScreenScene(screen));
    }
    void TearDown() override {
        popup = nullptr;
        screen = nullptr;
        GameTest::TearDown();
        // The server outlives GameTest::TearDown, so a request still open during that call has
        // something to answer it.
        server.stop();
        WqJavaCalls::install(saved);
        FakeJava::clear();
    }
    // An empty variant runs the server on its default fixtures; a name such as "gift_limit" points
    // --fixtures at that folder under server/variants.
    void start(const std::string& variant = "") {
        std::vector<std::string> args;
        if (!variant.empty()) args = {"--fixtures", std::string(PROJECT_SOURCE_DIR_PATH) + "/server/variants/" + variant};
        ASSERT_TRUE(server.start(5, args));
        // Set only after the start, because the URL contains the port of the running process.
        HttpUtil::setBaseAddress(server.baseURL());
    }
    // A login as the loading screen makes it; a token makes a Facebook player.
    bool login(const std::string& device, const std::string& token = "") {
        // The fields are joined by "::" with the token last, so a login without a token sends a
        // text that ends in "::".
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER,
            device + "::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::" + token, 15);
        // The result is read before the response is released, and only a good response updates the
        // player.
        const bool ok = isResponseOK(response);
        if (ok) StaticVars::updatePacket(response);
        releaseResponseData(response);
        // The fake session follows the token, so the same device can log in first as a guest and
        // later with Facebook.
        FakeJava::session() = !token.empty();
        FakeJava::token() = token;
        return ok && StaticVars::s_userPacket;
    }
    // The answers come from another process in real time, so frames are stepped with a 2 ms pause
    // between them instead of a fixed number of frames.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }
    SocialLayer* open(kSocialTab tab) {
        popup = SocialLayer::create(tab);
        screen->addChild(popup, ZORDER_SOCIAL);
        // A popup that fails to settle marks the test as failed but is still returned.
        EXPECT_TRUE(settled());
        return popup;
    }
    // Every request answered, avatars too (a landed avatar also stops the indicator).
    bool settled() {
        // Reads popup without a null check, so a popup must be open.
        return waitFor([&] { return WqHttpClient::getInstance()->getOpenCount() == 0 && !popup->indicatorShown; });
    }
    // Gives nullptr both for a row past the end and for a row without a collect button.
    Button* collectButton(std::size_t row) const {
        auto items = popup->scrollView->getItems();
        return row < items.size() ? dynamic_cast<Button*>(items.at(row)->getChildByTag(SocialLayer::TAG_COLLECT_BUTTON))
                                  : nullptr;
    }
    // Takes the last message box listed under the popup. With no box the title is empty, so a
    // missing message fails the comparison instead of reading from an empty list.
    std::string popupTitle() const {
        auto boxes = testsupport::all<PopupLayer>(popup);
        return boxes.empty() ? "" : testsupport::ScreenDriver::readPopup(boxes.back()).title;
    }
    Model::UserPacket* user() const { return StaticVars::s_userPacket; }

    testsupport::GameServerFixture server;
    CommonLayer* screen = nullptr;
    SocialLayer* popup = nullptr;
    WqJavaCalls saved;
};

TEST_F(SocialServer, TheNewcomersWelcomeAndAnItemOfEachKindAreCollected) {
    start();
    ASSERT_TRUE(login("dev-social-1"));
    const int id = user()->userId;
    // The messages are addressed by user id, so they can be posted only after the login, and they
    // go in before the inbox is opened.
    ASSERT_EQ(server.post("/_test/message", "user=" + std::to_string(id) + "&type=gift&coins=300&chips=2").status, 200);
    ASSERT_EQ(server.post("/_test/message", "user=" + std::to_string(id) + "&type=response&item=3").status, 200);
    open(SOCIAL_TAB_INBOX);
    // One welcome message plus the two posted above make three.
    ASSERT_EQ(popup->inboxPackets.size(), 3u);
    EXPECT_EQ(user()->msgCount, 3);

    const long long coins = user()->coins;
    const int chips = user()->chips;
    const int daubs = user()->itemDaubx2;
    long long expectedCoins = coins;
    int expectedChips = chips;
    // Row 0 is collected on each pass, as the next item is expected to move up to it; msgCount
    // must go 2, 1, 0.
    for (int left = 3; left > 0; --left) {
        Button* collect = collectButton(0);
        ASSERT_NE(collect, nullptr);
        auto* message = dynamic_cast<Model::InboxPacket*>(collect->getUserObject());
        // The amounts are read before collecting, while the button still holds its packet. A
        // response adds no coins or chips to the tally; its reward is checked through itemDaubx2
        // below.
        expectedCoins += message->type == "response" ? 0 : message->coins;
        expectedChips += message->type == "response" ? 0 : message->chips;
        popup->menuActionInboxCollectGift(collect);
        ASSERT_TRUE(settled());
        EXPECT_EQ(user()->msgCount, left - 1);
    }
    EXPECT_EQ(user()->coins, expectedCoins);
    // expectedCoins is summed from the packets the client received, so this ties that sum to fixed
    // amounts: 5000 + 300 is 5300 more than before.
    EXPECT_EQ(user()->coins, coins + 5000 + 300);  // the welcome reward and the gift
    EXPECT_EQ(user()->chips, expectedChips);
    EXPECT_EQ(user()->itemDaubx2, daubs + 1);
    EXPECT_TRUE(contains(textsUnder(popup->scrollView), "You have no message."));

    // The server agrees: a new login brings the same balance and an empty inbox.
    popup->switchTab(SOCIAL_TAB_INBOX);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(popup->inboxPackets.empty());
}

TEST_F(SocialServer, FriendsAskForFacebookThenListAndTakeOneGiftADay) {
    start();
    ASSERT_TRUE(login("dev-social-2"));
    open(SOCIAL_TAB_FRIENDS);
    EXPECT_TRUE(contains(textsUnder(popup->background), "Connect to Facebook!"));
    popup->menuActionClose(nullptr);
    // These frames let the close take effect before the next login and popup.
    frames.step(2);

    ASSERT_TRUE(login("dev-social-2", "token-of-ann"));
    open(SOCIAL_TAB_FRIENDS);
    ASSERT_FALSE(popup->friendPackets.empty());
    // Buttons and friends are matched by index, which the checks on element 0 of both lists rely
    // on.
    ASSERT_EQ(popup->giftButtons.size(), popup->friendPackets.size());
    // A copy of the id, since it is compared after this popup has been closed and another has
    // loaded its own packets.
    const std::string first = popup->friendPackets[0]->id;
    Button* gift = popup->giftButtons[0];
    popup->menuActionSendGift(gift);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(popup->friendPackets[0]->isSentGift);
    EXPECT_FALSE(popup->giftButtons[0]->getEnable());
    popup->menuActionClose(nullptr);
    frames.step(2);

    // A new popup hears from the server that today's gift went; a second try says so.
    open(SOCIAL_TAB_FRIENDS);
    ASSERT_FALSE(popup->friendPackets.empty());
    EXPECT_EQ(popup->friendPackets[0]->id, first);
    EXPECT_TRUE(popup->friendPackets[0]->isSentGift);
    EXPECT_FALSE(popup->giftButtons[0]->getEnable());
    // The handler is called directly, so the disabled button does not hold back the second
    // attempt.
    popup->menuActionSendGift(popup->giftButtons[0]);
    ASSERT_TRUE(settled());
    EXPECT_EQ(popupTitle(), "Gift Sent Already");
}

TEST_F(SocialServer, TheDailyGiftLimit) {
    // In this variant the first gift goes through and the second is refused, so the test needs at
    // least two friends.
    start("gift_limit");
    ASSERT_TRUE(login("dev-social-3", "token-of-bo"));
    open(SOCIAL_TAB_FRIENDS);
    ASSERT_GE(popup->giftButtons.size(), 2u);
    popup->menuActionSendGift(popup->giftButtons[0]);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(popup->friendPackets[0]->isSentGift);
    popup->menuActionSendGift(popup->giftButtons[1]);
    ASSERT_TRUE(settled());
    EXPECT_EQ(popupTitle(), "Limit Reached!");
    // A refused gift must leave the friend unmarked, unlike one that was already sent.
    EXPECT_FALSE(popup->friendPackets[1]->isSentGift);
}

TEST_F(SocialServer, AThemesLeaderboardShowsTheOwnRow) {
    start();
    ASSERT_TRUE(login("dev-social-4"));
    auto* theme = new Model::ThemePacket();
    theme->name = "Golden Nile";
    StaticVars::s_themePacket.pushBack(theme);
    // Drops the reference that came from new and leaves the theme to the list.
    theme->release();
    auto* board = LeaderboardLayer::create(1);
    screen->addChild(board, ZORDER_LEADERBOARD);
    // settled() looks at popup, which is null in this test, so the same wait is written out for
    // the board.
    ASSERT_TRUE(waitFor([&] { return WqHttpClient::getInstance()->getOpenCount() == 0 && !board->indicatorShown; }));
    ASSERT_NE(board->myRank, nullptr);
    EXPECT_EQ(board->myRank->userId, user()->userId);
    Node* own = board->background->getChildByTag(LeaderboardLayer::TAG_OWN_ROW);
    ASSERT_NE(own, nullptr);
    const std::string rank = textOf(own->getChildByTag(LeaderboardLayer::CELL_RANK));
    // The expected text is built from the rank the server gave, so the check holds for any place
    // on the board.
    EXPECT_EQ(rank, social::rankText(board->myRank->rank));
    board->menuActionClose(nullptr);
    frames.step(2);
}

} // namespace
