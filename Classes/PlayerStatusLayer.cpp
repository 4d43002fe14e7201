/*
 * Builds the panel's labels and scrolling winner list, then updates them on request. init must
 * succeed before the other methods are used, because they use the labels and the list without
 * checking for null. setRemainingCount runs tagged actions on the count label, so the bump can
 * restart without disturbing the flashing. addWinner takes the place from the list's length,
 * builds the row from makeAvatar and panelLabel, and animates it in.
 */
#include "PlayerStatusLayer.h"

#include "CommonLayer.h"
#include "Model.h"
#include "PlaceSuffix.h"
#include "StaticVars.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kFont = "Overlock-Black.ttf";
// Avatar pictures 1 to 600; 0 is the default picture.
constexpr int kAvatarPictures = 601;
constexpr const char* kDefaultAvatar = "ui/profile/00.png";
// The player's own picture is shown this wide.
constexpr float kOwnPictureWidth = 40;
const Vec2 kAvatarPosition(30, 30);

// Returns null when the label cannot be made. init then fails, while addWinner just leaves that
// text out of the row.
Label* panelLabel(const std::string& text, float size, const Color3B& colour, const Vec2& anchor, const Vec2& at) {
    Label* label = Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    return label;
}
} // namespace

PlayerStatusLayer* PlayerStatusLayer::create(const Rect& rect) { return game::create<PlayerStatusLayer>(rect); }

// The background pictures are optional, but the four labels and the list are required. For a
// height of 258 the cut is 60: the bottom piece moves from y 115 to 175, and the list becomes 220
// high at y 66.
bool PlayerStatusLayer::init(const Rect& rect) {
    if (!initWithColor(Color4B(0, 0, 0, 0), rect.size.width, rect.size.height)) return false;
    setPosition(rect.origin);
    bingoCount = 0;
    // How much shorter than the full panel this one is.
    const float cut = kFullHeight - rect.size.height;

    if (Sprite* art = Sprite::create("ui/bingo/player_bg.png")) {
        art->setPosition(88, 110);
        addChild(art);
    }
    if (Sprite* bottom = Sprite::create("ui/bingo/player_bg_bottom.png")) {
        bottom->setPosition(88, 115 + cut);
        addChild(bottom);
    }

    remainingLabel = panelLabel("0", 32, kCountColour, Vec2(0.5f, 0.5f), Vec2(46, 205));
    Label* remainingCaption = panelLabel("Bingo Left", 20, kCountColour, Vec2(0, 0.5f), Vec2(68, 202));
    // The number is anchored at its right edge and the caption at its left, so more digits grow
    // leftwards and never run into the caption.
    playerCountLabel = panelLabel("0", 25, kWhite, Vec2(1, 0.5f), Vec2(65, 234));
    Label* playersCaption = panelLabel("players", 25, kWhite, Vec2(0, 0.5f), Vec2(71, 234));
    if (!remainingLabel || !remainingCaption || !playerCountLabel || !playersCaption) return false;
    addChild(remainingLabel);
    addChild(remainingCaption);
    addChild(playerCountLabel);
    addChild(playersCaption);

    winnerList = WqScrollView::create(getScreenRate(), Size(170, 280 - cut));
    if (!winnerList) return false;
    winnerList->setPosition(89, cut / 2 + 36);
    addChild(winnerList);
    return true;
}

void PlayerStatusLayer::setRemainingCount(int count) {
    remainingLabel->setString(std::to_string(count));

    // A bump still running would pull the scale against the new one. Stopping by tag leaves the
    // flashing alone.
    remainingLabel->stopActionByTag(kBumpActionTag);
    // ScaleTo targets are absolute, so repeated bumps do not add up: each finished bump ends at
    // 11/15.
    Action* bump = Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 11.0f / 15.0f));
    bump->setTag(kBumpActionTag);
    remainingLabel->runAction(bump);

    // The tag check keeps a second call with 15 from stacking another flash on the running one.
    if (count == kFlashFrom && !remainingLabel->getActionByTag(kFlashActionTag)) {
        Label* label = remainingLabel;
        // One cycle lasts 0.4 s, so 10000 repeats run for about 4000 s; in practice the count
        // reaching 0 is meant to end it.
        Action* flash = Repeat::create(Sequence::create(CallFunc::create([this, label] { setFontColorRed(label); }),
                                                        DelayTime::create(0.2f),
                                                        CallFunc::create([this, label] { setFontColorWhite(label); }),
                                                        DelayTime::create(0.2f)),
                                       10000);
        flash->setTag(kFlashActionTag);
        remainingLabel->runAction(flash);
    } else if (count == 0) {
        // This also stops the bump started above, so 0 appears without one. White is set
        // afterwards because the flashing may have stopped on red.
        remainingLabel->stopAllActions();
        setFontColorWhite(remainingLabel);
    }
}

void PlayerStatusLayer::setPlayerCount(int count) { playerCountLabel->setString(std::to_string(count)); }

std::string PlayerStatusLayer::avatarFile(int avatarId) {
    // The remainder wraps large ids: 7 gives "07.jpg", 123 gives "123.jpg", 601 gives the default
    // picture and 602 gives "01.jpg". A negative id leaves a remainder of 0 or below and also gets
    // the default.
    const int k = avatarId % kAvatarPictures;
    if (k <= 0) return kDefaultAvatar;
    char name[32];
    std::snprintf(name, sizeof name, "ui/profile/%02d.jpg", k);
    return name;
}

// May return null when a picture cannot be loaded; addWinner then shows the row without an avatar.
Node* PlayerStatusLayer::makeAvatar(int avatarId) {
    if (avatarId >= 0) {
        Sprite* avatar = Sprite::create(avatarFile(avatarId));
        if (!avatar) return nullptr;
        // The default picture is at hand; another one shows as if it were still arriving.
        const float wait = avatarId % kAvatarPictures == 0 ? 0.1f : 1.0f + (Random::arc4random() % 10) / 10.0f;
        // Hidden before the delay starts, so the picture first shows after 0.1 s for the default,
        // or after 1.0 to 1.9 s in steps of 0.1 s for another.
        avatar->setOpacity(0);
        avatar->runAction(Sequence::create(DelayTime::create(wait), FadeIn::create(0.1f)));
        return avatar;
    }

    // The player: the own picture when its address names one in the picture cache.
    const Model::UserPacket* user = StaticVars::s_userPacket;
    // Each failed step, from a missing user packet to an unreadable file, falls through to the
    // default picture at the end, which shows at once without a fade.
    if (user && !user->facebookPic.empty()) {
        const std::string cached = CommonLayer::pictureCachePath(user->facebookPic, CommonLayer::PictureKind::Profile);
        if (!cached.empty() && Files::getInstance()->isFileExist(cached)) {
            if (Sprite* own = Sprite::create(cached)) {
                const float width = own->getContentSize().width;
                // Scales both axes alike, so a picture 100 wide gets 0.4. The check prevents a
                // division by zero.
                if (width > 0) own->setScale(kOwnPictureWidth / width);
                return own;
            }
        }
    }
    return Sprite::create(kDefaultAvatar);
}

// The sign of avatarId picks both the row's background and the kind of avatar.
int PlayerStatusLayer::addWinner(int avatarId) {
    Sprite* row = Sprite::create(avatarId >= 0 ? "ui/bingo/player_bg2.png" : "ui/bingo/player_bg3.png");
    // Without its art the row still takes its place in the list.
    if (!row) {
        row = Sprite::create();
        row->setContentSize(Size(170, 60));
    }
    if (Node* avatar = makeAvatar(avatarId)) {
        avatar->setPosition(kAvatarPosition);
        row->addChild(avatar, 0, kRowAvatarTag);
    }

    winnerList->addItem(row, 0, 0);
    // Counted after the row is added, so the first winner gets 1; the list index is one less.
    const int place = static_cast<int>(winnerList->getItems().size());
    winnerList->arrangeItem(place - 1);

    // The number ends at x 88 and the suffix starts at 89, so they stay together whether the place
    // has one digit or two.
    if (Label* number = panelLabel(std::to_string(place), 25, kRowTextColour, Vec2(1, 0.5f), Vec2(88, 44)))
        row->addChild(number, 0, kRowPlaceTag);
    if (Label* suffix = panelLabel(placeSuffix(place), 15, kRowTextColour, Vec2(0, 1), Vec2(89, 57)))
        row->addChild(suffix, 0, kRowSuffixTag);
    if (Label* bingo = panelLabel("Bingo!", 20, kRowTextColour, Vec2(0, 0.5f), Vec2(105.5f, 43)))
        row->addChild(bingo, 0, kRowBingoTag);

    // The row pops in: it fades in while it grows past its size and settles.
    row->setCascadeOpacityEnabled(true);
    // The row starts invisible and at scale 0, so it does not flash up at full size before the
    // actions begin. Growing takes 0.26 s beside the 0.3 s fade, and the place is returned without
    // waiting for either.
    row->setOpacity(0);
    row->setScale(0);
    row->runAction(Spawn::create(FadeIn::create(0.3f), Sequence::create(ScaleTo::create(0.2f, 1.03f),
                                                                        ScaleTo::create(0.05f, 0.97f),
                                                                        ScaleTo::create(0.01f, 1.0f))));
    return place;
}

void PlayerStatusLayer::setEnable(bool enable) { winnerList->setEnableTouch(enable); }

void PlayerStatusLayer::setFontColorRed(Node* node) {
    if (node) node->setColor(kFlashRed);
}

void PlayerStatusLayer::setFontColorWhite(Node* node) {
    if (node) node->setColor(kWhite);
}
