// The social popup frame by frame with scripted answers: which request each tab sends, the exact
// parameter texts, the reply codes, inbox collection, failures, and that closing or leaving a tab
// cancels nobody's requests.
#include "SocialFixture.h"

#include "PopupLayer.h"
#include "SocialRules.h"

#include "base/Director.h"

using namespace engine;
using namespace socialtest;

namespace {

// Drives the popup through its handlers and touches, and compares the requests it sends, the
// player's data and the drawn page after each scripted answer. A reply is text with fields split
// by question marks, as in allow_ok?gift?17?0, while request parameters are joined by double
// colons. Friend and invite lists are kept by the popup across tab changes, but the buttons and
// rows belong to the page on show, so a test fetches them again after a switch or redraw. The
// player packet is shared by everything in a test and outlives a closed popup.
struct TabCase {
    kSocialTab tab;
    bool session;
    bool cached;  // the tab's list already holds an entry
    int sent;     // request type sent, -1 none
};

TEST_F(SocialTest, SwitchTabSendsTheTabsRequestOrNone) {
    // The inbox asks on each visit, with or without a session. Friends and invite ask only with a
    // session and an empty list, and a kept list does not help a guest. The last row casts a bare
    // number to the tab type and must send nothing.
    const TabCase cases[] = {
        {SOCIAL_TAB_FRIENDS, true, false, REQUEST::GET_PLAYING_FRIEND_LIST},
        {SOCIAL_TAB_FRIENDS, true, true, -1},
        {SOCIAL_TAB_FRIENDS, false, false, -1},
        {SOCIAL_TAB_INVITE, true, false, REQUEST::GET_INVITABLE_FRIENDS},
        {SOCIAL_TAB_INVITE, true, true, -1},
        {SOCIAL_TAB_INVITE, false, true, -1},
        {SOCIAL_TAB_INBOX, false, false, REQUEST::GET_INBOX},
        {SOCIAL_TAB_INBOX, true, true, REQUEST::GET_INBOX},
        {static_cast<kSocialTab>(3004), true, false, -1},
    };
    open(SOCIAL_TAB_INBOX);
    for (const TabCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + (c.session ? " session" : " guest") + (c.cached ? " cached" : ""));
        FakeJava::session() = c.session;
        for (auto* list : {&popup->friendPackets}) {
            // The lists hold plain pointers, so each packet is released by hand before clear,
            // which would otherwise drop the last pointer to it.
            for (auto* p : *list) p->release();
            list->clear();
        }
        for (auto* p : popup->invitePackets) p->release();
        popup->invitePackets.clear();
        if (c.cached) {
            // The reference from new passes to the list, and the next round's cleanup gives it up.
            // Both lists are filled whatever the tab.
            auto* pal = new Model::FriendPacket();
            popup->friendPackets.push_back(pal);
            auto* other = new Model::InvitePacket();
            popup->invitePackets.push_back(other);
        }
        // Earlier requests stay in the log, the unanswered inbox one from open included, so each
        // case compares the counts before and after its own switch.
        const std::size_t before = network.requests().size();
        popup->switchTab(c.tab);
        const std::size_t after = network.requests().size();
        if (c.sent < 0) {
            EXPECT_EQ(after, before);
        } else {
            ASSERT_EQ(after, before + 1);
            EXPECT_EQ(network.requests().back().type, c.sent);
        }
        // Without a session the friends and invite tabs show the connect page.
        if (c.tab != SOCIAL_TAB_INBOX && !c.session) {
            EXPECT_TRUE(contains(textsUnder(popup->background), "Connect to Facebook!"));
        }
    }
}

TEST_F(SocialTest, ParameterTextsOfTheFiveRequests) {
    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    answer(REQUEST::GET_PLAYING_FRIEND_LIST, ok("friend_ok", friends(2)));
    // Passing through the invite tab is enough to send its request, which stays unanswered. Back
    // on friends the kept list is drawn without a new request.
    popup->switchTab(SOCIAL_TAB_INVITE);
    struct Row {
        int type;
        std::string params;
    };
    popup->switchTab(SOCIAL_TAB_FRIENDS);
    ASSERT_EQ(popup->giftButtons.size(), 2u);
    // Button 1 stands for friend f1, whose id appears in the gift parameters below.
    popup->menuActionSendGift(popup->giftButtons[1]);
    popup->switchTab(SOCIAL_TAB_INBOX);
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{17, "gift", 100, 0}})));
    popup->menuActionInboxCollectGift(collectButton(0));
    const Row rows[] = {
        {REQUEST::GET_PLAYING_FRIEND_LIST, "TOKEN::fb77::com.brenmoorinteractive.quendiro"},
        {REQUEST::GET_INVITABLE_FRIENDS, "TOKEN::fb77::com.brenmoorinteractive.quendiro"},
        {REQUEST::GET_INBOX, "77"},
        {REQUEST::SEND_GIFT, "fb77::f1::gift::facebook::com.brenmoorinteractive.quendiro"},
        {REQUEST::COLLECT_GIFT, "77::17"},
    };
    // lastParams looks in the log of sent requests, so all five can be compared at the end, long
    // after their pages were left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(lastParams(row.type), row.params);
    }
}

TEST_F(SocialTest, AnIdHoldingTheSeparatorIsNeverJoined) {
    // Joined as it is, this id would add a field and shift those behind it, so the whole text
    // comes back empty and the caller sends nothing.
    EXPECT_EQ(social::sendGiftParams("fb77", "f1::gift", "b"), "");
    // A single colon at the end is refused too: f1: followed by the separator reads f1:::gift,
    // which splits into f1 and :gift.
    EXPECT_EQ(social::sendGiftParams("fb77", "f1:", "b"), "");
    EXPECT_EQ(social::facebookListParams("to::ken", "fb77", "b"), "");
    // The id list is parted by commas, so an id holding a comma is dropped, as is an empty one.
    // The others are kept, each with a comma after it.
    EXPECT_EQ(social::inviteIdText({"a", "b,c", "", "d"}), "a,d,");

    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    answer(REQUEST::GET_PLAYING_FRIEND_LIST,
           ok("friend_ok", R"("friend_packet":[{"id":"x::y","first_name":"A","last_name":"B","picture":"","level":"3"}])"));
    ASSERT_EQ(popup->giftButtons.size(), 1u);
    // The friend still gets a row and a button. The refusal comes when the button is pressed.
    popup->menuActionSendGift(popup->giftButtons[0]);
    EXPECT_EQ(network.count(REQUEST::SEND_GIFT), 0u);

    // A token holding the separator sends no list request; the page is still drawn.
    FakeJava::token() = "a::b";
    popup->switchTab(SOCIAL_TAB_INVITE);
    EXPECT_EQ(network.count(REQUEST::GET_INVITABLE_FRIENDS), 0u);
    // With no request on its way no reply would ever stop the indicator, so it must not be left
    // running.
    EXPECT_FALSE(popup->indicatorShown);
}

TEST_F(SocialTest, GiftReplies) {
    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    answer(REQUEST::GET_PLAYING_FRIEND_LIST, ok("friend_ok", friends(3)));
    ASSERT_EQ(popup->giftButtons.size(), 3u);

    struct Case {
        const char* message;
        const char* popupTitle;  // "" none
    };
    const Case cases[] = {{"gift_limit", "Limit Reached!"}, {"gift_sent_today", "Gift Sent Already"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The handler is called directly, so the second round can use button 0 although the first
        // round left it disabled.
        popup->menuActionSendGift(popup->giftButtons[0]);
        answer(REQUEST::SEND_GIFT, ok(c.message));
        // The message box is added under the social popup, and the last one found is taken as the
        // newest.
        auto* box = dynamic_cast<PopupLayer*>(testsupport::all<PopupLayer>(popup).empty() ? nullptr
                                                                                          : testsupport::all<PopupLayer>(popup).back());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(testsupport::ScreenDriver::readPopup(box).title, c.popupTitle);
        EXPECT_FALSE(popup->giftButtons[0]->getEnable());  // until the page is rebuilt
        // Removed so that the next round cannot read this box in place of its own.
        box->removeFromParent();
    }

    popup->menuActionSendGift(popup->giftButtons[2]);
    // The reply names the friend by id and not by index: f2 is the third friend, whose packet is
    // marked and whose button stays disabled.
    answer(REQUEST::SEND_GIFT, ok("send_gift_ok?f2"));
    EXPECT_TRUE(popup->friendPackets[2]->isSentGift);
    EXPECT_FALSE(popup->giftButtons[2]->getEnable());
    EXPECT_TRUE(popup->giftButtons[1]->getEnable());

    // Received on another tab: the friend is marked, the friends page drawn later shows it.
    popup->menuActionSendGift(popup->giftButtons[1]);
    popup->switchTab(SOCIAL_TAB_INBOX);
    // The gift buttons went away with the friends page, so here the reply can change just the kept
    // packet. The friends page reads the mark when it is built again.
    answer(REQUEST::SEND_GIFT, ok("send_gift_ok?f1"));
    EXPECT_TRUE(popup->friendPackets[1]->isSentGift);
    popup->switchTab(SOCIAL_TAB_FRIENDS);
    ASSERT_EQ(popup->giftButtons.size(), 3u);
    EXPECT_FALSE(popup->giftButtons[1]->getEnable());
    EXPECT_TRUE(popup->giftButtons[0]->getEnable());

    // A reply without its field changes nothing.
    answer(REQUEST::GET_INBOX, ok("send_gift_ok"));
    // That gift message came back on the inbox request left open by the tab switch above. With no
    // id in it, no friend may be marked.
    EXPECT_FALSE(popup->friendPackets[0]->isSentGift);
}

TEST_F(SocialTest, AListReplyRedrawsOnlyItsOwnTab) {
    FakeJava::session() = true;
    open(SOCIAL_TAB_FRIENDS);
    popup->switchTab(SOCIAL_TAB_INBOX);  // the friends list is still on its way
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{1, "gift", 10, 0}, {2, "gift", 20, 0}})));
    ASSERT_EQ(rows().size(), 3u);  // two messages and the footer
    answer(REQUEST::GET_PLAYING_FRIEND_LIST, ok("friend_ok", friends(4)));
    // The late list is stored even though its tab is not on show, which is what makes the switch
    // back below free of a request.
    EXPECT_EQ(popup->friendPackets.size(), 4u);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_NE(collectButton(0), nullptr);
    // Friends are held by now, but their buttons are made with the page and not with the list.
    EXPECT_TRUE(popup->giftButtons.empty());
    // Back on friends the kept list is drawn at once.
    const std::size_t sent = network.requests().size();
    popup->switchTab(SOCIAL_TAB_FRIENDS);
    EXPECT_EQ(network.requests().size(), sent);
    EXPECT_EQ(popup->giftButtons.size(), 4u);
}

// The values expected after one message of a kind is collected by a player who starts with 1000
// coins and 10 chips.
struct CollectCase {
    const char* kind;
    int itemCode;
    long long coins;           // player's coins after
    int chips;                 // after
    // A pointer to a member, so one loop can check whichever of the four counters a case names.
    int Model::UserPacket::*counter;  // the item counter that grows, or null
    const char* flash;         // the flash frame, "" none
};

TEST_F(SocialTest, CollectingEachKindOfMessage) {
    // Gift and reward credit the message's own 100 coins and 5 chips, giving 1100 and 15. A
    // request credits nothing. A response leaves both balances alone and adds one item picked by
    // its code, where -2, 0, 3 and 6 are valid.
    const CollectCase cases[] = {
        {"gift", 0, 1100, 15, nullptr, ""},
        {"reward", 0, 1100, 15, nullptr, ""},
        {"request", 0, 1000, 10, nullptr, ""},
        {"response", 3, 1000, 10, &Model::UserPacket::itemDaubx2, "inbox_item4.png"},
        {"response", -2, 1000, 10, &Model::UserPacket::itemCoins, "inbox_item1.png"},
        {"response", 0, 1000, 10, &Model::UserPacket::itemChest, "inbox_item6.png"},
        {"response", 6, 1000, 10, &Model::UserPacket::itemInstantx2, "inbox_item9.png"},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.itemCode));
        // The player packet lives on from case to case, so everything a collect can change is set
        // back first.
        user()->coins = 1000;
        user()->chips = 10;
        user()->msgCount = 3;
        user()->itemDaubx2 = user()->itemCoins = user()->itemChest = user()->itemInstantx2 = 0;
        open(SOCIAL_TAB_INBOX);
        // Two messages, so that the second can go while the first stays. The count becomes the
        // length of the list received, 2, in place of the 3 set above.
        answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{5, c.kind, 100, 5}, {17, c.kind, 100, 5}})));
        EXPECT_EQ(user()->msgCount, 2);
        popup->menuActionInboxCollectGift(collectButton(1));
        // The fields after allow_ok are the kind, the message id and the item code. The amounts
        // are not among them, so they come from the message kept since the inbox reply.
        answer(REQUEST::COLLECT_GIFT,
               ok(std::string("allow_ok?") + c.kind + "?17?" + std::to_string(c.itemCode)));
        EXPECT_EQ(user()->coins, c.coins);
        EXPECT_EQ(user()->chips, c.chips);
        EXPECT_EQ(user()->msgCount, 1);
        if (c.counter) {
            EXPECT_EQ(user()->*(c.counter), 1);
        }
        bool flashed = false;
        // The flash is recognised by its z order among the background's children.
        for (Node* child : popup->background->getChildren())
            if (child->getLocalZOrder() == SocialLayer::ZORDER_FLASH) flashed = true;
        EXPECT_EQ(flashed, std::string(c.flash) != "");
        // Message 17's row went; message 5's row stays above the footer.
        ASSERT_EQ(rows().size(), 2u);
        // Each collect button carries its message as user object, which tells which of the two
        // rows is left.
        auto* left = dynamic_cast<Model::InboxPacket*>(collectButton(0)->getUserObject());
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->id, 5);
        popup->menuActionClose(nullptr);
        // Gives the closing popup time to finish before the next case opens another on the same
        // screen.
        frames.step(40);
    }
}

TEST_F(SocialTest, AnItemCodeOutsideTheTableCreditsNothingAndKeepsTheRow) {
    open(SOCIAL_TAB_INBOX);
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{17, "response", 0, 0}})));
    popup->menuActionInboxCollectGift(collectButton(0));
    answer(REQUEST::COLLECT_GIFT, ok("allow_ok?response?17?42"));
    // The message was neither credited nor removed: the count stays at 1, and its row still stands
    // above the footer.
    EXPECT_EQ(user()->msgCount, 1);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(popup->indicatorShown);
}

TEST_F(SocialTest, TheLastMessageLeavesTheEmptyRowAndTheCountStopsAtZero) {
    open(SOCIAL_TAB_INBOX);
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{17, "gift", 100, 0}})));
    // Without a stop at zero the collect below would take the count to -1.
    user()->msgCount = 0;  // a sync said so meanwhile
    popup->menuActionInboxCollectGift(collectButton(0));
    answer(REQUEST::COLLECT_GIFT, ok("allow_ok?gift?17?0"));
    EXPECT_EQ(user()->msgCount, 0);
    // The coins are credited all the same, 1000 + 100.
    EXPECT_EQ(user()->coins, 1100);
    const auto texts = textsUnder(popup->scrollView);
    EXPECT_TRUE(contains(texts, "You have no message."));
    EXPECT_TRUE(contains(texts, "Each message stays in Inbox for 5 days."));
    // The row that says the inbox is empty, and the footer.
    ASSERT_EQ(rows().size(), 2u);
}

TEST_F(SocialTest, TheServersPlayerPacketIsMergedWhenTheCollectBringsIt) {
    open(SOCIAL_TAB_INBOX);
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{17, "gift", 100, 0}, {18, "gift", 1, 0}})));
    popup->menuActionInboxCollectGift(collectButton(0));
    answer(REQUEST::COLLECT_GIFT,
           ok("allow_ok?gift?17?0", R"("user_packet":{"user_id":"77","coins":"5000","chips":"44"})"));
    // Crediting the gift as well would give 5100, so the packet replaces the local sum.
    EXPECT_EQ(user()->coins, 5000);  // the server's balance, not 1000 + 100
    EXPECT_EQ(user()->chips, 44);
    // The packet carries no message count, so the count still goes from 2 to 1 by the collect
    // itself.
    EXPECT_EQ(user()->msgCount, 1);
}

TEST_F(SocialTest, AFailedReplyWarnsRedrawsAndStopsTheIndicator) {
    open(SOCIAL_TAB_INBOX);
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{17, "gift", 100, 0}})));
    Button* collect = collectButton(0);
    popup->menuActionInboxCollectGift(collect);
    // Disabled as soon as it is pressed, so a second press cannot ask for the same message while
    // the first is on its way.
    EXPECT_FALSE(collect->getEnable());
    EXPECT_TRUE(popup->indicatorShown);
    answer(REQUEST::COLLECT_GIFT, R"({"result_packet":{"status":1,"message":"no_such_message"}})");
    EXPECT_FALSE(popup->indicatorShown);
    // The button is looked up again because the earlier pointer belongs to the page that was
    // replaced.
    EXPECT_TRUE(collectButton(0)->getEnable());  // the page was rebuilt
    // The message is kept, so the player can try again.
    EXPECT_EQ(popup->inboxPackets.size(), 1u);
    EXPECT_EQ(user()->coins, 1000);
    bool warned = false;
    for (Node* box : testsupport::ScreenDriver::popups())
        if (testsupport::ScreenDriver::readPopup(box).title == "Warning") warned = true;
    EXPECT_TRUE(warned);
}

TEST_F(SocialTest, ClosingCancelsNobodysRequestsAndHearsNothingMore) {
    open(SOCIAL_TAB_INBOX);
    bool lobbyHeard = false;
    CommonLayer* below = screen;
    // Sent with the token of the screen below, as a lobby would do, so its life does not hang on
    // the popup.
    HttpUtil::SharedUtil()->requestData(below->lifeToken,
                                        [&](Model::ResponseData* r) {
                                            lobbyHeard = true;
                                            // The receiver owns the response and has to release
                                            // it.
                                            releaseResponseData(r);
                                        },
                                        "1", REQUEST::GET_REWARD);
    popup->menuActionClose(nullptr);
    popup = nullptr;
    frames.step(2);
    answer(REQUEST::GET_INBOX, ok("inbox_ok", inbox({{17, "gift", 100, 0}})));  // lands nowhere
    answer(REQUEST::GET_REWARD, ok(""));
    EXPECT_TRUE(lobbyHeard);
    // Had the closed popup still taken the inbox answer, the count would now be 1, the length of
    // that list.
    EXPECT_EQ(user()->msgCount, 3);
}

TEST_F(SocialTest, TabTouchesPressSlideOffAndSwitch) {
    open(SOCIAL_TAB_INBOX);
    // Waits for the opening animation, since the touch point is worked out from where the tab
    // stands at this moment.
    frames.step(30);  // the pop-in ends
    Sprite* friendsTab = popup->tabSprites[0];
    const Vec2 on = testsupport::TouchInjector::centreOf(friendsTab);
    // Pressing and sliding off restores the tab.
    touches.down(1, on);
    EXPECT_EQ(popup->pressedTabSprite, friendsTab);
    // Moving off the tab clears the pressed state at once, so the release that follows has no tab
    // to switch to.
    touches.move(1, Vec2(480, 320));
    EXPECT_EQ(popup->pressedTabSprite, nullptr);
    touches.up(1, Vec2(480, 320));
    EXPECT_EQ(popup->currentTab, SOCIAL_TAB_INBOX);
    // Touching the selected tab changes nothing.
    touches.tap(testsupport::TouchInjector::centreOf(popup->tabSprites[2]));
    // Index 2 is the inbox tab, which is already the current one.
    EXPECT_EQ(popup->currentTab, SOCIAL_TAB_INBOX);
    EXPECT_EQ(popup->pressedTabSprite, nullptr);
    // Releasing on another tab switches to it (no session: the connect page).
    touches.tap(on);
    EXPECT_EQ(popup->currentTab, SOCIAL_TAB_FRIENDS);
    EXPECT_EQ(popup->selectedTabSprite, friendsTab);
    EXPECT_TRUE(contains(textsUnder(popup->background), "Connect to Facebook!"));
}

} // namespace
