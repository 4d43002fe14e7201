#pragma once
// The social popup over the main screen or a lobby (z 200): the Facebook friends who play, each
// with a daily gift; the friends to invite through the platform's request dialog; the inbox of
// gifts and rewards to collect. Three tabs; each tab's page is rebuilt from the lists the popup
// holds (SocialLayer_Pages.cpp).
//
// Leaving a tab or closing the popup cancels nobody's requests: the popup's own answers are tied
// to its life token, so a closed popup hears nothing; a list answer for a tab that is not shown
// is kept and drawn only when its tab is the current one.
#include "HttpUtil.h"
#include "PopupBase.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class Label;
class Node;
class Sprite;
class Touch;
} // namespace engine

namespace Model {
class FriendPacket;
class InboxPacket;
class InvitePacket;
class ResponseData;
} // namespace Model

class Button;
class WqScrollView;

enum kSocialTab : int {
    SOCIAL_TAB_FRIENDS = 3001,
    SOCIAL_TAB_INVITE = 3002,
    SOCIAL_TAB_INBOX = 3003,
};

class SocialLayer : public PopupBase {
public:
    // The Collect button of an inbox row; its user data is the row's message.
    static constexpr int TAG_COLLECT_BUTTON = 2004;
    // Tags on a check box (its hidden id label) and on the select button (its caption).
    static constexpr int TAG_HIDDEN_ID = 1;
    static constexpr int TAG_SELECT_CAPTION = 1;
    static constexpr int ZORDER_FLASH = 999999;

    static SocialLayer* create(kSocialTab tab);
    using CommonLayer::init;
    virtual bool init(kSocialTab tab);
    ~SocialLayer() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void switchTab(kSocialTab tab);
    void startLoading(REQUEST::RequestType type);
    void onResponseCallback(Model::ResponseData* response);
    // Rebuilds the page of currentTab from the stored lists (SocialLayer_Pages.cpp).
    void refreshList();

    void menuActionClose(Button* sender);
    void menuActionSendGift(Button* sender);
    void menuActionInboxCollectGift(Button* sender);
    void menuActionAddFriends(Button* sender);
    void menuActionConnectFacebook(Button* sender);

    void onInviteCheckPressed(Button* check);
    void onSelectAllPressed(Button* select);
    void onInvitePressed(Button* invite);
    // The request dialog's end: the invite button is enabled again while it is still in the page.
    void onInviteDialogClosed(Button* invite);

    // The Facebook session as the game sees it (GameLinks first, then the activity).
    static bool sessionOpened();
    // Profile picture of a row: cached, fallback or placeholder (see AvatarFetch).
    engine::Sprite* avatar(const std::string& url, const std::string& fallback, const std::string& placeholder,
                           float cachedWidth);

    engine::Sprite* background = nullptr;
    kSocialTab currentTab = SOCIAL_TAB_FRIENDS;
    std::vector<engine::Node*> pageNodes;
    std::vector<Button*> inviteChecks;
    std::vector<engine::Sprite*> tabSprites;
    std::vector<engine::Label*> tabLabels;
    engine::Label* selectedTabLabel = nullptr;
    engine::Label* pressedTabLabel = nullptr;
    engine::Sprite* selectedTabSprite = nullptr;
    engine::Sprite* pressedTabSprite = nullptr;
    WqScrollView* scrollView = nullptr;
    std::vector<Button*> giftButtons;
    std::vector<Model::InboxPacket*> inboxPackets;
    std::vector<Model::FriendPacket*> friendPackets;
    std::vector<Model::InvitePacket*> invitePackets;

protected:
    SocialLayer() = default;
    friend struct game::Construct;

private:
    void setTabLook(engine::Sprite* sprite, engine::Label* label, bool selected);
    // Applies an "allow_ok"; false only for an item code outside the table (nothing done).
    bool collected(const std::vector<std::string>& fields, Model::ResponseData* response);
    void giftSent(const std::string& friendId);
    void flashItem(const char* frame);
    void refreshBadge();
    void buildInboxPage();
    void buildFriendsPage();
    void buildInvitePage();
    void buildConnectPage();
    WqScrollView* makeList(float width, float height, float margin, float x, float y);
    void addEmptyInboxRow(bool withAddFriend);
    void addInboxFooter();
    void addPageNode(engine::Node* node, int z);
    // The invite button of the current page, null once a rebuild removed it.
    Button* _inviteButton = nullptr;
};
