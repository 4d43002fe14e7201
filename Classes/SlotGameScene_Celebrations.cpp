// The celebrations of a winning spin (the jackpot, mega-win and five-of-a-kind popups, the big-win
// effect), their share posts to the player's Facebook feed, and the jackpot machine's strip with
// the last jackpot winner.
#include "SlotGameScene.h"

#include "Button.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "Model.h"
#include "ModalLayer.h"
#include "Number.h"
#include "NumberLabel.h"
#include "PopupLayer.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifndef WQ_FACEBOOK_PAGE
// The game's Facebook page, the link of every feed post.
#define WQ_FACEBOOK_PAGE "https://www.facebook.com/quendiro"
#endif

using namespace engine;

namespace {

// A sprite playing three pictures for ever, 0.25 s each.
Sprite* looping(const char* pattern) {
    // The pattern needs exactly one %d, which takes 1 to 3: "ui/game/bigwin_coin_%d.png" gives
    // bigwin_coin_1.png to bigwin_coin_3.png.
    Animation* animation = Animation::create();
    for (int k = 1; k <= 3; ++k) {
        char file[64];
        std::snprintf(file, sizeof file, pattern, k);
        animation->addSpriteFrameWithFile(file);
    }
    // Without a single frame there is nothing to show and at(0) below would fail, so callers must
    // expect null and leave the decoration out.
    if (animation->getFrames().empty()) return nullptr;
    animation->setDelayPerUnit(0.25f);
    Sprite* sprite = Sprite::create();
    // The first picture is set at once, so the sprite has its look before the animation takes its
    // first step.
    sprite->setSpriteFrame(animation->getFrames().at(0));
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    return sprite;
}

// Overshoots to 1.1, dips to 0.9 and settles at 1.0, 0.6 s in all. The target is expected to start
// at scale 0, as rayHolder and buildWinBox leave it.
FiniteTimeAction* winPopIn() {
    return Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.1f, 1.0f));
}

// Adds a burst of 1.5 s that removes itself when done, so the caller keeps no pointer. A missing
// file just means no particles. A spread of (0, 0) keeps the position variance from the plist,
// while a positive x or y replaces it.
void addParticles(Node* parent, const char* plist, const Vec2& at, const Vec2& spread) {
    if (!parent || !Files::getInstance()->isFileExist(plist)) return;
    ParticleSystem* particles = ParticleSystemQuad::create(plist);
    if (!particles) return;
    particles->setPosition(at);
    if (spread.x > 0 || spread.y > 0) particles->setPosVar(spread);
    particles->setDuration(1.5f);
    particles->setAutoRemoveOnFinish(true);
    parent->addChild(particles, 40);
}

// A holder of 480 x 320 at the screen centre with a turning ray and a title at its centre.
Node* rayHolder(Node* parent, int z, const char* titleFile, unsigned turns, Sprite** title) {
    // The centre anchor makes the holder scale around the middle of the screen, and (240, 160) is
    // that same point in its own coordinates. One turn of the ray takes 1.5 s, so 10 turns last 15
    // s and 1000 turns last 25 minutes.
    Node* holder = Node::create();
    holder->setContentSize(Size(480, 320));
    holder->setAnchorPoint(Vec2(0.5f, 0.5f));
    holder->setPosition(480, 320);
    parent->addChild(holder, z);
    if (Sprite* ray = Sprite::create("ui/ray.png")) {
        ray->setPosition(240, 160);
        holder->addChild(ray);
        ray->runAction(Repeat::create(RotateBy::create(1.5f, 360), turns));
    }
    *title = Sprite::create(titleFile);
    // The title goes back to the caller through the pointer even when it is null. addTwinkles
    // accepts that, so callers pass it on unchecked.
    if (*title) {
        (*title)->setPosition(240, 160);
        holder->addChild(*title, 1);
    }
    // The holder stays invisible until the caller runs winPopIn on it.
    holder->setScale(0);
    return holder;
}

// A modal layer is closed through its own menuActionClose; another kind of node is emptied and
// removed directly. Null is accepted because the callers pass the result of a tag lookup, which
// finds nothing once the popup is gone.
void closePopup(Node* popup) {
    if (!popup) return;
    if (ModalLayer* modal = dynamic_cast<ModalLayer*>(popup)) {
        modal->menuActionClose();
        return;
    }
    popup->removeAllChildrenWithCleanup(true);
    popup->removeFromParentAndCleanup(true);
}

// A function set in GameLinks takes precedence over WqLib, here and in publishFeed. Set both or
// neither, or the connection check and the post would go through different routes.
bool facebookOpen() {
    const auto& isFBSessionOpened = GameLinks::get().isFBSessionOpened;
    return isFBSessionOpened ? isFBSessionOpened() : WqLib::isFBSessionOpened();
}

void publishFeed(const std::string& title, const std::string& message) {
    const std::string picture = HttpUtil::getBaseAddress() + "/images/icon_fbshare_quendiro.png";
    if (const auto& FBPublishFeed = GameLinks::get().FBPublishFeed)
        FBPublishFeed(WQ_FACEBOOK_PAGE, picture, title, "", message);
    else
        WqLib::FBPublishFeed(WQ_FACEBOOK_PAGE, picture, title, "", message);
}

// The won amount across the box: a "$" at the left, the number counting up to `amount` at the right.
void addWinAmount(Node* box, const std::string& amount) {
    // The "$" is anchored at its left edge and the number at its right edge, each 170 from its
    // side of the box, so a longer amount grows leftwards towards the "$".
    const float w = box->getContentSize().width;
    if (Sprite* dollar = Sprite::createWithSpriteFrameName("num_$.png")) {
        dollar->setAnchorPoint(Vec2(0, 0.5f));
        dollar->setPosition(170, 150);
        box->addChild(dollar, 3);
    }
    if (Number* number = Number::create("num_", "", true)) {
        number->setAnchorPoint(Vec2(1, 0.5f));
        number->setPosition(w - 170, 150);
        box->addChild(number, 3);
        number->setNumberWithAnimate(amount);
    }
}

std::string formatted(const char* pattern, const std::string& a, const std::string& b = std::string()) {
    // The buffer is large enough as long as the pattern uses each argument at most once: "%s won
    // %s" (9 characters) with "Ann" and "500" reserves 16 bytes for the 12 needed. A pattern with
    // one %s leaves the second argument unused. The text is copied into the returned string before
    // the buffer goes.
    std::vector<char> text(std::string(pattern).size() + a.size() + b.size() + 1);
    std::snprintf(text.data(), text.size(), pattern, a.c_str(), b.c_str());
    return text.data();
}

} // namespace

// ---- Pieces of the popups

void SlotGameScene::addTwinkles(Node* target, unsigned cycles) {
    if (!target) return;
    const Size size = target->getContentSize();
    // Both sides are held to at least 1, because they are divisors in the modulo below and an
    // empty target has size 0.
    const int w = std::max(1, static_cast<int>(size.width));
    const int h = std::max(1, static_cast<int>(size.height));
    for (int i = 0; i < 50; ++i) {
        Sprite* twinkle = Sprite::create("twinkle_big.png");
        // The same picture serves all 50 twinkles, so when it cannot be loaded there is no point
        // in trying the rest.
        if (!twinkle) return;
        twinkle->setPosition(static_cast<float>(Random::arc4random() % w), static_cast<float>(Random::arc4random() % h));
        twinkle->setOpacity(0);
        target->addChild(twinkle);
        // Starts are staggered by 0.1 s, from 0 to 4.9 s, so the twinkles do not flash together.
        // One cycle takes 6 s (0.5 in, 0.5 out, 5 dark): 10 cycles last a minute, 1000 outlast any
        // usual popup. A target removed earlier takes its twinkles along.
        twinkle->runAction(Sequence::create(
            DelayTime::create(0.1f * i),
            Repeat::create(Sequence::create(FadeIn::create(0.5f), FadeOut::create(0.5f), DelayTime::create(5.0f)), cycles),
            RemoveSelf::create()));
    }
}

void SlotGameScene::addWinButtons(Node* holder, const std::function<void(Button*)>& share,
                                  const std::function<void(Button*)>& back) {
    // Both buttons are anchored at their top edge at y 0, so they hang just below the holder, 10
    // to each side of its middle. They are children of the holder and pop in with it.
    const float w = holder->getContentSize().width;
    if (Button* shareButton = Button::create("ui/btn_fb_share.png", share, Button::JELLY)) {
        shareButton->setAnchorPoint(Vec2(0, 1));
        shareButton->setPosition(w / 2 + 10, 0);
        holder->addChild(shareButton, 5);
    }
    if (Button* backButtonOfPopup = Button::create("ui/btn_grey.png", back, Button::JELLY)) {
        backButtonOfPopup->setAnchorPoint(Vec2(1, 1));
        backButtonOfPopup->setPosition(w / 2 - 10, 0);
        holder->addChild(backButtonOfPopup, 5);
        addButtonLabel(backButtonOfPopup, "Back to Game", 32, -5);
    }
}

// The jackpot and mega-win box: a modal layer with the box, its animations, the title, the coin
// piles, the buttons, the twinkles, the pop-in and the particles. Returns the box.
Node* SlotGameScene::buildWinBox(int tag, const std::string& titleFile, bool sparkleOverBox) {
    // A null result tells the caller to add neither amount nor buttons.
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return nullptr;
    addChild(popup, 100, tag);
    Sprite* box = Sprite::create("ui/game/bigwin_box.png");
    // An empty sprite stands in for a missing picture, so the popup still gets its buttons and can
    // be closed.
    if (!box) box = Sprite::create();
    const Size size = box->getContentSize();
    // Puts the top edge of the box 150 below the top of the 640-high layout, whatever its height:
    // a box 300 high is centred at 340 and its top lies at 490.
    box->setPosition(480, 640 - size.height / 2 - 150);
    popup->rootNode->addChild(box, 100);

    if (Sprite* frames = looping("ui/game/bigwin_box_%d.png")) {
        frames->setPosition(size.width / 2, size.height / 2);
        box->addChild(frames);
    }
    if (Sprite* sparkle = looping("ui/game/bigwin_ani_%d.png")) {
        // True lifts the sparkle above the upper edge of the box, as for the mega win; false keeps
        // it 40 above the middle, as for the jackpot.
        sparkle->setPosition(size.width / 2, sparkleOverBox ? size.height + 40 : size.height / 2 + 40);
        box->addChild(sparkle);
    }
    Sprite* title = Sprite::create(titleFile);
    if (title) {
        title->setPosition(size.width / 2, size.height - 35);
        box->addChild(title, 2);
    }
    for (int side = 0; side < 2; ++side)
        if (Sprite* coins = looping("ui/game/bigwin_coin_%d.png")) {
            // The piles stand on their bottom edge, 100 in from each side. The right one is the
            // same animation mirrored.
            coins->setAnchorPoint(Vec2(0.5f, 0));
            coins->setPosition(side == 0 ? 100 : size.width - 100, 60);
            coins->setFlippedX(side == 1);
            // Over the title and the amount, under the buttons, as the box is laid out.
            box->addChild(coins, 4);
        }
    // The twinkles are spread over the title's own area and not over the box, so this has to
    // follow the title's creation.
    addTwinkles(title, 1000);
    box->setScale(0);
    box->runAction(winPopIn());
    // Added to the popup's root and not to the box, so the burst is at full size while the box
    // still grows from scale 0.
    addParticles(popup->rootNode, "particle_bigwin.plist", Vec2(480, 500), Vec2(0, 0));
    return box;
}

// ---- The presentations

void SlotGameScene::showJackpotResult() {
    // The sound comes first and is heard even if the popup cannot be made.
    playEffect("sounds/jackpot_win.mp3");
    Node* box = buildWinBox(TAG_JACKPOT_POPUP, "ui/titles/title_jackpot.png", false);
    if (!box) return;
    // The jackpot popup counts up to jackpotEarned, the mega-win popup to totalScore. Both show 0
    // when no result is held.
    addWinAmount(box, lltos(slotResult ? slotResult->jackpotEarned : 0));
    addWinButtons(box, [this](Button* b) { menuActionJackpotShare(b); }, [this](Button*) { closeJackpot(); });
}

void SlotGameScene::showMegaWin() {
    playEffect("sounds/jackpot_win.mp3");
    Node* box = buildWinBox(TAG_MEGA_WIN_POPUP, "ui/titles/title_megawin.png", true);
    if (!box) return;
    addWinAmount(box, itos(slotResult ? slotResult->totalScore : 0));
    addWinButtons(box, [this](Button* b) { menuActionMegaWinShare(b); }, [this](Button*) { closeMegaWin(); });
}

void SlotGameScene::showFiveOfAKind() {
    playEffect("sounds/big_win.mp3");
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    addChild(popup, 100, TAG_FIVE_OF_A_KIND_POPUP);
    Sprite* title = nullptr;
    // This popup has no box and no amount, only the ray and the title. The holder is 320 high and
    // centred at y 320, so its lower edge and the tops of the buttons lie at y 160.
    Node* holder = rayHolder(popup->rootNode, 50, "ui/titles/title_5ofakind.png", 1000, &title);
    addWinButtons(holder, [this](Button* b) { menuAction5ofakindShare(b); }, [this](Button*) { closeFiveOfAKind(); });
    addTwinkles(title, 1000);
    holder->runAction(winPopIn());
    addParticles(popup->rootNode, "particle_bigwin.plist", Vec2(480, 500), Vec2(0, 0));
}

void SlotGameScene::startBigWinEffect() {
    playEffect("sounds/big_win.mp3");
    Sprite* title = nullptr;
    // Unlike the three popups this sits on rootNode without a modal layer or buttons, so it has to
    // end by itself.
    Node* holder = rayHolder(rootNode, 50, "ui/titles/title_bigwin.png", 10, &title);
    holder->setTag(TAG_BIG_WIN_EFFECT);
    addTwinkles(title, 10);
    // The effect lasts 3.3 s: 0.6 pop-in, 2.4 standing, 0.3 shrinking away. RemoveSelf then takes
    // the ray and the twinkles with it, although their own actions are set to run longer.
    holder->runAction(Sequence::create(winPopIn(), DelayTime::create(2.4f),
                                       Spawn::create(ScaleTo::create(0.3f, 0), FadeOut::create(0.3f)), RemoveSelf::create()));
    // The variance reaches half the visible width to either side of x 480, so the coins fall
    // across the whole screen. They start at y 700, above the 640-high layout.
    addParticles(rootNode, "particle_coindrop.plist", Vec2(480, 700), Vec2(visibleWidth / 2, 0));
}

// ---- Closing

void SlotGameScene::closeJackpot() {
    // The jackpot panel takes the result's jackpotCurrent as the popup closes. This does not
    // depend on the popup still being there, since closePopup accepts null.
    if (jackpotLabel && slotResult) jackpotLabel->setString(toScoreString(slotResult->jackpotCurrent));
    closePopup(getChildByTag(TAG_JACKPOT_POPUP));
}

void SlotGameScene::closeMegaWin() { closePopup(getChildByTag(TAG_MEGA_WIN_POPUP)); }

void SlotGameScene::closeFiveOfAKind() { closePopup(getChildByTag(TAG_FIVE_OF_A_KIND_POPUP)); }

// ---- Share posts

void SlotGameScene::shareWin(const std::string& title, const std::string& message) {
    // Without a Facebook session nothing is posted. The hint opens at z 200, over the win popup at
    // 100, which stays open so that the player can press share again later.
    if (!facebookOpen()) {
        PopupMessage text("Facebook Not Connected", "To share your win with friends,\nyou need to connect Facebook.");
        if (PopupLayer* popup = PopupLayer::create(nullptr, nullptr, text, false, SHOP_TAB_NONE)) addChild(popup, 200);
        return;
    }
    publishFeed(title, message);
}

void SlotGameScene::menuActionJackpotShare(Button*) {
    // The name is empty when no user packet is held. The amount shared is jackpotEarned, the same
    // value the popup counted up to, here formatted by toScoreString.
    const std::string name = StaticVars::s_userPacket ? StaticVars::s_userPacket->facebookName : std::string();
    const std::string amount = toScoreString(slotResult ? slotResult->jackpotEarned : 0);
    shareWin(formatted("%s has just win the JACKPOT!!!", name),
             formatted("Incredible! %s has just scooped the JACKPOT!!! %s coins TOTAL!!! Come and join QUENDIRO for the "
                       "next JACKPOT!",
                       name, amount));
}

void SlotGameScene::menuActionMegaWinShare(Button*) {
    const std::string name = StaticVars::s_userPacket ? StaticVars::s_userPacket->facebookName : std::string();
    // Uses totalScore, as showMegaWin does; keep the two in step so that the post and the popup
    // name the same win.
    const std::string amount = toScoreString(slotResult ? slotResult->totalScore : 0);
    shareWin(formatted("%s has got Mega Win!!!", name),
             formatted("Wow, %s has just hit MEGA WIN! %s coins TOTAL!!! Join QUENDIRO and get your own Super Win!", name,
                       amount));
}

void SlotGameScene::menuAction5ofakindShare(Button*) {
    const std::string name = StaticVars::s_userPacket ? StaticVars::s_userPacket->facebookName : std::string();
    // The message has a single %s, so the name alone is passed and the second argument of
    // formatted stays empty.
    shareWin(formatted("%s made Lucky 5 of a Kind!!!", name),
             formatted("Yay, %s has just made Lucky 5 of a Kind! Join QUENDIRO and make your Luck!", name));
}

// ---- The last jackpot winner

void SlotGameScene::changeRecentWinner() {
    // Each pass ends by calling this method again, so the strip runs on by itself and picks up a
    // changed jackpotLastWinText at the start of the next pass. Without the label the chain never
    // starts.
    if (!recentWinnerLabel) return;
    const Model::ThemePacket* packet = theme();
    recentWinnerLabel->setString(packet ? packet->jackpotLastWinText : std::string());
    const float width = recentWinnerLabel->getContentSize().width;
    Node* strip = recentWinnerLabel->getParent();
    const float stripWidth = strip ? strip->getContentSize().width : 280;
    // A call from outside may come in the middle of a pass. Stopping the old actions keeps one
    // chain running instead of two pulling at the same label.
    recentWinnerLabel->stopAllActions();
    recentWinnerLabel->setPosition(stripWidth + width, 23);
    auto next = CallFunc::create([this]() { changeRecentWinner(); });
    // An empty text would make passes of no length, one every frame: look again a second later.
    if (width <= 0) {
        recentWinnerLabel->runAction(Sequence::create(DelayTime::create(1.0f), next));
        return;
    }
    // The time grows with the text: a text 200 wide on a strip of 280 goes from x 480 to 0 in 4 s.
    // Position and duration both use the width measured after setString, so the text must be set
    // first.
    recentWinnerLabel->runAction(Sequence::create(MoveTo::create(width / 50, Vec2(0, 23)), next));
}
