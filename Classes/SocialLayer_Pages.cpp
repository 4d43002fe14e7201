// The social popup's pages: inbox, friends, invite and the connect page, rebuilt whole from the
// lists the popup holds; and the invite page's own controls.
#include "SocialLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "MainScene.h"
#include "Model.h"
#include "SocialRules.h"
#include "StaticVars.h"
#include "WqLib.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

const Color4B kNameColour(254, 255, 129, 255);
const Color4B kInviteOutline(100, 100, 100, 255);
const char* kNoPicture = "ui/social_pic_no.png";

// The rows place their contents by this size, so a missing picture yields an empty 800 by 100 row
// instead of one without a size.
Sprite* rowBackground() {
    Sprite* row = Sprite::create("ui/list_bg.png");
    if (!row) {
        row = Sprite::create();
        row->setContentSize(Size(800, 100));
    }
    return row;
}

// May return null when the label can't be made, so callers test the result before placing it.
Label* text(const std::string& value, float size, const Color4B& colour = kWhiteColour) {
    Label* label = Label::createWithTTF(value, kTextFont, size);
    if (label) label->setTextColor(colour);
    return label;
}

// The tag lets a caller find the label again later, as the select button does to change its
// wording; the others leave it at the default.
void caption(Button* button, const std::string& value, float size, const Color4B& outline, int tag = Node::INVALID_TAG) {
    if (!button) return;
    Label* label = Label::createWithTTF(value, kTitleFont, size);
    if (!label) return;
    label->enableOutline(outline, 2);
    label->setAdditionalKerning(-4);
    label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(label, 0, tag);
}

std::string lifeText() {
    // The fixed text is 38 characters and an int takes at most 11, so the line fits with room to
    // spare.
    char line[96];
    std::snprintf(line, sizeof line, "Each message stays in Inbox for %d days.", StaticVars::s_message_life);
    return line;
}

} // namespace

// Drops the whole page and builds the one for currentTab. The raw pointers into the old page, that
// is pageNodes, scrollView, the two button vectors and _inviteButton, must all be reset here,
// since removal may destroy the nodes. Any new member that points into a page needs the same
// treatment.
void SocialLayer::refreshList() {
    // The background, the tabs and the close button are not in pageNodes, so they survive a
    // rebuild.
    for (Node* node : pageNodes) node->removeFromParent();
    pageNodes.clear();
    _inviteButton = nullptr;
    if (scrollView) {
        scrollView->removeAllItems();
        scrollView->removeFromParent();
        scrollView = nullptr;
    }
    inviteChecks.clear();
    giftButtons.clear();

    // The inbox is tested first because it works without a Facebook session. The other two tabs
    // need one, and the connect page stands in for either.
    if (currentTab == SOCIAL_TAB_INBOX) buildInboxPage();
    else if (!sessionOpened()) buildConnectPage();
    else if (currentTab == SOCIAL_TAB_FRIENDS) buildFriendsPage();
    else if (currentTab == SOCIAL_TAB_INVITE) buildInvitePage();
}

// Must run before a page's rows are built, because their buttons are handed scrollView and the
// rows are added through it. The list isn't recorded in pageNodes; refreshList removes it through
// scrollView instead.
WqScrollView* SocialLayer::makeList(float width, float height, float margin, float x, float y) {
    WqScrollView* list = WqScrollView::create(fitScale, Size(width, height));
    list->setMargin(margin);
    list->setPosition(x, y);
    background->addChild(list, 100);
    scrollView = list;
    return list;
}

// Use this for nodes placed straight on the background: one added without it would stay visible
// after the next rebuild. Null is ignored, so callers needn't check.
void SocialLayer::addPageNode(Node* node, int z) {
    if (!node) return;
    background->addChild(node, z);
    pageNodes.push_back(node);
}

// Needs a list in scrollView: buildInboxPage has just made one, and collected has tested for it.
// The add button appears only when the page is built empty, not after the last message has been
// collected.
void SocialLayer::addEmptyInboxRow(bool withAddFriend) {
    Sprite* row = rowBackground();
    const Size s = row->getContentSize();
    if (withAddFriend) {
        if (Button* add = Button::create("ui/btn_r_s.png", [this](Button* b) { menuActionAddFriends(b); }, Button::JELLY)) {
            add->setAnchorPoint(Vec2(1, 0.5f));
            add->setPosition(s.width, s.height / 2);
            add->setScrollView(scrollView);
            caption(add, "+Add Friend", 25, kOutlineColour);
            row->addChild(add);
        }
    }
    if (Label* none = text("You have no message.", 30)) {
        none->setPosition(s.width / 2, s.height / 2);
        row->addChild(none);
    }
    scrollView->addItem(row, 0, 0);
}

// Has to follow the message rows, because the search in collected stops at the first item without
// a collect button.
void SocialLayer::addInboxFooter() {
    if (Label* footer = text(lifeText(), 30)) scrollView->addItem(footer, 0, 0);
}

// Works from the right edge of each row inwards: button, coins, chips, and last the sender's name
// in the space that remains.
void SocialLayer::buildInboxPage() {
    const Size bg = background->getContentSize();
    // On the 860 by 560 fallback background this makes an 810 by 510 list.
    makeList(bg.width - 50, bg.height - 50, 15, bg.width / 2, bg.height / 2);
    if (inboxPackets.empty()) {
        addEmptyInboxRow(true);
    } else {
        // The size of the stored list replaces the count held so far. It is set before
        // refreshBadge, so that the main screen can pick up the new number.
        if (Model::UserPacket* user = StaticVars::s_userPacket) user->msgCount = static_cast<int>(inboxPackets.size());
        refreshBadge();
    }
    for (Model::InboxPacket* message : inboxPackets) {
        Sprite* row = rowBackground();
        const Size s = row->getContentSize();
        const std::string fallback = message->from == "0" ? kNoPicture : "icon_50.png";
        if (Sprite* photo = avatar(message->facebookPic, fallback, kNoPicture, 80)) {
            photo->setAnchorPoint(Vec2(0, 0.5f));
            photo->setPosition(0, s.height / 2);
            row->addChild(photo);
        }
        // The width already used up from the right edge. With a 150-wide button x becomes 160; a
        // 60-wide coin number then ends 160 points from the edge and moves x on to 225.
        float x = 10;
        if (Button* collect = Button::create("ui/btn_g_s.png", [this](Button* b) { menuActionInboxCollectGift(b); },
                                             Button::SCALE_DOWN)) {
            const float bw = collect->getContentSize().width;
            collect->setPosition(s.width - bw / 2, s.height / 2);
            collect->setScrollView(scrollView);
            // The tap handler and collected both read the message back from here. collected looks
            // among the row's direct children, so the button must be added to the row itself under
            // TAG_COLLECT_BUTTON.
            collect->setUserObject(message);
            caption(collect, "Collect", 30, kOutlineColour);
            row->addChild(collect, 0, TAG_COLLECT_BUTTON);
            x += bw;
        }
        // Captures x by reference, so each call moves the next piece further left. The number is
        // placed first and therefore stands to the right of its icon. An amount of zero or less
        // takes no room.
        auto amount = [&](int value, const char* icon) {
            if (value <= 0) return;
            if (Label* label = text(itos(value), 30)) {
                label->setAnchorPoint(Vec2(1, 0.5f));
                label->setPosition(s.width - x, s.height / 2);
                row->addChild(label);
                x += label->getContentSize().width + 5;
            }
            if (Sprite* picture = Sprite::create(icon)) {
                picture->setAnchorPoint(Vec2(1, 0.5f));
                picture->setPosition(s.width - x, s.height / 2);
                row->addChild(picture);
                x += picture->getContentSize().width + 5;
            }
        };
        amount(message->coins, "ui/coin_small.png");
        amount(message->chips, "ui/chip_small.png");
        if (Label* sender = Label::createWithSystemFont(message->facebookName, "Arial-BoldMT", 32)) {
            sender->setTextColor(kNameColour);
            sender->setAnchorPoint(Vec2(0, 0.5f));
            sender->setPosition(100, s.height / 2);
            // The space between the name's left edge at 100 and whatever stands on the right: with
            // an 800-wide row and x at 260 it is 440.
            const float room = s.width - x - 100;
            const float width = sender->getContentSize().width;
            // Only names that are too wide shrink: one of 550 in a room of 440 is scaled to 0.8. A
            // negative room counts as zero, and the width test guards the division.
            if (width > room && width > 0) sender->setScale(std::max(0.0f, room) / width);
            row->addChild(sender);
        }
        scrollView->addItem(row, 0, 0);
    }
    addInboxFooter();
}

// One row per stored friend, then a row that leads to the invite tab, then the footer.
void SocialLayer::buildFriendsPage() {
    const Size bg = background->getContentSize();
    makeList(bg.width - 50, bg.height - 50, 15, bg.width / 2, bg.height / 2);
    for (std::size_t i = 0; i < friendPackets.size(); ++i) {
        Model::FriendPacket* pal = friendPackets[i];
        Sprite* row = rowBackground();
        const Size s = row->getContentSize();
        if (Sprite* photo = avatar(pal->picture, kNoPicture, kNoPicture, 80)) {
            photo->setAnchorPoint(Vec2(0, 0.5f));
            photo->setPosition(0, s.height / 2);
            row->addChild(photo);
        }
        if (Label* name = Label::createWithSystemFont(pal->firstName + " " + pal->lastName, "Arial-BoldMT", 35)) {
            name->setTextColor(kNameColour);
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setPosition(100, s.height / 2);
            row->addChild(name);
        }
        if (Label* level = text("Lv." + std::to_string(social::shownLevel(pal->level)), 35)) {
            level->setAnchorPoint(Vec2(0, 0.5f));
            level->setPosition(s.width - 300, s.height / 2);
            row->addChild(level);
        }
        // A friend who already got today's gift has the grey button with no handler, so isSentGift
        // alone decides the look after a rebuild.
        Button* gift = pal->isSentGift ? Button::create("ui/btn_off_s.png", nullptr, Button::JELLY)
                                       : Button::create("ui/btn_p_s.png", [this](Button* b) { menuActionSendGift(b); },
                                                        Button::JELLY);
        // A second try with the ordinary picture, for instance when the grey one is missing. It
        // has no handler, so a tap on it sends nothing.
        if (!gift) gift = Button::create("ui/btn_p_s.png", nullptr, Button::JELLY);
        if (gift) {
            if (pal->isSentGift) gift->setEnable(false);
            gift->setAnchorPoint(Vec2(1, 0.5f));
            gift->setPosition(s.width, s.height / 2);
            gift->setScrollView(scrollView);
            caption(gift, "Send Gift", 30, kOutlineColour);
            // menuActionSendGift uses this tag as the index into friendPackets. Pushing the
            // buttons in the same loop keeps giftButtons in the same order for giftSent.
            row->addChild(gift, 0, static_cast<int>(i));
            giftButtons.push_back(gift);
        }
        scrollView->addItem(row, 0, 0);
    }
    Sprite* row = rowBackground();
    const Size s = row->getContentSize();
    if (Button* add = Button::create("ui/btn_r_s.png", [this](Button* b) { menuActionAddFriends(b); }, Button::JELLY)) {
        add->setAnchorPoint(Vec2(1, 0.5f));
        add->setPosition(s.width, s.height / 2);
        add->setScrollView(scrollView);
        caption(add, "+Add Friend", 25, kOutlineColour);
        row->addChild(add);
    }
    // Stays 0 when the picture is missing, so the text starts at 20 instead of leaving a gap.
    float pictureWidth = 0;
    if (Sprite* picture = Sprite::create(kNoPicture)) {
        picture->setAnchorPoint(Vec2(0, 0.5f));
        picture->setPosition(0, s.height / 2);
        row->addChild(picture);
        pictureWidth = picture->getContentSize().width;
    }
    if (Label* more = text("Add new friends for more fun!", 30)) {
        more->setAnchorPoint(Vec2(0, 0.5f));
        more->setPosition(pictureWidth + 20, s.height / 2);
        row->addChild(more);
    }
    scrollView->addItem(row, 0, 0);
    if (Label* footer = text("Send a Gift to your friends once a day!\nMore Friends, More Rewards!", 30))
        scrollView->addItem(footer, 0, 0);
}

// Lays the friends out three to a row, with the select and invite buttons below the list. The
// checks start unticked on each build, so a rebuild forgets the player's choice.
void SocialLayer::buildInvitePage() {
    const Size bg = background->getContentSize();
    // The centre of the area above the bottom 100 points, which are left to the two buttons: for a
    // height of 560 the list is 410 high and placed at y 330.
    makeList(bg.width - 50, bg.height - 150, 10, bg.width / 2, (bg.height - 100) / 2 + 100);
    inviteChecks.clear();
    Sprite* row = nullptr;
    const int count = static_cast<int>(invitePackets.size());
    for (int i = 0; i < count; ++i) {
        Model::InvitePacket* pal = invitePackets[i];
        const int j = i % 3;
        // A row is opened for its first box and handed to the list once the third is placed or the
        // friends run out: 7 friends give rows of 3, 3 and 1.
        if (!row) {
            row = Sprite::create();
            row->setContentSize(Size(750, 120));
        }
        Sprite* box = Sprite::create("ui/friend_box.png");
        if (!box) {
            box = Sprite::create();
            box->setContentSize(Size(220, 110));
        }
        // Centres of three equal columns in 700 points, with a margin of 25 on each side: about
        // 142, 375 and 608.
        box->setPosition((750.0f - 50) / 6 * (2 * j + 1) + 25, 60);
        if (Sprite* photo = avatar(pal->picture, "ui/photo_5.png", "ui/photo_5.png", 90)) {
            // The photo starts from the left edge of the same columns, 80 points in: about 80, 313
            // and 547. It belongs to the row, not to the box, and lies below it in z order.
            photo->setPosition((750.0f - 50) / 3 * j + 55 + 25, 62);
            row->addChild(photo, 1);
        }
        if (Button* check = Button::create("ui/check.png", [this](Button* b) { onInviteCheckPressed(b); },
                                           static_cast<Button::Type>(8))) {
            // The tag is the state, 0 for off and 1 for on, and the opacity only shows it, so the
            // two must change together.
            check->setTag(0);
            check->setPosition(50, 50);
            check->setOpacity(0);
            // The friend's id travels with the check as an invisible label, which onInvitePressed
            // reads back. A check without that label is left out of the invitation.
            if (Label* id = Label::createWithTTF(pal->id, kTextFont, 20)) {
                id->setVisible(false);
                check->addChild(id, 0, TAG_HIDDEN_ID);
            }
            box->addChild(check, 2, 0);
            inviteChecks.push_back(check);
        }
        const Size fb = box->getContentSize();
        if (Label* name = Label::createWithSystemFont(pal->name, "Arial-BoldMT", 22, Size(120, 100),
                                                      TextHAlignment::CENTER, TextVAlignment::CENTER)) {
            name->setTextColor(Color4B(0, 0, 0, 255));
            name->setPosition((fb.width - 95) / 2 + 95, fb.height / 2);
            box->addChild(name);
        }
        row->addChild(box, 2);
        // The second test hands over a last row that isn't full; without it the final one or two
        // friends would be missing.
        if (j == 2 || i == count - 1) {
            scrollView->addItem(row, 0, 0);
            row = nullptr;
        }
    }
    if (Button* select = Button::create("ui/btn_p_s.png", [this](Button* b) { onSelectAllPressed(b); }, Button::JELLY)) {
        select->setPosition(150, 70);
        caption(select, "Select ALL", 22, kInviteOutline, TAG_SELECT_CAPTION);
        addPageNode(select, 0);
        // Here 0 means that the next tap ticks all the boxes, matching the "Select ALL" caption.
        select->setTag(0);
    }
    if (Button* invite = Button::create("ui/btn_g.png", [this](Button* b) { onInvitePressed(b); }, Button::JELLY)) {
        invite->setPosition(bg.width / 2 + 50, 70);
        caption(invite, "INVITE", 34, kInviteOutline);
        addPageNode(invite, 0);
        // Kept so that onInviteDialogClosed can tell this button from one of an earlier build.
        _inviteButton = invite;
    }
}

// Stands in for the friends and invite pages while there is no session. It makes no list, so
// scrollView stays null here and code that runs on any page must test it.
void SocialLayer::buildConnectPage() {
    const Size bg = background->getContentSize();
    if (Label* title = outlinedLabel("Connect to Facebook!", kTitleFont, 50, Color4B(23, 0, 47, 255), 2)) {
        title->setTextColor(Color4B(255, 212, 0, 255));
        title->setAdditionalKerning(-4);
        title->setPosition(bg.width / 2, bg.height - 70);
        addPageNode(title, 2);
    }
    if (Label* subtitle = Label::createWithTTF("Connecting with Facebook will allow:", kTitleFont, 32)) {
        subtitle->setPosition(bg.width / 2, bg.height - 130);
        addPageNode(subtitle, 2);
    }
    struct Feature {
        int k;
        const char* text;
        const char* picture;
    };
    const Feature features[] = {{1, "Invite & Play with Friends!", "ui/social/connect_1.png"},
                                {3, "Receive & Send Gifts!", "ui/social/connect_2.png"},
                                {5, "Everyday more Rewards!", "ui/social/connect_3.png"}};
    for (const Feature& f : features) {
        // Odd sixths are the centres of three equal columns. For a width of 860 they fall at 160,
        // 430 and 700.
        const float x = (bg.width - 50) * f.k / 6 + 25;
        if (Label* label = Label::createWithTTF(f.text, kTextFont, 28, Size(230, 100), TextHAlignment::CENTER,
                                                TextVAlignment::CENTER)) {
            label->setPosition(x, bg.height / 2 - 90);
            addPageNode(label, 2);
        }
        if (Sprite* picture = Sprite::create(f.picture)) {
            picture->setPosition(x, bg.height / 2 + 20);
            addPageNode(picture, 2);
        }
    }
    if (Button* connect = Button::create("ui/btn_facebook.png", [this](Button* b) { menuActionConnectFacebook(b); },
                                         Button::JELLY)) {
        connect->setPosition(bg.width / 2, 80);
        addPageNode(connect, 0);
    }
}

// Flips one box. The select button isn't told, so its caption and tag keep following its own last
// tap.
void SocialLayer::onInviteCheckPressed(Button* check) {
    if (!check) return;
    const bool checking = check->getTag() == 0;
    check->setOpacity(checking ? 255 : 0);
    check->setTag(checking ? 1 : 0);
}

// Goes by the select button's own tag and not by the boxes, so a tap overwrites whatever was
// ticked by hand. Caption and tag change together: after "Select NONE" appears, the next tap
// clears the lot.
void SocialLayer::onSelectAllPressed(Button* select) {
    if (!select) return;
    const bool all = select->getTag() == 0;
    for (Button* check : inviteChecks) {
        check->setOpacity(all ? 255 : 0);
        check->setTag(all ? 1 : 0);
    }
    if (auto* label = dynamic_cast<Label*>(select->getChildByTag(TAG_SELECT_CAPTION)))
        label->setString(all ? "Select NONE" : "Select ALL");
    select->setTag(all ? 1 : 0);
}

// Gathers the ids of the ticked boxes and opens the request dialog. With none ticked the list is
// empty and the dialog is opened all the same.
void SocialLayer::onInvitePressed(Button* invite) {
    if (!invite) return;
    // Stops a second dialog from being opened by another tap; onInviteDialogClosed enables the
    // button again.
    invite->setEnable(false);
    std::vector<std::string> ids;
    for (Button* check : inviteChecks) {
        if (check->getTag() != 1) continue;
        if (auto* id = dynamic_cast<Label*>(check->getChildByTag(TAG_HIDDEN_ID))) ids.push_back(id->getString());
    }
    // The dialog can outlast the page or the whole popup, so its callback holds weak handles
    // instead of plain pointers and acts only if both nodes are still there.
    WeakNodeRef popup(this);
    WeakNodeRef button(invite);
    WqLib::FBRequestDialog("What happens on Varav Eriviz? Come and Play QUENDIRO with me!", social::inviteIdText(ids),
                           [popup, button] {
                               auto* layer = dynamic_cast<SocialLayer*>(popup.get());
                               auto* b = dynamic_cast<Button*>(button.get());
                               if (layer && b) layer->onInviteDialogClosed(b);
                           });
}

// A rebuilt page brings a new button that is already enabled, so ignoring an old one loses
// nothing.
void SocialLayer::onInviteDialogClosed(Button* invite) {
    // A rebuild or the close may have removed the button since the dialog opened.
    if (invite && invite == _inviteButton && invite->getParent() == background) invite->setEnable(true);
}
