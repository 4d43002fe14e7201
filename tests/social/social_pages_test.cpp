// The social popup's pages: friend rows and levels, the avatar rules and their bounded queue, and
// the invite page's selection, id text and request dialog.
#include "SocialFixture.h"

#include "AvatarFetch.h"
#include "SocialRules.h"

#include "platform/Files.h"

using namespace engine;
using namespace socialtest;

namespace {

// Runs the small rule functions on plain values, then drives whole pages of the popup. A page test
// sets the fake session first, because the friends and invite tabs decide by it whether to ask for
// a list, then opens a tab, answers the request and inspects the rows. Picture downloads share the
// scripted network with the list requests but carry a negative type, and they are answered as type
// -1. The dialog tests hold on to the end callback that FakeJava recorded and run it at a chosen
// moment, so the page can change or go away in between.
TEST(SocialRules, LevelsRanksAndGifAddresses) {
    // Levels of up to three digits are shown as they are, with either sign. From 1000 and from
    // -1000 outwards the level is shown as 0.
    const std::pair<int, int> levels[] = {{999, 999}, {1000, 0}, {-999, -999}, {-1000, 0}, {0, 0}};
    for (auto [level, shown] : levels) EXPECT_EQ(social::shownLevel(level), shown) << level;
    EXPECT_EQ(social::rankText(0), "\xE2\x80\x94");
    EXPECT_EQ(social::rankText(-3), "\xE2\x80\x94");
    EXPECT_EQ(social::rankText(1), "1");
    // The address has to end in lower case .gif, so capitals or a query text after the ending make
    // it an ordinary picture.
    const std::pair<const char*, bool> gifs[] = {
        {"http://x/a.gif", true}, {"http://x/a.GIF", false}, {"http://x/a.gif?s=1", false}, {"http://x/a.png", false}};
    for (auto [url, gif] : gifs) EXPECT_EQ(social::isGifAddress(url), gif) << url;
}

TEST_F(SocialTest, FriendRowsShowLevelsAndSentGifts) {
    // session() hands out a reference, so the flag is set in place, and it has to be set before
    // open picks the page.
    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    answer(REQUEST::GET_PLAYING_FRIEND_LIST,
           ok("friend_ok", R"("friend_packet":[)"
                           R"({"id":"a","first_name":"Ann","last_name":"Lee","picture":"","level":"999","is_sent_gift":"0"},)"
                           R"({"id":"b","first_name":"Bo","last_name":"Ray","picture":"","level":"1000","is_sent_gift":"1"}])"));
    ASSERT_EQ(rows().size(), 4u);  // two friends, the add-friend row, the footer
    const auto first = textsUnder(rows()[0]);
    EXPECT_TRUE(contains(first, "Ann Lee"));
    EXPECT_TRUE(contains(first, "Lv.999"));
    EXPECT_TRUE(contains(textsUnder(rows()[1]), "Lv.0"));
    ASSERT_EQ(popup->giftButtons.size(), 2u);
    EXPECT_TRUE(popup->giftButtons[0]->getEnable());
    // The second friend came with is_sent_gift 1, so the button is drawn but cannot be pressed.
    EXPECT_FALSE(popup->giftButtons[1]->getEnable());
    // The tag is the friend's index in the list, and the send handler finds the friend through it.
    EXPECT_EQ(popup->giftButtons[1]->getTag(), 1);
    EXPECT_TRUE(contains(textsUnder(popup->giftButtons[1]), "Send Gift"));
    EXPECT_TRUE(contains(textsUnder(rows()[2]), "Add new friends for more fun!"));

    // A gift tag outside the list sends nothing.
    popup->giftButtons[0]->setTag(7);
    popup->menuActionSendGift(popup->giftButtons[0]);
    // Tag 7 is beyond the two friends, so the handler has to check the range before it reads the
    // list.
    EXPECT_EQ(network.count(REQUEST::SEND_GIFT), 0u);
}

TEST_F(SocialTest, AvatarRules) {
    const std::string cached = "http://pics/cached.png";
    const std::string bytes = pngBytes(200, 200);
    // Stored before the popup opens, so friend b's picture is already in the cache when the rows
    // are built.
    ASSERT_TRUE(CommonLayer::storePicture(cached, bytes.data(), bytes.size(), CommonLayer::PictureKind::Profile));
    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    // Builds one friend where just the id and the picture address differ, so each row stands for
    // one picture rule.
    auto pal = [](const std::string& id, const std::string& picture) {
        return R"({"id":")" + id + R"(","first_name":"P","last_name":"Q","picture":")" + picture + R"(","level":"1"})";
    };
    answer(REQUEST::GET_PLAYING_FRIEND_LIST,
           ok("friend_ok", R"("friend_packet":[)" + pal("a", "") + "," + pal("b", cached) + "," +
                               pal("c", "http://pics/anim.gif") + "," + pal("d", "http://pics/new.jpg?size=large") + "]"));
    frames.step(2);
    // Only the one neither empty, cached nor a gif is fetched.
    std::vector<std::string> fetched;
    // The negative type separates picture downloads from the list request in the same log.
    for (const auto& r : network.requests())
        if (r.type < 0) fetched.push_back(r.url);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0], "http://pics/new.jpg?size=large");

    // The picture is the first child of its row. The row is looked up at each call, so the result
    // follows a redraw.
    auto photo = [&](std::size_t row) { return dynamic_cast<Sprite*>(rows()[row]->getChildren().at(0)); };
    EXPECT_FLOAT_EQ(photo(1)->getScale(), 80.0f / 200);  // the cached copy at 80 wide
    EXPECT_FLOAT_EQ(photo(0)->getScale(), 1.0f);         // the fallback at its own size

    // The download is written whole and put into the placeholder, 80 wide.
    Sprite* placeholder = photo(3);
    // 160 pixels drawn 80 wide give a scale of 80 / 160 = 0.5, while the content size stays at
    // 160. The placeholder pointer was taken before the answer, so the checks show that the same
    // sprite receives the picture.
    const std::string picture = pngBytes(160, 160);
    network.answer(-1, picture);
    frames.step(3);
    // The cache is asked with the full address, query text included, and with the same picture
    // kind.
    EXPECT_TRUE(CommonLayer::isPictureCached("http://pics/new.jpg?size=large", CommonLayer::PictureKind::Profile));
    EXPECT_FLOAT_EQ(placeholder->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(placeholder->getContentSize().width, 160);
}

TEST_F(SocialTest, AvatarsComeThroughABoundedQueueAndALateOneIsOnlyCached) {
    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    std::string list;
    // Eight different addresses, so no picture can be served by another one's download.
    for (int i = 0; i < 8; ++i) {
        if (i) list += ",";
        list += R"({"id":"p)" + std::to_string(i) + R"(","first_name":"P","last_name":"Q","picture":"http://pics/p)" +
                std::to_string(i) + R"(.png","level":"1"})";
    }
    answer(REQUEST::GET_PLAYING_FRIEND_LIST, ok("friend_ok", R"("friend_packet":[)" + list + "]"));
    frames.step(2);
    // Every picture is either running or queued: the running ones fill the limit and the rest of
    // the eight wait.
    EXPECT_EQ(network.waiting(-1), AvatarFetch::kMaxRunning);
    EXPECT_EQ(AvatarFetch::queued(), 8 - AvatarFetch::kMaxRunning);
    const std::string picture = pngBytes(100, 100);
    network.answer(-1, picture);
    frames.step(3);
    EXPECT_EQ(network.waiting(-1), AvatarFetch::kMaxRunning);  // the next one started
    // One finished download frees one place and the queue fills it at once, so the running count
    // stays the same and the queue is one shorter.
    EXPECT_EQ(AvatarFetch::queued(), 8 - AvatarFetch::kMaxRunning - 1);

    // The popup closes with pictures on their way: they are cached, the queued ones never fetched.
    const std::size_t sent = network.requests().size();
    popup->menuActionClose(nullptr);
    popup = nullptr;
    frames.step(2);
    // Answers the downloads that were running at the close until none is left. A queue still at
    // work would start new ones here and push the request count past the number noted before
    // closing.
    while (network.waiting(-1) > 0) {
        network.answer(-1, picture);
        frames.step(2);
    }
    EXPECT_EQ(network.requests().size(), sent);
    EXPECT_EQ(AvatarFetch::queued(), 0u);
    EXPECT_TRUE(CommonLayer::isPictureCached("http://pics/p3.png", CommonLayer::PictureKind::Profile));
}

TEST_F(SocialTest, InboxRowsLayOutAmountsLeftwardsAndPickTheirFallback) {
    open(SOCIAL_TAB_INBOX);
    answer(REQUEST::GET_INBOX,
           ok("inbox_ok", R"("inbox_packet":[)"
                          R"({"id":"1","from":"0","facebook_name":"System","facebook_pic":"","type":"gift","coins":"250","chips":"3"},)"
                          R"({"id":"2","from":"fb9","facebook_name":"Pal","facebook_pic":"","type":"gift","coins":"0","chips":"0"}])"));
    // Two messages and the footer.
    ASSERT_EQ(rows().size(), 3u);
    Node* row = rows()[0];
    auto* collect = collectButton(0);
    const float w = row->getContentSize().width;
    const float bw = collect->getContentSize().width;
    Label* coins = testsupport::ScreenDriver::label("250", row);
    Label* chips = testsupport::ScreenDriver::label("3", row);
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(chips, nullptr);
    // The coins label ends 10 units left of the collect button. Its position is its right edge,
    // which is why the next check subtracts its width to find where the chips have to stay clear
    // of it.
    EXPECT_FLOAT_EQ(coins->getPositionX(), w - (bw + 10));
    EXPECT_LT(chips->getPositionX(), coins->getPositionX() - coins->getContentSize().width);
    // Fallback pictures: the game's own for messages from "0", the app icon for other senders.
    auto photo = [&](std::size_t r) { return dynamic_cast<Sprite*>(rows()[r]->getChildren().at(0)); };
    EXPECT_FLOAT_EQ(photo(0)->getContentSize().width, 80);
    EXPECT_FLOAT_EQ(photo(1)->getContentSize().width, 50);
    EXPECT_EQ(testsupport::ScreenDriver::label("250", rows()[1]), nullptr);
}

TEST_F(SocialTest, InviteSelectionAndTheIdText) {
    FakeJava::session() = true;
    open(SOCIAL_TAB_INVITE);
    answer(REQUEST::GET_INVITABLE_FRIENDS, ok("invite_ok", invitable(4)));
    ASSERT_EQ(rows().size(), 2u);  // three boxes, then one
    ASSERT_EQ(popup->inviteChecks.size(), 4u);
    Button* select = nullptr;
    Button* invite = nullptr;
    // The two buttons belong to the page and not to the scrolled rows, so they are found by their
    // texts among the page nodes.
    for (Node* node : popup->pageNodes) {
        if (contains(textsUnder(node), "Select ALL")) select = dynamic_cast<Button*>(node);
        if (contains(textsUnder(node), "INVITE")) invite = dynamic_cast<Button*>(node);
    }
    ASSERT_NE(select, nullptr);
    ASSERT_NE(invite, nullptr);

    popup->onSelectAllPressed(select);
    // A tag of 1 means checked and 0 means unchecked.
    for (Button* check : popup->inviteChecks) EXPECT_EQ(check->getTag(), 1);
    EXPECT_TRUE(contains(textsUnder(select), "Select NONE"));
    popup->onInviteCheckPressed(popup->inviteChecks[1]);
    // An unchecked box is made fully transparent and stays in place.
    EXPECT_EQ(popup->inviteChecks[1]->getOpacity(), 0);
    EXPECT_TRUE(contains(textsUnder(select), "Select NONE"));  // single boxes leave it alone
    // The button acts on its own text and not on the boxes: one box is already off, yet Select
    // NONE clears them all and does not fill the gap.
    popup->onSelectAllPressed(select);
    for (Button* check : popup->inviteChecks) EXPECT_EQ(check->getTag(), 0);
    EXPECT_TRUE(contains(textsUnder(select), "Select ALL"));

    popup->onInviteCheckPressed(popup->inviteChecks[0]);
    popup->onInviteCheckPressed(popup->inviteChecks[2]);
    popup->onInvitePressed(invite);
    ASSERT_EQ(FakeJava::dialogs().size(), 1u);
    // The fake records the message, a bar and the id text. Boxes 0 and 2 are checked, and each id
    // is followed by a comma, the last one too.
    EXPECT_EQ(FakeJava::dialogs()[0], "What happens on Varav Eriviz? Come and Play QUENDIRO with me!|i0,i2,");
    EXPECT_FALSE(invite->getEnable());
    EXPECT_EQ(network.count(REQUEST::SEND_GIFT), 0u);
    // The first call fetches the recorded callback and the second runs it, as the end of the
    // dialog would.
    FakeJava::dialogDone()();
    EXPECT_TRUE(invite->getEnable());

    // Pressing the same two boxes again unchecks them.
    popup->onInviteCheckPressed(popup->inviteChecks[0]);
    popup->onInviteCheckPressed(popup->inviteChecks[2]);
    // Nobody checked: an empty id text. The dialog ends after the page was rebuilt: the new
    // button is left as it is and the old one is not touched.
    popup->onInvitePressed(invite);
    EXPECT_EQ(FakeJava::dialogs().back(), "What happens on Varav Eriviz? Come and Play QUENDIRO with me!|");
    // Kept in a variable so that the page can be rebuilt before the dialog ends.
    auto done = FakeJava::dialogDone();
    popup->refreshList();
    frames.step(2);
    done();
    for (Node* node : popup->pageNodes)
        if (auto* b = dynamic_cast<Button*>(node)) {
            EXPECT_TRUE(b->getEnable());
        }
    // And after the popup has gone.
    popup->onInvitePressed(dynamic_cast<Button*>(popup->pageNodes.back()));
    // refreshList replaced the page's buttons, so the one pressed here was taken anew from the
    // page nodes; the old invite pointer must not be used any more.
    done = FakeJava::dialogDone();
    popup->menuActionClose(nullptr);
    popup = nullptr;
    frames.step(2);
    // There is nothing left to check on the screen. The callback has to notice that the popup is
    // gone and return without touching it.
    done();
}

TEST_F(SocialTest, EmptyPagesKeepTheirFixedParts) {
    FakeJava::session() = true;
    open(SOCIAL_TAB_INBOX);
    // Set after opening and before the answer. The reply brings no inbox list, so the count must
    // stay at 4 and not drop to 0.
    user()->msgCount = 4;
    answer(REQUEST::GET_INBOX, ok("inbox_ok"));
    EXPECT_EQ(user()->msgCount, 4);
    const auto inboxTexts = textsUnder(popup->scrollView);
    EXPECT_TRUE(contains(inboxTexts, "You have no message."));
    EXPECT_TRUE(contains(inboxTexts, "+Add Friend"));
    EXPECT_TRUE(contains(inboxTexts, "Each message stays in Inbox for 5 days."));
    popup->switchTab(SOCIAL_TAB_FRIENDS);
    answer(REQUEST::GET_PLAYING_FRIEND_LIST, ok("friend_ok"));
    // The add-friend row and the footer remain without friends.
    EXPECT_EQ(rows().size(), 2u);
    popup->switchTab(SOCIAL_TAB_INVITE);
    answer(REQUEST::GET_INVITABLE_FRIENDS, ok("invite_ok"));
    EXPECT_EQ(rows().size(), 0u);
    // The select and invite buttons stay although there is nobody to invite.
    EXPECT_EQ(popup->pageNodes.size(), 2u);
}

} // namespace
