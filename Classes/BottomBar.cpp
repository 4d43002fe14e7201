/*
 * Builds the row of buttons along the bottom of the street and lobby screens and runs the timed
 * bonus behind one of them. build creates the social, collection, earn-coins and bonus buttons on
 * the screen's root node and reports them to the caller's list. updateBonusTime then counts
 * bonusDate in the shared user packet down and switches the bonus button between waiting and
 * ready. Collecting sends a request whose reply updates that packet, sends coins and chips flying
 * to the top bar and puts the button back to waiting. The street and a lobby differ in pictures,
 * texts and the moment the new amounts appear.
 */
#include "BottomBar.h"

#include "Button.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "LobbyRules.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "SettingLayer.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "WqURLRequest.h"

#include "2d/Label.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "media/Texture2D.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <functional>
#include <string>
#include <utility>

using namespace engine;

namespace {

const char* const kReadyImage = "ui/bottom/bt_bonus.png";
const char* const kWaitingImage = "ui/bottom/bt_bonustimer.png";
const char* const kCountdownFont = "OpenSans-ExtraBold.ttf";
const char* const kMaskImage = "ui/social_pic_mask.png";
const Vec2 kPicturePlace(49, 53);
const float kPictureWidth = 80;

Model::UserPacket* player() { return StaticVars::s_userPacket; }

// The text after the address's last ".", "" without one.
std::string extensionOf(const std::string& url) {
    // Letter case is kept, so addPicture's comparison matches only a lower-case "gif".
    const std::size_t dot = url.rfind('.');
    return dot == std::string::npos ? std::string() : url.substr(dot + 1);
}

// Both sprites get the same place because the masked result takes over the mask's position. The
// result is scaled to a width of 80: a mask 160 wide gives a scale of 0.5. Null when the picture
// or the mask could not be loaded.
Sprite* roundPicture(Sprite* picture, const Vec2& place) {
    Sprite* mask = Sprite::create(kMaskImage);
    if (!picture || !mask) return nullptr;
    picture->setPosition(place);
    mask->setPosition(place);
    Sprite* round = maskedSpriteWithSprite(picture, mask);
    if (round && round->getContentSize().width > 0) round->setScale(kPictureWidth / round->getContentSize().width);
    return round;
}

Label* outlined(const std::string& text, const char* font, float size, const Color4B& colour, float kerning) {
    Label* label = Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->enableOutline(Color4B(23, 0, 47, 255), 2);
    label->setAdditionalKerning(kerning);
    return label;
}

} // namespace

// Returns a new sprite of the mask's size that shows the picture through the mask's alpha, placed
// where the mask was. Both inputs are moved to draw into the off-screen target and put back
// afterwards, but the blend functions set here stay on them. Null without a picture or mask, or
// when the target cannot be made.
Sprite* maskedSpriteWithSprite(Sprite* picture, Sprite* mask) {
    if (!picture || !mask) return nullptr;
    const Vec2 picturePlace = picture->getPosition();
    const Vec2 maskPlace = mask->getPosition();
    const Size maskSize = mask->getContentSize();
    // Each sprite's lower left corner goes to the target's origin, so a picture larger than the
    // mask loses what reaches past the mask's top and right edges.
    picture->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    mask->setPosition(maskSize.width / 2, maskSize.height / 2);

    RenderTexture* target =
        RenderTexture::create(static_cast<int>(maskSize.width), static_cast<int>(maskSize.height));
    Sprite* result = nullptr;
    if (target) {
        // The mask is written over the target unchanged, which leaves its alpha there for the
        // picture to be multiplied with.
        mask->setBlendFunc({backend::BlendFactor::ONE, backend::BlendFactor::ZERO});
        if (mask->getTexture()) mask->getTexture()->setAliasTexParameters();
        // The picture's colour is multiplied by the alpha already in the target and replaces what
        // was there. This works only if the mask is drawn first, so the order of the two visits
        // below matters.
        picture->setBlendFunc({backend::BlendFactor::DST_ALPHA, backend::BlendFactor::ZERO});
        Renderer* renderer = Director::getInstance()->getRenderer();
        target->begin();
        mask->visit(renderer, Transform::identity(), 0);
        picture->visit(renderer, Transform::identity(), 0);
        target->end();
        result = Sprite::createWithTexture(target->getTexture());
        if (result) {
            // The target's contents come out upside down as a texture, so the sprite is flipped to
            // stand upright.
            result->setFlippedY(true);
            result->setPosition(maskPlace);
        }
    }
    picture->setPosition(picturePlace);
    mask->setPosition(maskPlace);
    return result;
}

BottomBar::BottomBar(CommonLayer* screen, Screen kind, int hotel) : _screen(screen), _kind(kind), _hotel(hotel) {}

// A quarter of the screen gap on each axis. A gap of 80 by 40 gives (20, 10); the buttons use it
// to move outward and down, towards the screen's edges.
Vec2 BottomBar::edgeOffset() {
    const Size gap = getScreenGapNormalized();
    return Vec2(gap.width / 4, gap.height / 4);
}

// The bonus button sits on the right, so its x offset is added where the other buttons subtract
// theirs.
Vec2 BottomBar::bonusButtonPosition() {
    const Vec2 g = edgeOffset();
    return Vec2(825 + g.x, 57.5f - g.y);
}

// _screen must already have its root node. bar may be null; the collecting code then leaves out
// the flights and amounts. A button that cannot be created is skipped and not put in the list, so
// the list may be shorter than the row.
void BottomBar::build(TopBar* bar, std::vector<Button*>& buttons, Hooks hooks) {
    topBar = bar;
    _hooks = std::move(hooks);
    Node* root = _screen->rootNode;
    const Vec2 g = edgeOffset();

    socialButton = Button::create("ui/bottom/bt_social.png", [this](Button* b) { menuActionSocial(b); }, Button::JELLY);
    if (socialButton) {
        if (_kind == Screen::Main) socialButton->setTag(kMainSocialTag);
        socialButton->setPosition(155 - g.x, 48.5f - g.y);
        root->addChild(socialButton, kZOrder);
        refreshMessageCount();
        addPicture();
        addName();
        buttons.push_back(socialButton);
    }

    const bool main = _kind == Screen::Main;
    collectionButton = Button::create(main ? "ui/bottom/bt_collection.png" : "ui/btn_collection_s.png",
                                      [this](Button* b) {
                                          // The hook is looked up at the tap, and an unset one
                                          // makes the button do nothing.
                                          if (_hooks.collection) _hooks.collection(b);
                                      },
                                      Button::JELLY);
    if (collectionButton) {
        collectionButton->setPosition(403 - g.x, (main ? 38 : 57.5f) - g.y);
        root->addChild(collectionButton, kZOrder);
        addCollectionTexts();
        buttons.push_back(collectionButton);
    }

    earnCoinButton =
        Button::create("ui/bottom/bt_earn_coin.png", [this](Button* b) { menuActionEarnCoin(b); }, Button::JELLY);
    if (earnCoinButton) {
        earnCoinButton->setPosition(595 - g.x, 38 - g.y);
        root->addChild(earnCoinButton, kZOrder);
        if (Label* text = outlinedLabel("Earn Coins", kTitleFont, 26, kOutlineColour, 2)) {
            text->setAdditionalKerning(-5);
            const Size size = earnCoinButton->getContentSize();
            text->setPosition(size.width / 2, size.height / 2);
            earnCoinButton->addChild(text);
        }
        buttons.push_back(earnCoinButton);
    }

    Model::UserPacket* user = player();
    // Without a user packet the button is shown as ready, so the waiting branch below can use user
    // without a check.
    const bool ready = !user || user->bonusDate <= 0;
    bonusButton = Button::create(ready ? kReadyImage : kWaitingImage, [this](Button* b) { menuActionCollectBonus(b); },
                                 Button::JELLY);
    if (bonusButton) {
        bonusButton->setPosition(bonusButtonPosition());
        root->addChild(bonusButton, kZOrder);
        if (ready) {
            showReady();
        } else {
            showWaiting();
            addCountdownLabel();
            // The text is set here so that the time left shows before the first call of
            // updateBonusTime.
            if (bonusTimeLabel)
                bonusTimeLabel->setString(lobby::countdownText(static_cast<long long>(user->bonusDate)));
            if (Settings::getInstance()->getBoolForKey("isNotificationOn")) rescheduleLocalNotifications();
        }
        buttons.push_back(bonusButton);
    }
}

// Can be called again whenever the count changes: the old badge goes first and takes its label
// with it, so both pointers are cleared together. When inboxBadge names no picture, the button is
// left without a badge.
void BottomBar::refreshMessageCount() {
    if (!socialButton) return;
    if (msgBadge) msgBadge->removeFromParent();
    msgBadge = nullptr;
    msgCountLabel = nullptr;
    const int count = player() ? player()->msgCount : 0;
    const std::string badge = lobby::inboxBadge(count);
    if (badge.empty()) return;
    msgBadge = Sprite::create(badge);
    if (!msgBadge) return;
    msgBadge->setPosition(90, 90);
    socialButton->addChild(msgBadge, 5);
    msgCountLabel = Label::createWithTTF(std::to_string(count), kCountdownFont, 24);
    if (msgCountLabel) {
        msgCountLabel->setPosition(msgBadge->getContentSize().width / 2, msgBadge->getContentSize().height / 2);
        msgBadge->addChild(msgCountLabel);
    }
    // One repeat lasts a second, so the bobbing goes on for about eleven and a half days.
    msgBadge->runAction(Repeat::create(
        Sequence::create(MoveTo::create(0.5f, Vec2(90, 95)), MoveTo::create(0.5f, Vec2(90, 90))), 1000000));
}

// A cached picture is shown at once. Otherwise an empty sprite marks the place, and changePicture
// swaps it for the picture when the download ends. An address ending in "gif" is not requested, so
// its place stays empty. Needs socialButton, which build has made by then.
void BottomBar::addPicture() {
    Model::UserPacket* user = player();
    if (!user || user->facebookPic.empty()) return;
    const std::string& url = user->facebookPic;
    const bool gif = extensionOf(url) == "gif";
    const std::string path = CommonLayer::pictureCachePath(url, CommonLayer::PictureKind::Profile);
    if (!gif && !path.empty() && CommonLayer::isPictureCached(url, CommonLayer::PictureKind::Profile)) {
        if (Sprite* round = roundPicture(Sprite::create(path), kPicturePlace)) {
            socialButton->addChild(round, 1);
            return;
        }
    }
    Sprite* placeholder = Sprite::create();
    placeholder->setPosition(kPicturePlace);
    socialButton->addChild(placeholder, 1);
    if (gif || path.empty()) return;
    // The request keeps the placeholder; the picture lands on it even after the screen has gone
    // only while the placeholder still has a parent.
    WqHttpClient::getInstance()->startAsyncLoad([](WqURLRequest* finished) { changePicture(finished); }, url, "",
                                                placeholder, 30);
}

// Static, because the bar may be gone when the download finishes; all it needs travels in the
// request, with the placeholder in userData. A request without data leaves the placeholder as it
// is.
void BottomBar::changePicture(Ref* finished) {
    auto* request = dynamic_cast<WqURLRequest*>(finished);
    if (!request || request->data.empty()) return;
    // The picture is stored before the placeholder is looked at, so it is in the cache for the
    // next screen even if this one has gone.
    if (!CommonLayer::storePicture(request->url, request->data.data(), request->data.size(),
                                   CommonLayer::PictureKind::Profile))
        return;
    auto* placeholder = dynamic_cast<Sprite*>(request->userData);
    if (!placeholder || !placeholder->getParent()) return;
    const std::string path = CommonLayer::pictureCachePath(request->url, CommonLayer::PictureKind::Profile);
    Sprite* round = roundPicture(Sprite::create(path), placeholder->getPosition());
    if (!round) return;
    // The parent is kept in a local because the placeholder no longer has one after its removal.
    Node* parent = placeholder->getParent();
    placeholder->removeFromParent();
    parent->addChild(round, 2);
}

void BottomBar::addName() {
    Model::UserPacket* user = player();
    const std::string name = user && !user->facebookName.empty() ? user->facebookName : "Guest";
    // name.size() counts bytes, so a character of several bytes weighs more than one letter in the
    // choice of the font size.
    Label* label = Label::createWithSystemFont(name, "Arial-BoldMT", lobby::nameFontSize(name.size()));
    if (!label) return;
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(105, 44);
    socialButton->addChild(label, 2);
}

// The street shows the title and, from one completed set on, a bobbing badge with the number of
// sets. A lobby shows how many items of its own hotel are held, out of 16.
void BottomBar::addCollectionTexts() {
    const Size size = collectionButton->getContentSize();
    if (_kind == Screen::Main) {
        if (Label* text = outlinedLabel("Collection", kTitleFont, 26, kOutlineColour, 2)) {
            text->setAdditionalKerning(-5);
            text->setPosition(size.width / 2, size.height / 2);
            collectionButton->addChild(text);
        }
        const int sets = StaticVars::getCollectionCompletionCount();
        if (sets > 0) {
            if (Sprite* badge = Sprite::create("ui/count_bg1.png")) {
                badge->setPosition(size.width, size.height);
                collectionButton->addChild(badge, 5);
                if (Label* count = outlinedLabel(std::to_string(sets), kTitleFont, 24, kOutlineColour, 2)) {
                    count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                    badge->addChild(count);
                }
                badge->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(0, 10)),
                                                                        MoveBy::create(0.5f, Vec2(0, -10)))));
            }
        }
        return;
    }
    if (Label* held = Label::createWithTTF(std::to_string(StaticVars::getCollectionCount(_hotel)), kTextFont, 45)) {
        held->setTextColor(Color4B(246, 202, 39, 255));
        // Anchored at its right edge, so a second digit grows to the left and the number keeps its
        // distance from the "/16".
        held->setAnchorPoint(Vec2(1, 0.5f));
        held->setPosition(98, 34);
        collectionButton->addChild(held);
    }
    if (Label* total = Label::createWithTTF("/16", kTextFont, 30)) {
        total->setAnchorPoint(Vec2(1, 0.5f));
        total->setPosition(152, 31);
        collectionButton->addChild(total);
    }
}

// Removes the countdown with all other children of the button. bonusTimeLabel is cleared as well,
// since addCountdownLabel takes a set pointer to mean that the label exists.
void BottomBar::showReady() {
    if (!bonusButton) return;
    if (bonusTimeLabel) bonusTimeLabel->removeFromParent();
    bonusTimeLabel = nullptr;
    bonusButton->removeAllChildren();
    bonusButton->setTexture(kReadyImage);
    bonusButton->setTextureRect(Rect(0, 0, 245, 106));
    bonusButton->setEnable(true);
    _ready = true;
}

// Changes the picture and blocks taps but adds no countdown; addCountdownLabel does that
// separately.
void BottomBar::showWaiting() {
    if (!bonusButton) return;
    bonusButton->setTexture(kWaitingImage);
    bonusButton->setEnable(false);
    _ready = false;
}

// Does nothing while a label exists, so updateBonusTime can call it on each tick.
void BottomBar::addCountdownLabel() {
    if (bonusTimeLabel || !bonusButton) return;
    bonusTimeLabel = Label::createWithTTF("", kCountdownFont, 50);
    if (!bonusTimeLabel) return;
    bonusTimeLabel->setPosition(119.5f, 45);
    bonusButton->addChild(bonusTimeLabel);
}

// Each call takes 1 from bonusDate and ignores the time passed in, so the caller's interval sets
// the speed of the countdown. The value lives in the shared user packet, so a second bar ticking
// at the same time would make it run twice as fast.
void BottomBar::updateBonusTime(float) {
    Model::UserPacket* user = player();
    if (!user || !bonusButton) return;
    if (user->bonusDate > 0) {
        // A sync brought a countdown while the bonus was offered: it waits again.
        if (_ready) showWaiting();
        addCountdownLabel();
        user->bonusDate -= 1;
        const long long s = static_cast<long long>(user->bonusDate);
        // No text is set for 0. From bonusDate 2, the first call shows the text for 1, the second
        // reaches 0 and leaves that text, and the third makes the button ready.
        if (s > 0 && bonusTimeLabel) bonusTimeLabel->setString(lobby::countdownText(s));
        return;
    }
    // The test keeps showReady from rebuilding the button on each tick. It also brings the button
    // back after a failed collection, which leaves it disabled with no time to wait.
    if (!bonusButton->getEnable()) showReady();
}

// Asks the server for the bonus, with the user id as the only parameter. Nothing is credited here;
// amounts and countdown change when onResponse_CollectBonus gets a good reply.
void BottomBar::menuActionCollectBonus(Button*) {
    Model::UserPacket* user = player();
    if (!user || user->bonusDate > 0 || !bonusButton) return;
    bonusButton->setEnable(false);
    _screen->startIndicator();
    HttpUtil::SharedUtil()->requestData(
        _screen->lifeToken, [this](Model::ResponseData* response) { onResponse_CollectBonus(response); },
        std::to_string(user->userId), REQUEST::COLLECT_BONUS);
}

// Sends one coin or chip from the bonus button to target along a curve, on the top bar's root
// node. The caller must make sure that bonusButton exists. index staggers the starts by 0.2 s:
// index 9 leaves after 1.8 s and is gone at 3.1 s.
void BottomBar::flyIn(const std::string& picture, const Vec2& target, int index) {
    Node* layer = topBar ? topBar->rootNode : nullptr;
    Sprite* sprite = layer ? Sprite::create(picture) : nullptr;
    if (!sprite) return;
    const Vec2 start = bonusButton->getPosition();
    sprite->setPosition(start);
    sprite->setOpacity(0);
    layer->addChild(sprite, 300);
    // Each draw of 0 to 399 shifts both coordinates of one control point, so the sprites spread
    // over different curves. The first point lies from -350 to 49 across and -250 to 149 up from
    // the start.
    const float r = static_cast<float>(Random::arc4random() % 400);
    const float q = static_cast<float>(Random::arc4random() % 400);
    BezierConfig path;
    path.controlPoint1 = start + Vec2(r - 350, r - 250);
    path.controlPoint2 = target + Vec2(330 - q, 155 - q);
    path.endPosition = target;
    // The sprite is transparent until its delay is over, then flies for a second with three full
    // turns, swells while fading and removes itself.
    sprite->runAction(Sequence::create(
        DelayTime::create(static_cast<float>(index) * 0.2f),
        Spawn::create(BezierTo::create(1.0f, path), FadeIn::create(0.1f), RotateTo::create(1.0f, 1080), nullptr),
        Spawn::create(FadeOut::create(0.3f), ScaleTo::create(0.3f, 2.0f), nullptr), RemoveSelf::create(), nullptr));
}

// A failed reply changes no amounts and ends with a warning. A good one plays the sound and the
// flights, updates the packet, renews the notifications and sets the button to waiting. The
// response is released on both paths, so a new early return has to release it too.
void BottomBar::onResponse_CollectBonus(Model::ResponseData* response) {
    _screen->stopIndicator();
    if (!isResponseOK(response)) {
        _screen->networkWarning();
        releaseResponseData(response);
        return;
    }
    playEffect("sounds/bonus_coin.mp3");
    const bool main = _kind == Screen::Main;
    // The street shows the new amounts at once, a lobby counts up to them after the flights.
    if (main) {
        // The packet is updated before the labels are set, because they read the player's coins
        // and chips from it.
        StaticVars::updatePacket(response);
        if (topBar && topBar->coinLabel && player()) topBar->coinLabel->setString(toScoreString(player()->coins));
        if (topBar && topBar->chipLabel && player()) topBar->chipLabel->setString(itos(player()->chips));
    }
    if (topBar && bonusButton) {
        for (int i = 0; i < 10; ++i) flyIn("ui/coin.png", topBar->getCoinPosition(), i);
        for (int i = 0; i < 10; ++i) flyIn("ui/chip.png", topBar->getChipPosition(), i);
        // The two gains rise beside the coin and chip counters. Each appears after half a second,
        // climbs 20 units while fading out and removes itself after 2.1 s in all.
        const struct {
            int amount;
            Vec2 place;
        } gains[] = {{StaticVars::s_bonus_coin, topBar->getCoinPosition() + Vec2(180, -50)},
                     {StaticVars::s_bonus_chip, topBar->getChipPosition() + Vec2(120, -50)}};
        for (const auto& gain : gains) {
            Label* label = Label::createWithTTF("+" + std::to_string(gain.amount), kTextFont, 32);
            if (!label || !topBar->rootNode) continue;
            label->setTextColor(Color4B(255, 255, 0, 255));
            label->setOpacity(0);
            label->setPosition(gain.place);
            topBar->rootNode->addChild(label, 300);
            label->runAction(Sequence::create(
                DelayTime::create(0.5f), FadeIn::create(0.1f),
                Spawn::create(MoveBy::create(1.5f, Vec2(0, 20)), FadeOut::create(1.5f), nullptr), RemoveSelf::create(),
                nullptr));
        }
    }
    // In a lobby the packet is updated here, which must stay ahead of the notification check and
    // the count-up below: both read the new values from it.
    if (!main) StaticVars::updatePacket(response);
    if (Settings::getInstance()->getBoolForKey("isNotificationOn")) {
        // The bonus reminder only for a bonus still to come; the other two as always.
        const bool bonusAhead = player() && player()->bonusDate > 0;
        rescheduleLocalNotifications(bonusAhead);
    }
    if (!main && topBar && player()) {
        if (topBar->coinLabel) topBar->coinLabel->setNumberWithAnimate(player()->coins);
        if (topBar->chipLabel) topBar->chipLabel->setNumberWithAnimate(player()->chips);
    }
    // The countdown appears with the next updateBonusTime, which adds the label if the reply
    // brought a positive bonusDate. Without one, that call makes the button ready again.
    showWaiting();
    releaseResponseData(response);
}

// The sender's tag picks the tab if it is 3001, 3002 or 3003. With another tag or no sender, an
// open Facebook session leads to 3001 and none to 3003.
void BottomBar::menuActionSocial(Button* sender) {
    int tab = sender ? sender->getTag() : 0;
    const GameLinks& links = GameLinks::get();
    if (tab != 3001 && tab != 3002 && tab != 3003) {
        // A function set in GameLinks takes precedence over the library's own session check.
        const bool session = links.isFBSessionOpened ? links.isFBSessionOpened() : WqLib::isFBSessionOpened();
        tab = session ? 3001 : 3003;
    }
    Node* social = links.socialLayer ? links.socialLayer(tab) : nullptr;
    if (social) _screen->addChild(social, ZORDER_SOCIAL);
    else log("social screen not available (tab %d)", tab);
}

void BottomBar::menuActionConnectFacebook(Button*) {
    // Once logged in, the game starts again through the loading screen, which logs in with the
    // Facebook session.
    auto restart = [] { CommonLayer::goLoadingScene(); };
    if (const auto& login = GameLinks::get().FBLogin)
        login(restart, true);
    else
        WqLib::FBLogin(restart, true);
}

// The gifts button carries tag 3003, so menuActionSocial opens that tab whatever the session.
void BottomBar::menuActionEarnCoin_gift(Button* sender) { menuActionSocial(sender); }

// Builds a popup with three ways to get coins: gifts, Facebook and the shop. It is attached to the
// screen only once its background has loaded, since the other parts are placed by the background's
// size.
void BottomBar::menuActionEarnCoin(Button*) {
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    Sprite* background = Sprite::create("ui/popup_bg_m.png");
    if (!background) return;
    background->setPosition(480, 280);
    popup->rootNode->addChild(background);
    _screen->addChild(popup, kEarnCoinZOrder);
    const Size bg = background->getContentSize();

    // The close button reaches the popup through a weak reference, so a tap that comes after the
    // popup has gone finds null and does nothing.
    WeakNodeRef weakPopup(popup);
    if (Button* close = Button::create("ui/btn_close.png",
                                       [weakPopup](Button*) {
                                           if (auto* layer = dynamic_cast<ModalLayer*>(weakPopup.get()))
                                               layer->menuActionClose();
                                       },
                                       Button::JELLY)) {
        const Size size = close->getContentSize();
        close->setPosition(bg.width - size.width / 3, bg.height - size.height / 3);
        background->addChild(close, 5);
    }

    if (Label* title = outlined("Earn Coins", kTitleFont, 50, Color4B(255, 212, 0, 255), -4)) {
        const Vec2 place(bg.width / 2, bg.height - 70);
        title->setPosition(place);
        background->addChild(title, 2);
        // The stars stand 35 units beyond the title's ends: a title 300 wide puts them 185 to
        // either side of its centre.
        const float offset = title->getContentSize().width / 2 + 35;
        for (float side : {-1.0f, 1.0f}) {
            if (Sprite* star = Sprite::create("ui/titles/title_star.png")) {
                star->setPosition(place + Vec2(side * offset, 0));
                background->addChild(star, 2);
            }
        }
    }

    const Color4B text(249, 224, 192, 255);
    // One button of the popup. The tag travels with the button to its action, and iconWidth is the
    // part of the picture kept free of the caption.
    struct Row {
        const char* image;
        int tag;
        std::function<void(Button*)> action;
        const char* caption;
        float size;
        float kerning;
        float iconWidth;
    };
    const Row rows[] = {
        {"ui/btn_collect_gifts.png", 3003, [this](Button* b) { menuActionEarnCoin_gift(b); }, "COLLECT GIFTS", 43, -4,
         100},
        {"ui/btn_facebook_connect.png", Node::INVALID_TAG, [this](Button* b) { menuActionConnectFacebook(b); },
         "CONNECT FACEBOOK", 33, -5, 110},
        {"ui/btn_buy_coins.png", SHOP_TAB_COINS,
         [this](Button* b) {
             if (_hooks.shop) _hooks.shop(b);
         },
         "BUY COINS", 43, -4, 100},
    };
    for (int k = 1; k <= 3; ++k) {
        const Row& row = rows[k - 1];
        Button* button = Button::create(row.image, row.action, Button::JELLY);
        if (!button) continue;
        button->setTag(row.tag);
        // The buttons sit at the centres of three equal slots, with 30 units left below and 100
        // above for the title. A background 430 high makes slots of 100 and heights of 280, 180
        // and 80.
        button->setPosition(bg.width / 2, (bg.height - 130) / 3 * (3.5f - static_cast<float>(k)) + 30);
        background->addChild(button, 3);
        const Size size = button->getContentSize();
        // The middle of the space to the right of the icon: a button 400 wide with an icon width
        // of 100 gives 250.
        const float x = (size.width - row.iconWidth) / 2 + row.iconWidth;
        const bool facebook = k == 2;
        if (Label* caption = outlined(row.caption, kTitleFont, row.size, text, row.kerning)) {
            caption->setPosition(x, size.height / 2 + (facebook ? 10 : 0));
            button->addChild(caption);
        }
        if (facebook) {
            if (Label* line = Label::createWithTTF("Extra Daily Gift and More!", kTitleFont, 25)) {
                line->setTextColor(Color4B(179, 243, 255, 255));
                line->setPosition(x, size.height / 2 - 25);
                button->addChild(line);
            }
            // A player who already has a Facebook id sees this button greyed and cannot tap it.
            if (player() && !player()->facebookId.empty()) {
                button->setEnable(false);
                button->setColor(Color3B(120, 120, 120));
            }
        }
    }

    background->setScale(0);
    background->setOpacity(0);
    // The fade and the scaling are separate actions, so they run side by side: opaque after 0.3 s,
    // at full size after 0.35 s.
    background->runAction(FadeTo::create(0.3f, 255));
    background->runAction(Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f),
                                           ScaleTo::create(0.1f, 1.0f), nullptr));
}
