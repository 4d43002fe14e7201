// The bottom bar of the street and the lobbies: the countdown and its tick, the bonus button's
// two states in one place, the inbox badge, the name, the profile picture through the cache, the
// Earn Coins popup and its rows, and a collect against game-server's clock with the coins and
// chips flying in.
#include "LobbyFixture.h"

#include "LobbyRules.h"
#include "MainScene.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "TopBar.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

using namespace engine;
using namespace lobbytest;

namespace {

// ---- Arithmetic

TEST(Countdown, WritesHoursMinutesAndSeconds) {
    // The hours do not wrap at a day and may grow to three digits: 25 * 3600 + 61 is 90061
    // seconds, written 25:01:01. A negative time reads as zero.
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {1, "00:00:01"}, {59, "00:00:59"}, {60, "00:01:00"}, {3599, "00:59:59"},
                 {3600, "01:00:00"}, {25 * 3600 + 61, "25:01:01"}, {100 * 3600, "100:00:00"}, {-5, "00:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(lobby::countdownText(c.seconds), c.text) << c.seconds;
}

// Up to 13 characters the size stays 30, and beyond that it shrinks with the length: 26 is twice
// 13, so the size halves to 15. The badge picture changes at 10, where the count gets a second
// digit, and a count of zero or less gives an empty name, meaning no badge.
TEST(BarChoices, NameSizeAndInboxBadge) {
    EXPECT_FLOAT_EQ(lobby::nameFontSize(5), 30);
    EXPECT_FLOAT_EQ(lobby::nameFontSize(13), 30);
    EXPECT_FLOAT_EQ(lobby::nameFontSize(26), 15);
    EXPECT_EQ(lobby::inboxBadge(0), "");
    EXPECT_EQ(lobby::inboxBadge(-3), "");
    EXPECT_EQ(lobby::inboxBadge(9), "ui/socialmsg_bg1.png");
    EXPECT_EQ(lobby::inboxBadge(10), "ui/socialmsg_bg2.png");
}

// ---- On a lobby

class BottomBarTest : public LobbyTest {
protected:
    // Needs a lobby on the stage: call it after open() has succeeded.
    BottomBar& bar() { return *lobby->bottomBar; }
    // Runs one second of the countdown by hand, without stepping frames, so a test knows exactly
    // how many ticks have passed.
    void tick() { bar().updateBonusTime(1); }
    // The marker text keeps a missing label apart from one that is empty.
    std::string countdown() { return bar().bonusTimeLabel ? bar().bonusTimeLabel->getString() : "<none>"; }
    // Both signs must agree: the button takes presses and wears the ready picture.
    bool showsReady() {
        return bar().bonusButton->getEnable() &&
               testsupport::endsWith(testsupport::textureOf(bar().bonusButton), "bt_bonus.png");
    }
};

// Starting at 1, the change takes two ticks. The first brings bonusDate to 0 and leaves the button
// waiting; the second finds no time left, removes the label and swaps the picture.
TEST_F(BottomBarTest, TheTickCountsDownKeepsTheLastTextAndThenOffersTheBonus) {
    setPlayer(2, 1);
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(countdown(), "00:00:01");
    EXPECT_FALSE(bar().bonusButton->getEnable());
    tick();
    EXPECT_FLOAT_EQ(StaticVars::s_userPacket->bonusDate, 0);
    EXPECT_EQ(countdown(), "00:00:01") << "at 0 the label keeps its last text";
    tick();
    EXPECT_TRUE(showsReady());
    EXPECT_EQ(bar().bonusTimeLabel, nullptr);
    EXPECT_TRUE(bar().bonusButton->getChildren().empty());
    tick();
    EXPECT_TRUE(showsReady()) << "a tick that finds it ready does nothing";
}

// A tick takes a whole second, so 0.5 goes to -0.5 without passing through 0. The test holds that
// a negative rest is treated like zero: the text stays, and the next tick offers the bonus.
TEST_F(BottomBarTest, AHalfSecondLeftIsPassedOverAndALongCountdownReadsInHours) {
    setPlayer(2, 0.5f);
    ASSERT_NE(open(1), nullptr);
    const std::string before = countdown();
    tick();
    EXPECT_FLOAT_EQ(StaticVars::s_userPacket->bonusDate, -0.5f);
    EXPECT_EQ(countdown(), before);
    tick();
    EXPECT_TRUE(showsReady());

    // The tick counts one second off before it writes, so 90062 seconds show as 25:01:01. It also
    // has to bring back the label that the ready state removed.
    StaticVars::s_userPacket->bonusDate = 25 * 3600 + 62;
    tick();
    EXPECT_EQ(countdown(), "25:01:01");
}

// The tick that turns the button also counts: 100 becomes 99, which reads 00:01:39.
TEST_F(BottomBarTest, ASyncThatBringsACountdownTurnsTheReadyButtonToWaiting) {
    setPlayer(2, 0);
    ASSERT_NE(open(1), nullptr);
    ASSERT_TRUE(showsReady());
    StaticVars::s_userPacket->bonusDate = 100;
    tick();
    EXPECT_FALSE(bar().bonusButton->getEnable());
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(bar().bonusButton), "bt_bonustimer.png"));
    EXPECT_EQ(countdown(), "00:01:39");
    // A press while it counts down does nothing.
    bar().menuActionCollectBonus(bar().bonusButton);
    EXPECT_EQ(network.count(REQUEST::COLLECT_BONUS), 0u);
}

// The window is widened before the lobby is built so that the edge offset is above zero; with an
// offset of 0 the checks could not tell which way a button moves. The bonus button shifts right by
// it and the social button left.
TEST_F(BottomBarTest, TheBonusButtonStandsInOnePlaceInBothStates) {
    setWindowSize(1136, 640);
    setPlayer(2, 0);
    ASSERT_NE(open(1), nullptr);
    const Vec2 g = BottomBar::edgeOffset();
    ASSERT_GT(g.x, 0);
    const Vec2 ready = bar().bonusButton->getPosition();
    EXPECT_FLOAT_EQ(ready.x, 825 + g.x);
    EXPECT_FLOAT_EQ(ready.y, 57.5f - g.y);
    StaticVars::s_userPacket->bonusDate = 10;
    tick();
    EXPECT_EQ(bar().bonusButton->getPosition(), ready);
    EXPECT_FLOAT_EQ(bar().socialButton->getPositionX(), 155 - g.x);
}

// The lobby is opened anew in each round, after the player is changed, so what is checked is the
// bar as built. The names have 0, 13 and 26 characters, and the message counts sit on both sides
// of the step from one digit to two.
TEST_F(BottomBarTest, BadgeAndNameFollowThePlayer) {
    const struct {
        int messages;
        const char* badge; // nullptr: none
        const char* name;
        float size;
    } cases[] = {{0, nullptr, "", 30}, {9, "socialmsg_bg1.png", "Thirteen char", 30},
                 {10, "socialmsg_bg2.png", "Twenty-six characters long", 15}};
    for (const auto& c : cases) {
        Model::UserPacket* user = setPlayer(2);
        user->msgCount = c.messages;
        user->facebookName = c.name;
        ASSERT_NE(open(1), nullptr);
        if (c.badge) {
            ASSERT_NE(bar().msgBadge, nullptr) << c.messages;
            EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(bar().msgBadge), c.badge));
            ASSERT_NE(bar().msgCountLabel, nullptr);
            EXPECT_EQ(bar().msgCountLabel->getString(), std::to_string(c.messages));
        } else {
            EXPECT_EQ(bar().msgBadge, nullptr);
        }
        // An empty name is shown as "Guest", so that is the text to look for in the first round.
        Label* name = ScreenDriver::label(*c.name ? c.name : "Guest", bar().socialButton);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_FLOAT_EQ(name->getSystemFontSize(), c.size) << c.name;
    }
}

// Follows one picture address through three builds: a gif causes no request, a jpg causes one, and
// the same jpg is then read from disk, so the count stays at 1. The stored file name drops the
// query, turning abc.jpg?x=1 into abc.jpg.
TEST_F(BottomBarTest, ProfilePictureComesFromTheCacheOrIsFetchedOnce) {
    Model::UserPacket* user = setPlayer(2);
    user->facebookPic = "http://pictures.example/abc.gif";
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(network.count(), 0u) << "a gif is neither shown nor fetched";

    user->facebookPic = "http://pictures.example/abc.jpg?x=1";
    ASSERT_NE(open(1), nullptr);
    ASSERT_EQ(network.count(), 1u);
    EXPECT_EQ(network.requests().back().url, user->facebookPic);
    const std::size_t before = all<Sprite>(bar().socialButton).size();
    network.answer(-1, pngBytes(96, 96));
    frames.step(2);
    const std::string stored =
        CommonLayer::pictureCachePath(user->facebookPic, CommonLayer::PictureKind::Profile);
    EXPECT_TRUE(testsupport::endsWith(stored, "images/abc.jpg"));
    EXPECT_TRUE(Files::getInstance()->isFileExist(stored));
    EXPECT_EQ(all<Sprite>(bar().socialButton).size(), before) << "the placeholder gave way to the round picture";
    // The download is 96 wide and the mask 80, so a sprite 80 wide at scale 1 is the masked result
    // and not the download scaled down.
    bool round = false;
    for (Sprite* s : all<Sprite>(bar().socialButton))
        round = round || (s->getContentSize().width == 80 && std::abs(s->getScale() - 1.0f) < 0.001f);
    EXPECT_TRUE(round);

    // On disk now: the next build shows it without a download.
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(network.count(), 1u);
}

// Goes through the popup twice, first for a player without a Facebook id and then for one with it,
// since the id decides whether the Facebook row can be pressed.
TEST_F(BottomBarTest, EarnCoinsRowsOpenTheInboxFacebookAndTheShop) {
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(bar().earnCoinButton);
    frames.step(30);
    auto* popup = dynamic_cast<ModalLayer*>(ScreenDriver::popups().empty() ? nullptr : ScreenDriver::popups().front());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), BottomBar::kEarnCoinZOrder);
    EXPECT_NE(ScreenDriver::label("Earn Coins", popup), nullptr);
    Button* gifts = ScreenDriver::button(popup, "btn_collect_gifts.png");
    Button* facebook = ScreenDriver::button(popup, "btn_facebook_connect.png");
    Button* buy = ScreenDriver::button(popup, "btn_buy_coins.png");
    ASSERT_TRUE(gifts && facebook && buy);
    EXPECT_TRUE(facebook->getEnable());
    touches.tapNode(gifts);
    touches.tapNode(buy);
    frames.step();
    // Tab 3003 is the inbox. Both taps are recorded although the popup was not closed between
    // them.
    EXPECT_EQ(opened.socialTabs, std::vector<int>{3003});
    EXPECT_EQ(opened.shopTabs, std::vector<int>{SHOP_TAB_COINS});
    EXPECT_FALSE(ScreenDriver::popups().empty()) << "the popup stays under what its rows open";
    touches.tapNode(ScreenDriver::button(popup, "btn_close.png"));
    frames.step(2);
    EXPECT_TRUE(ScreenDriver::popups().empty());

    // Connected already: the Facebook row is greyed and inert.
    StaticVars::s_userPacket->facebookId = "fb-1";
    // The id is set before the popup is opened again, because the row takes its state when it is
    // built.
    bar().menuActionEarnCoin(nullptr);
    frames.step(30);
    popup = dynamic_cast<ModalLayer*>(ScreenDriver::popups().front());
    facebook = ScreenDriver::button(popup, "btn_facebook_connect.png");
    ASSERT_NE(facebook, nullptr);
    EXPECT_FALSE(facebook->getEnable());
    EXPECT_EQ(facebook->getColor(), Color3B(120, 120, 120));
}

// The login link keeps the callback instead of calling it, so the test decides when the login ends
// and can look at the time in between. The lambdas refer to locals of this test and are of no use
// after it.
TEST_F(BottomBarTest, ConnectFacebookLogsInAndRestartsThroughTheLoadingScreen) {
    std::vector<bool> logins;
    std::function<void()> finished;
    GameLinks::get().FBLogin = [&](std::function<void()> done, bool allowUI) {
        logins.push_back(allowUI);
        finished = std::move(done);
    };
    int restarts = 0;
    GameLinks::get().loadingScene = [&] {
        ++restarts;
        return Scene::create();
    };
    ASSERT_NE(open(1), nullptr);
    bar().menuActionEarnCoin(nullptr);
    frames.step(30);
    Button* facebook = ScreenDriver::button(ScreenDriver::popups().front(), "btn_facebook_connect.png");
    ASSERT_NE(facebook, nullptr);
    touches.tapNode(facebook);
    frames.step();
    // The login may show its own screens here, because the player asked for it with a tap.
    EXPECT_EQ(logins, std::vector<bool>{true});
    EXPECT_EQ(restarts, 0) << "nothing until Java reports the login";
    ASSERT_TRUE(finished);
    finished();
    EXPECT_EQ(restarts, 1);
}

// The two sprites differ in size and place, so the result shows which one it follows. Their
// positions are put back afterwards, but the new blend functions stay on them.
TEST_F(BottomBarTest, MaskedPictureTakesTheMasksSizeAndPlaceAndPutsBothBack) {
    Sprite* picture = Sprite::create("ui/lobby/bet_bg.png"); // 220 x 44
    Sprite* mask = Sprite::create("ui/social_pic_mask.png"); // 80 x 80
    ASSERT_TRUE(picture && mask);
    picture->setPosition(10, 20);
    mask->setPosition(49, 53);
    const BlendFunc before = picture->getBlendFunc();
    Sprite* round = maskedSpriteWithSprite(picture, mask);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->getContentSize(), Size(80, 80));
    EXPECT_EQ(round->getPosition(), Vec2(49, 53));
    // A picture drawn into a render texture comes out upside down, and the flip sets it right.
    EXPECT_TRUE(round->isFlippedY());
    EXPECT_EQ(picture->getPosition(), Vec2(10, 20));
    EXPECT_EQ(mask->getPosition(), Vec2(49, 53));
    // With ONE and ZERO the mask replaces what is in the target, alpha included. The picture with
    // DST_ALPHA and ZERO is then multiplied by that alpha, so it shows only where the mask is
    // opaque.
    EXPECT_EQ(mask->getBlendFunc(), (BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ZERO}));
    EXPECT_EQ(picture->getBlendFunc(), (BlendFunc{backend::BlendFactor::DST_ALPHA, backend::BlendFactor::ZERO}));
    EXPECT_NE(picture->getBlendFunc(), before);
    EXPECT_EQ(maskedSpriteWithSprite(nullptr, mask), nullptr);
}

// Tab 3003 is the inbox and 3001 the friends. In a lobby the open Facebook session decides between
// them; on the street the button leads to the friends even without one.
TEST_F(BottomBarTest, SocialOpensTheInboxInALobbyWithoutFacebookAndFriendsOnTheStreet) {
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(bar().socialButton);
    frames.step();
    EXPECT_EQ(opened.socialTabs, std::vector<int>{3003});
    GameLinks::get().isFBSessionOpened = [] { return true; };
    touches.tapNode(bar().socialButton);
    frames.step();
    EXPECT_EQ(opened.socialTabs, (std::vector<int>{3003, 3001}));

    // The session is closed again so that the last tab can come only from being on the street.
    GameLinks::get().isFBSessionOpened = [] { return false; };
    runScene(MainScene::scene());
    auto* street = ScreenDriver::screen<MainScene>();
    ASSERT_TRUE(street && street->bottomBar && street->bottomBar->socialButton);
    EXPECT_EQ(street->bottomBar->socialButton->getTag(), BottomBar::kMainSocialTag);
    EXPECT_NE(ScreenDriver::label("Collection", street), nullptr);
    // The street keeps a list of its buttons, and those of the bar must be in it too.
    for (Button* b : {street->socialButton, street->collectionButton, street->earnCoinButton, street->bonusButton})
        EXPECT_NE(std::find(street->buttons.begin(), street->buttons.end(), b), street->buttons.end());
    touches.tapNode(street->bottomBar->socialButton);
    frames.step();
    EXPECT_EQ(opened.socialTabs.back(), 3001);
}

// Items are counted by kind and not by amount: the entries 1 and 2 among 16 give "2", not 3.
TEST_F(BottomBarTest, TheLobbyCollectionButtonCountsTheHotelsItems) {
    StaticVars::s_collections[1] = std::vector<int>(16, 0);
    StaticVars::s_collections[1][0] = 1;
    StaticVars::s_collections[1][5] = 2;
    ASSERT_NE(open(1), nullptr);
    EXPECT_NE(ScreenDriver::label("2", bar().collectionButton), nullptr);
    EXPECT_NE(ScreenDriver::label("/16", bar().collectionButton), nullptr);
}

// ---- Collect against game-server

class CollectBonus : public LobbyServerTest {
protected:
    BottomBar& bar() { return *lobby->bottomBar; }
    // Matches the end of the texture name, as the button lookup does, but counts the sprites
    // instead of stopping at the first.
    int spritesOn(Node* root, const std::string& picture) {
        int count = 0;
        for (Sprite* s : all<Sprite>(root))
            if (testsupport::endsWith(testsupport::textureOf(s), picture)) ++count;
        return count;
    }
};

// Runs one collect twice against the same server: refused while its clock says the bonus is not
// due, then paid once that clock has moved on an hour. The coins and chips are noted first, so
// both outcomes are measured against the same start.
TEST_F(CollectBonus, AnEarlyCollectIsRefusedThenTheServersClockLetsItThrough) {
    start();
    // The device thinks the bonus is due; the server does not.
    StaticVars::s_userPacket->bonusDate = 0;
    const long long coins = StaticVars::s_userPacket->coins;
    const int chips = StaticVars::s_userPacket->chips;
    ASSERT_NE(open(1), nullptr);
    ASSERT_TRUE(bar().bonusReady());
    touches.tapNode(bar().bonusButton);
    frames.step();
    // The press disables the button at once, before an answer is there, so a second press cannot
    // send the request again.
    EXPECT_FALSE(bar().bonusButton->getEnable());
    EXPECT_TRUE(lobby->indicatorShown);
    ASSERT_TRUE(waitFor([&] { return !lobby->indicatorShown; }));
    ASSERT_FALSE(ScreenDriver::popups().empty());
    EXPECT_EQ(ScreenDriver::readPopup(ScreenDriver::popups().front()).title, "Warning");
    EXPECT_EQ(StaticVars::s_userPacket->coins, coins);
    // The refusal left bonusDate at 0, so one tick is enough to make the button ready again.
    lobby->updateBonusTime(1);
    EXPECT_TRUE(bar().bonusButton->getEnable()) << "the next tick offers the bonus again";
    // The warning is closed so that it does not lie over the next tap, and so that the later check
    // for no popups speaks of the second collect.
    for (Node* popup : ScreenDriver::popups())
        if (auto* box = dynamic_cast<PopupBase*>(popup)) box->close();

    ASSERT_TRUE(server.advanceClock(3600));
    touches.tapNode(bar().bonusButton);
    // Waits for the coins themselves, since they change when the accepted answer is taken in.
    ASSERT_TRUE(waitFor([&] { return StaticVars::s_userPacket->coins > coins; }));
    EXPECT_EQ(StaticVars::s_userPacket->coins, coins + 200);
    EXPECT_EQ(StaticVars::s_userPacket->chips, chips + 5);
    EXPECT_GT(StaticVars::s_userPacket->bonusDate, 0);
    EXPECT_TRUE(ScreenDriver::popups().empty());
    Node* flights = lobby->topBar->rootNode;
    // Ten sprites fly for each kind whatever the amount: 200 coins and 5 chips both give ten.
    EXPECT_EQ(spritesOn(flights, "ui/coin.png"), 10);
    EXPECT_EQ(spritesOn(flights, "ui/chip.png"), 10);
    EXPECT_NE(testsupport::labelWithText(flights, "+200"), nullptr);
    EXPECT_NE(testsupport::labelWithText(flights, "+5"), nullptr);
    EXPECT_FALSE(bar().bonusButton->getEnable());
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(bar().bonusButton), "bt_bonustimer.png"));
    // The target is checked and not the text, because the label may still be counting up to it.
    EXPECT_EQ(lobby->topBar->coinLabel->targetNumber, coins + 200);

    // The flights end and clear themselves; the countdown starts at the next tick.
    frames.advance(4.5);
    EXPECT_EQ(spritesOn(flights, "ui/coin.png"), 0);
    EXPECT_EQ(spritesOn(flights, "ui/chip.png"), 0);
    // The time stepped above also covers a tick, which is what creates the label.
    ASSERT_NE(bar().bonusTimeLabel, nullptr);
    EXPECT_NE(bar().bonusTimeLabel->getString(), "");
}

} // namespace
