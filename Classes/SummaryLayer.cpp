/*
 * Builds the round summary popup once in init and then waits for one of two buttons. The places
 * are reduced to bestPlace, which feeds the star, the suffix, the decision to offer sharing and
 * the shared title. Continuing is a one-way step guarded by _continued: the callback runs first,
 * then the layer removes itself. Sharing reads the current user packet again and leaves the popup
 * as it is.
 */
#include "SummaryLayer.h"

#include "BingoMedia.h"
#include "Button.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "PlaceSuffix.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "media/Animate.h"
#include "media/Animation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#ifndef WQ_FACEBOOK_PAGE
// The app's Facebook page, the link of a shared post.
#define WQ_FACEBOOK_PAGE "https://www.facebook.com/quendiro"
#endif

using namespace engine;

namespace {

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A sprite of the picture, or an empty one of the given size when the picture is missing, so the
// layout holds either way.
Sprite* picture(const std::string& file, const Size& fallback = Size(0, 0)) {
    // Callers use the result without a null check and derive positions from its content size, so a
    // fallback size is given wherever other nodes are placed relative to the picture.
    if (Sprite* sprite = BingoMedia::makePicture(file)) return sprite;
    Sprite* sprite = Sprite::create();
    sprite->setContentSize(fallback);
    return sprite;
}

} // namespace

SummaryLayer* SummaryLayer::create(const Callback& continueCallback, const std::vector<int>& places, int bingos,
                                   bool perfect) {
    return game::create<SummaryLayer>(continueCallback, places, bingos, perfect);
}

SummaryLayer::~SummaryLayer() = default;

// The value 500, used by init when there is no place, fails this test too, so a round without a
// place offers no share.
bool SummaryLayer::offersShare(int place, const std::string& facebookId) { return place < 31 && !facebookId.empty(); }

// snprintf cuts the text at 255 characters plus the terminator, so a very long name shortens the
// title instead of overrunning the buffer.
std::string SummaryLayer::shareTitle(const std::string& name, int place) {
    char text[256];
    std::snprintf(text, sizeof text, "%s won the %d%s place BINGO!", name.c_str(), place, placeSuffix(place).c_str());
    return text;
}

// The name goes in twice, so its length counts double against the 511 characters that fit.
std::string SummaryLayer::shareDescription(const std::string& name) {
    char text[512];
    std::snprintf(text, sizeof text, "%s is an AWESOME BINGO player! Come and celebrate %s's new record in QUENDIRO!",
                  name.c_str(), name.c_str());
    return text;
}

// Fails only when the base layer does. A button or label that cannot be created is skipped and its
// member stays null, which is why later code tests these members before use.
bool SummaryLayer::init(const Callback& callback, const std::vector<int>& places, int bingos, bool perfect) {
    if (!CommonLayer::init()) return false;
    setOpacity(127);
    continueCallback = callback;
    BingoMedia::playSound("sounds/ranked.mp3");

    // Sorted on a copy because the caller's list is const. Lower is better, so places 4, 2 and 9
    // give a bestPlace of 2.
    std::vector<int> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    // The round screen never shows the summary without a place; 500 reads as no place.
    bestPlace = sorted.empty() ? 500 : sorted.front();

    background = picture("ui/popup_bg_l.png", Size(760, 600));
    background->setPosition(designWidth / 2, 317.5f);
    rootNode->addChild(background);
    // Children of the background are placed in its own coordinates, so the centre comes from its
    // width and not from the screen: 380 for the fallback of 760.
    const float cx = background->getContentSize().width / 2;

    Sprite* title = picture("ui/titles/title_summary.png");
    title->setPosition(cx, 535);
    background->addChild(title);

    continueButton = Button::create("ui/btn_g.png", [this](Button* b) { menuActionContinue(b); }, Button::SCALE_DOWN);
    if (continueButton) {
        addButtonLabel(continueButton, "CONTINUE", 35, -4);
        background->addChild(continueButton);
    }
    // Without a user packet the id is empty, which offersShare refuses, so CONTINUE then stands
    // alone in the centre.
    const std::string facebookId = StaticVars::s_userPacket ? StaticVars::s_userPacket->facebookId : std::string();
    if (offersShare(bestPlace, facebookId)) {
        shareButton = Button::create("ui/btn_fb_share.png", [this](Button* b) { menuActionShare(b); }, Button::SCALE_DOWN);
        if (shareButton) {
            // Anchored at its left edge, while CONTINUE is anchored at its right edge below. The
            // gap between them thus stays 20 units around the centre, whatever the widths of the
            // two pictures.
            shareButton->setAnchorPoint(Vec2(0, 0.5f));
            shareButton->setPosition(cx + 10, 80);
            background->addChild(shareButton);
        }
        if (continueButton) {
            continueButton->setAnchorPoint(Vec2(1, 0.5f));
            continueButton->setPosition(cx - 10, 80);
        }
    } else if (continueButton) {
        continueButton->setPosition(cx, 80);
    }

    Sprite* star = picture("ui/reward/place_star.png", Size(160, 150));
    star->setPosition(200, 400);
    background->addChild(star);
    // The number is placed relative to the star's own size: a star of 160 by 150 puts it at 75,
    // 65. The suffix uses a fixed point with a left anchor, so it grows to the right from there.
    const Size starSize = star->getContentSize();
    placeLabel = outlinedLabel(std::to_string(bestPlace), kTitleFont, 50, kOutlineColour, 0);
    if (placeLabel) {
        placeLabel->setTextColor(Color4B(165, 0, 3, 255));
        placeLabel->setPosition(starSize.width / 2 - 5, starSize.height / 2 - 10);
        star->addChild(placeLabel);
    }
    suffixLabel = textLabel(upper(placeSuffix(bestPlace)), 30, Color4B(144, 82, 0, 255));
    if (suffixLabel) {
        suffixLabel->setAnchorPoint(Vec2(0, 0.5f));
        suffixLabel->setPosition(96, 74);
        star->addChild(suffixLabel);
    }

    Sprite* bingoText = picture("ui/reward/t_bingo.png", Size(260, 90));
    bingoText->setPosition(cx + 35, 295);
    background->addChild(bingoText, 10);
    const Size textSize = bingoText->getContentSize();
    // Anchored at its right edge, so more digits grow to the left and never into the BINGO
    // picture. With the fallback sizes the picture is centred at x 415 and 260 wide, so the number
    // ends at 415 - 130 - 15 = 270.
    bingoCountLabel = outlinedLabel(std::to_string(bingos), kTextFont, 80, Color4B(0, 0, 0, 255), 3);
    if (bingoCountLabel) {
        bingoCountLabel->setAdditionalKerning(-4);
        bingoCountLabel->setAnchorPoint(Vec2(1, 0.5f));
        bingoCountLabel->setPosition(bingoText->getPositionX() - textSize.width / 2 - 15, 309);
        background->addChild(bingoCountLabel, 10);
    }
    // The S hangs from the lower right corner of the BINGO picture, 2 units away. A count of 0
    // leaves it out just as 1 does.
    if (bingos > 1) {
        pluralLabel = Label::createWithTTF("S", "ChunkSix-Regular.ttf", 45);
        if (pluralLabel) {
            pluralLabel->setAnchorPoint(Vec2(0, 0));
            pluralLabel->setPosition(bingoText->getPositionX() + textSize.width / 2 + 2,
                                     bingoText->getPositionY() - textSize.height / 2);
            background->addChild(pluralLabel, 10);
        }
    }

    // Added at the default z, so the BINGO picture, the count and the S, all at z 10, stay in
    // front although they were added earlier.
    Sprite* rays = picture("ui/reward/ray_01.png");
    rays->setPosition(cx, 298.5f);
    background->addChild(rays);
    // One full turn every 5 seconds for as long as the popup lives.
    rays->runAction(RepeatForever::create(RotateBy::create(5.0f, 360)));

    if (perfect) {
        perfectText = picture("ui/reward/text_perfect.png");
        perfectText->setPosition(cx, 418.5f);
        background->addChild(perfectText);
        // Starts without a picture and gets its frames from the animation: three frames of 0.3
        // seconds make a cycle of 0.9 seconds, and a million cycles last about ten days, so it
        // does not stop during a summary.
        perfectEffect = Sprite::create();
        perfectEffect->setPosition(cx, 298.5f);
        background->addChild(perfectEffect);
        Animation* animation = Animation::create();
        for (int i = 1; i <= 3; ++i) animation->addSpriteFrameWithFile("ui/reward/perfect_effect_" + std::to_string(i) + ".png");
        animation->setDelayPerUnit(0.3f);
        animation->setLoops(1000000);
        perfectEffect->runAction(Animate::create(animation));
    }

    PopupBase::popIn(background);
    return true;
}

// Turns the buttons off for the eye and the touch, while _continued is what guarantees a single
// run, also when this is called without a button.
void SummaryLayer::menuActionContinue(Button* sender) {
    // One hand-over: a second tap before the summary goes would open a second reward screen.
    if (sender) sender->setEnable(false);
    if (continueButton) continueButton->setEnable(false);
    if (shareButton) shareButton->setEnable(false);
    if (_continued) return;
    _continued = true;
    // The action captures its own copy of the callback, so running it does not depend on the
    // layer's member. Going through an action also lets the button's handler return before
    // RemoveSelf takes the layer away. The callback comes first in the sequence because nothing
    // after RemoveSelf could be relied on to run.
    Callback callback = continueCallback;
    runAction(Sequence::create(CallFunc::create([callback] {
                                   if (callback) callback();
                               }),
                               RemoveSelf::create(), nullptr));
}

// Without a user the name is empty and the texts are still built. A publish function set in
// GameLinks takes precedence over the WqLib call, and both get the same arguments in the same
// order.
void SummaryLayer::menuActionShare(Button*) {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    const std::string name = user ? user->facebookName : std::string();
    const std::string picture = HttpUtil::getBaseAddress() + "/images/icon_fbshare_quendiro.png";
    const std::string title = shareTitle(name, bestPlace);
    const std::string description = shareDescription(name);
    if (const auto& publish = GameLinks::get().FBPublishFeed)
        publish(WQ_FACEBOOK_PAGE, picture, title, "", description);
    else
        WqLib::FBPublishFeed(WQ_FACEBOOK_PAGE, picture, title, "", description);
}
