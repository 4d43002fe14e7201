/*
 * Runs the popup's frame, tab strip, server requests and replies; the pages themselves are drawn
 * by refreshList from the lists held here. Choosing a tab either redraws from a stored list or
 * sends a request first, and the reply handler then replaces the matching list and redraws if that
 * tab is still current. Requests carry the popup's life token and come back through one handler,
 * which stops the busy indicator and releases the response on success and on failure. The lists
 * own retained clones, released when a list is replaced or the popup is destroyed. Tab sprites and
 * labels are indexed by tag minus SOCIAL_TAB_FRIENDS, so their order must follow the enum.
 */
#include "SocialLayer.h"

#include "AvatarFetch.h"
#include "Button.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "MainScene.h"
#include "Model.h"
#include "PopupLayer.h"
#include "PopupMessage.h"
#include "SocialRules.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/ScopedRetain.h"
#include "input/Touch.h"
#include "media/SpriteFrameCache.h"

using namespace engine;

namespace {

// Resting caption colours of a tab; a pressed or selected tab takes kWhiteColour and
// kOutlineColour instead.
const Color4B kTabText(51, 16, 2, 255);
const Color4B kTabOutline(255, 248, 136, 255);

// Only the invite tab has art of its own; Friends and Inbox share the tab_01 pair.
const char* plainFrame(int tag) { return tag == SOCIAL_TAB_INVITE ? "ui/tab_02.png" : "ui/tab_01.png"; }
const char* selectedFrame(int tag) { return tag == SOCIAL_TAB_INVITE ? "ui/tab_02_over.png" : "ui/tab_01_over.png"; }

// Swaps only the picture: a throwaway sprite loads the file and lends its frame, so the target
// keeps its tag, place and children, such as the caption. If the file can't be loaded, the old
// look stays.
void showFrameOf(Sprite* sprite, const std::string& file) {
    if (!sprite) return;
    if (Sprite* look = Sprite::create(file))
        if (look->getSpriteFrame()) sprite->setSpriteFrame(look->getSpriteFrame());
}

// Tests in the node's own space, so the position and scale of its parents are already accounted
// for. The edges count as inside; a null node or touch is a miss.
bool inside(Node* node, Touch* touch) {
    if (!node || !touch) return false;
    const Vec2 local = node->convertToNodeSpace(touch->getLocation());
    const Size size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// Gives back the one reference per entry that replaceList took, then clears, so that no stale
// pointer stays behind.
template <class T>
void releaseAll(std::vector<T*>& list) {
    for (T* entry : list) entry->release();
    list.clear();
}

// A list reply replaces its list whole, with retained clones in answer order.
template <class T>
void replaceList(std::vector<T*>& list, Model::ResponseData* response, const char* key) {
    // The old entries go first, so a reply that lacks the key leaves the list empty. Clones are
    // needed because onResponseCallback releases the response when it is done.
    releaseAll(list);
    if (const engine::Vector<T*>* packets = response->list<T>(key))
        for (T* packet : *packets) {
            T* kept = packet->clone();
            // This reference belongs to the list and is paired with the release in releaseAll.
            kept->retain();
            list.push_back(kept);
        }
}

// May be null; the request builders then fall back to user id 0 or an empty Facebook id.
Model::UserPacket* player() { return StaticVars::s_userPacket; }

// Null when no scene is running or when the running scene has no MainScene under that tag.
MainScene* mainScreen() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<MainScene*>(scene->getChildByTag(TAG_MAIN_SCENE)) : nullptr;
}

} // namespace

SocialLayer* SocialLayer::create(kSocialTab tab) { return game::create<SocialLayer>(tab); }

// Only the packets need releasing by hand; the sprites, labels and buttons belong to the node
// tree.
SocialLayer::~SocialLayer() {
    releaseAll(inboxPackets);
    releaseAll(friendPackets);
    releaseAll(invitePackets);
}

// Decides whether the friends and invite tabs may load their lists or show the connect page. The
// inbox doesn't depend on it.
bool SocialLayer::sessionOpened() {
    const GameLinks& links = GameLinks::get();
    return links.isFBSessionOpened ? links.isFBSessionOpened() : WqLib::isFBSessionOpened();
}

// The order of steps matters: the tabs are children of the background and placed by its size, and
// both tab vectors must be full before switchTab indexes them.
bool SocialLayer::init(kSocialTab tab) {
    if (!CommonLayer::init()) return false;
    setOpacity(127);
    // The flashes of collected power items.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/inbox_items.plist");
    currentTab = tab;
    pageNodes.clear();

    // Everything else is laid out from the background's content size, so a missing picture is
    // replaced by an empty sprite with a usable size.
    background = Sprite::create("ui/popup_bg_m.png");
    if (!background) {
        background = Sprite::create();
        background->setContentSize(Size(860, 560));
    }
    background->setPosition(480, 269);
    rootNode->addChild(background);
    const Size bg = background->getContentSize();

    if (Button* close = Button::create("ui/btn_close.png", [this](Button* b) { menuActionClose(b); }, Button::SCALE_DOWN)) {
        close->setAnchorPoint(Vec2(0.5f, 0));
        close->setPosition(bg.width - 55, bg.height - 10);
        background->addChild(close);
    }

    struct TabDef {
        kSocialTab tag;
        const char* caption;
    };
    // Keep this in enum order: tag 3002 must land at index 1, because switchTab and onTouchBegan
    // compute the index from the tag.
    const TabDef tabs[] = {{SOCIAL_TAB_FRIENDS, "Friends"}, {SOCIAL_TAB_INVITE, "Invite Friends"}, {SOCIAL_TAB_INBOX, "Inbox"}};
    for (const TabDef& def : tabs) {
        Sprite* sprite = Sprite::create(plainFrame(def.tag));
        if (!sprite) {
            sprite = Sprite::create();
            sprite->setContentSize(Size(200, 60));
        }
        const float w = sprite->getContentSize().width;
        // With the anchor on its bottom edge, a tab overlaps the top of the panel by 10 points and
        // sticks out above it.
        sprite->setAnchorPoint(Vec2(0.5f, 0));
        // On the 860-wide fallback panel with 200-wide fallback tabs the centres are 135, 402 and
        // 669.
        const float x = def.tag == SOCIAL_TAB_FRIENDS ? w / 2 + 35
                        : def.tag == SOCIAL_TAB_INVITE ? bg.width / 2 - 28
                                                        : bg.width - w / 2 - 91;
        sprite->setPosition(x, bg.height - 10);
        background->addChild(sprite, 0, def.tag);
        tabSprites.push_back(sprite);

        Label* caption = outlinedLabel(def.caption, "OpenSans-ExtraBold.ttf", 30, kTabOutline, 2);
        // An empty label is stored even when the font fails, so both vectors keep the same length
        // and matching indexes.
        if (!caption) caption = Label::create();
        caption->setAdditionalKerning(-5);
        caption->setTextColor(kTabText);
        caption->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
        sprite->addChild(caption);
        tabLabels.push_back(caption);
    }

    switchTab(currentTab);

    // Pops in from nothing: overshoots to 1.1, dips to 0.95 and settles at 1.0, 0.35 seconds in
    // all.
    background->setScale(0);
    background->runAction(Sequence::create(Show::create(), ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f),
                                           ScaleTo::create(0.1f, 1.0f)));
    return true;
}

// Either node may be null; menuActionAddFriends passes no sprite in order to restore the label
// alone.
void SocialLayer::setTabLook(Sprite* sprite, Label* label, bool selected) {
    if (sprite) showFrameOf(sprite, selected ? selectedFrame(sprite->getTag()) : plainFrame(sprite->getTag()));
    if (label) {
        label->setTextColor(selected ? kWhiteColour : kTabText);
        label->enableOutline(selected ? kOutlineColour : kTabOutline, 2);
    }
}

// Lights the new tab but doesn't restore the old one, so a caller must reset the previous
// selection first, as onTouchEnded and menuActionAddFriends do.
void SocialLayer::switchTab(kSocialTab tab) {
    currentTab = tab;
    log("_page: %i", static_cast<int>(tab));
    // Nobody's requests are cancelled here: answers for a page that has gone find it gone.
    const int index = tab - SOCIAL_TAB_FRIENDS;
    // Keeps a value outside the enum from indexing the tab vectors.
    if (index < 0 || index > 2) return;
    selectedTabSprite = tabSprites[index];
    selectedTabLabel = tabLabels[index];
    setTabLook(selectedTabSprite, selectedTabLabel, true);
    switch (tab) {
    case SOCIAL_TAB_FRIENDS:
        // A list that has entries is reused for as long as the popup lives; an empty one is asked
        // for again on each visit. Without a session refreshList shows the connect page.
        if (sessionOpened() && friendPackets.empty()) startLoading(REQUEST::GET_PLAYING_FRIEND_LIST);
        else refreshList();
        break;
    case SOCIAL_TAB_INVITE:
        if (sessionOpened() && invitePackets.empty()) startLoading(REQUEST::GET_INVITABLE_FRIENDS);
        else refreshList();
        break;
    case SOCIAL_TAB_INBOX:
        // Fetched anew on each visit, session or not. The page on show stays until the reply
        // redraws it.
        startLoading(REQUEST::GET_INBOX);
        break;
    }
}

// Sends one list request. The handler tells the answers apart by their reply code, so the type
// isn't passed on to it.
void SocialLayer::startLoading(REQUEST::RequestType type) {
    Model::UserPacket* user = player();
    std::string params;
    if (type == REQUEST::GET_INBOX) {
        params = social::inboxParams(user ? user->userId : 0);
    } else {
        params = social::facebookListParams(WqLib::getFacebookToken(), user ? user->facebookId : std::string(),
                                            WqLib::getBundleID());
        // Empty parameters mean the request was refused. Leaving before startIndicator matters,
        // since no reply would come to stop it; the page is drawn from what is stored.
        if (params.empty()) {
            log("SocialLayer: list request %d refused", static_cast<int>(type));
            refreshList();
            return;
        }
    }
    startIndicator();
    // The lambda holds a plain this, so it relies on the life token to drop answers that arrive
    // after the popup has gone.
    HttpUtil::SharedUtil()->requestData(lifeToken, [this](Model::ResponseData* r) { onResponseCallback(r); }, params, type);
}

// Claims each touch the base class accepts, on a tab or not. A press on an unselected tab changes
// only its look; the switch itself waits for onTouchEnded.
bool SocialLayer::onTouchBegan(Touch* touch, Event* event) {
    if (!PopupBase::onTouchBegan(touch, event)) return false;
    for (Sprite* tab : tabSprites) {
        if (!inside(tab, touch)) continue;
        if (tab != selectedTabSprite) {
            pressedTabSprite = tab;
            showFrameOf(tab, selectedFrame(tab->getTag()));
            // Tag 3003 gives index 2. A tag below 3001 would wrap to a huge unsigned number, so
            // the single size test covers both ends.
            const std::size_t i = static_cast<std::size_t>(tab->getTag() - SOCIAL_TAB_FRIENDS);
            pressedTabLabel = i < tabLabels.size() ? tabLabels[i] : nullptr;
            if (pressedTabLabel) {
                pressedTabLabel->setTextColor(kWhiteColour);
                pressedTabLabel->enableOutline(kOutlineColour, 2);
            }
        }
        break;
    }
    return true;
}

// Sliding off the tab cancels the press: the resting look returns and both pointers are cleared,
// which makes onTouchEnded do nothing. Sliding back doesn't press it again.
void SocialLayer::onTouchMoved(Touch* touch, Event*) {
    if (!pressedTabSprite || inside(pressedTabSprite, touch)) return;
    if (pressedTabLabel) {
        pressedTabLabel->setTextColor(kTabText);
        pressedTabLabel->enableOutline(kTabOutline, 2);
    }
    pressedTabLabel = nullptr;
    showFrameOf(pressedTabSprite, plainFrame(pressedTabSprite->getTag()));
    pressedTabSprite = nullptr;
}

void SocialLayer::onTouchEnded(Touch*, Event*) {
    if (!pressedTabSprite || !pressedTabLabel) return;
    // Must come before the two assignments below, while the selected pointers still name the old
    // tab.
    setTabLook(selectedTabSprite, selectedTabLabel, false);
    selectedTabSprite = pressedTabSprite;
    selectedTabLabel = pressedTabLabel;
    pressedTabSprite = nullptr;
    pressedTabLabel = nullptr;
    playEffect("sounds/click.mp3");
    const int tag = selectedTabSprite->getTag();
    if (currentTab != tag) switchTab(static_cast<kSocialTab>(tag));
}

// Reached from the friends page and the empty inbox row. Both of those tabs use tab_01, so its
// plain frame is named directly.
void SocialLayer::menuActionAddFriends(Button*) {
    if (selectedTabSprite) showFrameOf(selectedTabSprite, "ui/tab_01.png");
    setTabLook(nullptr, selectedTabLabel, false);
    selectedTabSprite = tabSprites[1];
    selectedTabLabel = tabLabels[1];
    // This may rebuild the page at once and remove the row whose button is being handled, so
    // nothing may use that button afterwards.
    switchTab(SOCIAL_TAB_INVITE);
}

// A login function set in GameLinks wins over the platform's. The callback captures nothing, so it
// doesn't need this popup to be alive when it is called.
void SocialLayer::menuActionConnectFacebook(Button*) {
    auto restart = [] { CommonLayer::goLoadingScene(); };
    if (const auto& login = GameLinks::get().FBLogin) login(restart, true);
    else WqLib::FBLogin(restart, true);
}

void SocialLayer::menuActionClose(Button*) {
    // Other screens' requests go on; this popup's answers die with its life token.
    close();
}

void SocialLayer::menuActionSendGift(Button* sender) {
    if (!sender) return;
    // Disabled before the request goes out, so a second tap can't send a second gift. A failed
    // reply rebuilds the page, which brings an enabled button back.
    sender->setEnable(false);
    // The tag is the friend's index in friendPackets, set by buildFriendsPage.
    const int i = sender->getTag();
    if (i < 0 || i >= static_cast<int>(friendPackets.size())) return;
    log("button index %i", sender->getParent() ? sender->getParent()->getTag() : -1);
    Model::UserPacket* user = player();
    const std::string params = social::sendGiftParams(user ? user->facebookId : std::string(), friendPackets[i]->id,
                                                      WqLib::getBundleID());
    if (params.empty()) {
        log("SocialLayer: gift to friend %d refused", i);
        return;
    }
    startIndicator();
    HttpUtil::SharedUtil()->requestData(lifeToken, [this](Model::ResponseData* r) { onResponseCallback(r); }, params,
                                        REQUEST::SEND_GIFT);
}

void SocialLayer::menuActionInboxCollectGift(Button* sender) {
    if (!sender) return;
    // The message hangs on the button itself, so removing other rows can't shift it. With no
    // message there, nothing is sent and the button stays enabled.
    auto* message = dynamic_cast<Model::InboxPacket*>(static_cast<Ref*>(sender->getUserObject()));
    if (!message) return;
    sender->setEnable(false);
    Model::UserPacket* user = player();
    startIndicator();
    HttpUtil::SharedUtil()->requestData(lifeToken, [this](Model::ResponseData* r) { onResponseCallback(r); },
                                        social::collectParams(user ? user->userId : 0, message->id), REQUEST::COLLECT_GIFT);
}

// Takes the answers to all of the popup's requests and chooses the action by reply code. An
// unknown code changes no list and goes straight to the common steps at the end.
void SocialLayer::onResponseCallback(Model::ResponseData* response) {
    // Holds the popup until the handler returns, in case something called below lets go of it.
    ScopedRetain keep(this);
    if (!isResponseOK(response)) {
        networkWarning();
        // Rebuilding from the stored lists also replaces buttons that were disabled while the
        // request was under way.
        refreshList();
        stopIndicator();
        releaseResponseData(response);
        return;
    }
    const social::Reply reply = social::parseReply(response->message);
    bool refreshTopBar = true;
    if (reply.code == "gift_limit" || reply.code == "gift_sent_today") {
        const bool limit = reply.code == "gift_limit";
        PopupMessage text(limit ? "Limit Reached!" : "Gift Sent Already",
                          limit ? "We are sorry but you have reached your daily limit of gifts. Try again tomorrow!"
                                : "Today's gift has been sent already.\nTry again tomorrow!");
        if (PopupLayer* popup = PopupLayer::create(nullptr, text, true, 0)) addChild(popup, 200);
    } else if (reply.code == "send_gift_ok") {
        if (!reply.fields.empty()) giftSent(reply.fields[0]);
    } else if (reply.code == "allow_ok") {
        refreshTopBar = collected(reply.fields, response);
    } else if (reply.code == "friend_ok") {
        // Stored even when the player has moved on, so a later visit finds the list filled and
        // sends no second request.
        replaceList(friendPackets, response, "FRIEND_PACKETS");
        if (currentTab == SOCIAL_TAB_FRIENDS) refreshList();
    } else if (reply.code == "invite_ok") {
        replaceList(invitePackets, response, "INVITE_PACKETS");
        if (currentTab == SOCIAL_TAB_INVITE) refreshList();
    } else if (reply.code == "inbox_ok") {
        replaceList(inboxPackets, response, "INBOX_PACKETS");
        if (currentTab == SOCIAL_TAB_INBOX) refreshList();
    }
    if (refreshTopBar && getParent())
        if (auto* bar = dynamic_cast<TopBar*>(getParent()->getChildByTag(TAG_TOP_BAR))) bar->refreshCash();
    stopIndicator();
    // Released last, because replaceList and collected read their packets out of it.
    releaseResponseData(response);
}

// Finds the friend by id, since the reply doesn't carry a row number. The flag on the stored
// packet makes later rebuilds draw the button as sent.
void SocialLayer::giftSent(const std::string& friendId) {
    log("Gift sent!");
    for (std::size_t i = 0; i < friendPackets.size(); ++i) {
        if (friendPackets[i]->id != friendId) continue;
        friendPackets[i]->isSentGift = true;
        // giftButtons follows the order of friendPackets and is filled only on the friends page,
        // hence both tests. Changing the button in place spares a rebuild.
        if (currentTab == SOCIAL_TAB_FRIENDS && i < giftButtons.size()) {
            giftButtons[i]->setEnable(false);
            showFrameOf(giftButtons[i], "ui/btn_off_s.png");
        }
        return;
    }
}

void SocialLayer::refreshBadge() {
    if (MainScene* main = mainScreen()) main->refreshMessageCount();
}

// The fields are the kind, the message id and, for a "response", an item code. Finds the message's
// row, credits the player, updates the badge and takes the row out.
bool SocialLayer::collected(const std::vector<std::string>& fields, Model::ResponseData* response) {
    if (fields.size() < 2 || !scrollView) return true;
    const std::string& kind = fields[0];
    const int messageId = Model::textToInt(fields[1].c_str());
    if (kind == "response" && fields.size() < 3) return true;
    const int itemCode = fields.size() > 2 ? Model::textToInt(fields[2].c_str()) : 0;

    // Copied by value, so removeItem below doesn't change the sequence being walked.
    const engine::Vector<Node*> items = scrollView->getItems();
    for (int index = 0; index < static_cast<int>(items.size()); ++index) {
        Node* button = items.at(index)->getChildByTag(TAG_COLLECT_BUTTON);
        // Message rows come before the footer, which has no such button, so the first item without
        // one ends the search.
        if (!button) break;
        auto* message = dynamic_cast<Model::InboxPacket*>(static_cast<Ref*>(button->getUserObject()));
        if (!message || message->id != messageId) continue;
        Model::UserPacket* user = player();
        if (!user) return true;
        // The server's balances when the answer brings them; otherwise credited here.
        auto* fresh = response->packetAs<Model::UserPacket>("USER_PACKET");
        const bool merged = fresh && fresh->userId > 0;
        // Read before the merge, which may bring another count. The new value is one less, never
        // below zero: 3 becomes 2, 0 stays 0.
        const int countBefore = user->msgCount;
        if (merged) {
            // Checked before updatePacket, so an unknown item code leaves the player's data
            // untouched.
            if (kind == "response" && !social::itemFlashFrame(itemCode)) return false;
            StaticVars::updatePacket(response);
            // Fetched again, since the update may have put another object in place.
            user = player();
            user->msgCount = countBefore > 0 ? countBefore - 1 : 0;
        } else if (!social::applyCollect(*user, kind, message->coins, message->chips, itemCode)) {
            return false;
        }
        refreshBadge();
        if (kind == "response") flashItem(social::itemFlashFrame(itemCode));
        // Comes after the credit, so a refused message keeps its row. The indexes no longer match
        // the list from here on, so the loop has to end.
        scrollView->removeItem(index);
        break;
    }
    if (scrollView->getItems().size() == 1) {
        scrollView->removeItem(0);
        addEmptyInboxRow(false);
        addInboxFooter();
        log("message_life: %d", StaticVars::s_message_life);
    }
    return true;
}

// The frames come from the plist loaded in init. A null name or a missing frame simply shows no
// flash.
void SocialLayer::flashItem(const char* frame) {
    if (!frame) return;
    Sprite* flash = Sprite::createWithSpriteFrameName(frame);
    if (!flash) return;
    const Size bg = background->getContentSize();
    flash->setPosition(bg.width / 2, bg.height / 2);
    flash->setOpacity(0);
    flash->setScale(3.0f);
    background->addChild(flash, ZORDER_FLASH);
    // Fades in and out over 0.6 seconds, then removes itself, so no pointer to it needs keeping.
    flash->runAction(Sequence::create(FadeTo::create(0.3f, 255), FadeTo::create(0.3f, 0), RemoveSelf::create()));
}

Sprite* SocialLayer::avatar(const std::string& url, const std::string& fallback, const std::string& placeholder,
                            float cachedWidth) {
    AvatarFetch::Look look{fallback, placeholder, cachedWidth, 80};
    // The callback uses a plain this, so the life token goes along with it.
    return AvatarFetch::show(url, look, &lifeToken, [this] { stopIndicator(); });
}
