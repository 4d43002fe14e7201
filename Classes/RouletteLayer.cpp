/*
 * Runs the daily wheel as a one-way sequence: init builds the wheel and the bonus panel and slides
 * them in, the spin button draws the multiplier before anything turns, and the end of the disc's
 * animation sends the multiplied bonus to the server. Either answer brings up the close button,
 * and success also sends coins to the top bar. The flags spinning, requested and _closing keep
 * each stage from running twice. bonus holds the unmultiplied amount until the wheel stops and the
 * final one afterwards.
 */
#include "RouletteLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "MainScene.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WheelRules.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "base/ScopedRetain.h"
#include "input/Touch.h"
#include "platform/Random.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

const Color4B kTitleOrange(253, 170, 13, 255);
const Color4B kCaptionOrange(253, 170, 93, 255);
const Color4B kBonusGreen(125, 255, 10, 255);
const Color4B kGrey(180, 180, 180, 255);

// A sprite from the file, or an empty one of the size when the file is missing, so the wheel
// keeps its shape without its art.
Sprite* spriteOr(const std::string& file, float width, float height) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    Sprite* empty = Sprite::create();
    empty->setContentSize(Size(width, height));
    return empty;
}

// Returns null when the label can't be made, so a caller that goes on to adjust it must check
// first.
Label* panelLabel(Node* parent, const std::string& text, const char* font, float size, const Color4B& colour,
                  const Vec2& at, const Vec2& anchor, int tag = Node::INVALID_TAG) {
    Label* label = Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 1, tag);
    return label;
}

} // namespace

RouletteLayer* RouletteLayer::create(MainScene* scene) { return game::create<RouletteLayer>(scene); }

RouletteLayer::~RouletteLayer() = default;

bool RouletteLayer::init(MainScene* scene) {
    if (!CommonLayer::init()) return false;
    setOpacity(100);
    mainScene = scene;
    bonus = 0;
    extraValue = 0;
    // No segment is chosen yet; 0 can't be used for this, as it is a real segment.
    segment = -1;
    const float gap = getScreenGapNormalized().width;
    const Vec2 middle(480, 320);

    // ---- The wheel drops in from above.
    wheel = Node::create();
    // Screen-sized with a centred anchor, so a child at the middle (480, 320) sits exactly at the
    // wheel's own position, and moving this one node moves everything on it.
    wheel->setContentSize(Size(960, 640));
    wheel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // High enough to be out of sight: 560 tall art centred at 960 begins at 680, above the 640
    // high screen.
    wheel->setPosition(320, 960);
    rootNode->addChild(wheel, 2);
    Sprite* background = spriteOr("ui/roulette_cirbg.png", 560, 560);
    background->setPosition(middle);
    wheel->addChild(background, 1, TAG_BACKGROUND);
    Sprite* disc = spriteOr("ui/roulette_contents.png", 500, 500);
    disc->setPosition(middle);
    wheel->addChild(disc, 1, TAG_DISC);
    Sprite* pointer = spriteOr("ui/roulette_arrow.png", 60, 90);
    // The pivot lies near the arrow's top, so the swing in startSpin moves its tip and not its
    // mount.
    pointer->setAnchorPoint(Vec2(0.5f, 0.85f));
    pointer->setPosition(middle + Vec2(0, 255));
    wheel->addChild(pointer, 1, TAG_POINTER);
    if (Button* spin = Button::create("ui/btn_roulette_spin.png", [this](Button* b) { menuActionSpin(b); },
                                      Button::SCALE_DOWN)) {
        spin->setPosition(middle);
        wheel->addChild(spin, 1, TAG_SPIN_BUTTON);
    }
    // Taken from the disc's real size, since the labels are its children and turn with it.
    const Vec2 discCentre(disc->getContentSize().width / 2, disc->getContentSize().height / 2);
    for (int i = 0; i < 12; ++i) {
        Label* label = outlinedLabel(WheelRules::labelText(i), "OpenSans-ExtraBold.ttf", 48, kOutlineColour, 2);
        if (!label) continue;
        label->setAdditionalKerning(-4);
        const float alpha = WheelRules::labelAngle(i);
        const float radians = alpha * 3.14159265358979f / 180;
        // Polar to Cartesian with radius 170: an angle of 0 lies to the right of the centre at
        // (170, 0), and 90 straight above it at (0, 170).
        label->setPosition(discCentre + Vec2(170 * std::cos(radians), 170 * std::sin(radians)));
        // Counterclockwise by alpha: the engine turns clockwise for positive angles.
        label->setRotation(-alpha);
        // Tags run from 1 to 12, so tag k belongs to label k - 1. That leaves 0 for the segment
        // that stopSpin doesn't highlight.
        disc->addChild(label, 1, i + 1);
    }
    // Overshoots to 260, bounces to 300 and settles at 280.
    wheel->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(320, 260)), MoveTo::create(0.1f, Vec2(320, 300)),
                                      MoveTo::create(0.1f, Vec2(320, 280))));

    // ---- The bonus panel slides in from the right.
    panel = Node::create();
    panel->setContentSize(Size(960, 640));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Starts off screen on the right: with no gap the centre is at 1440 and the left edge at 960.
    // The gap is added so that this also holds on a wider screen.
    panel->setPosition((960 + gap) * 1.5f, 320);
    rootNode->addChild(panel, 1);
    Sprite* board = spriteOr("ui/popup_bg_s.png", 640, 420);
    board->setPosition(middle);
    panel->addChild(board, 0, TAG_PANEL_BG);
    const Size area = board->getContentSize();
    const float right = area.width - 30;
    // The middle of the board's right half, clear of the wheel on the left: 480 on a 640 wide
    // board.
    const float half = area.width * 0.75f;
    panelLabel(board, "Daily Bonus", kTitleFont, 45, kTitleOrange, Vec2(right, area.height - 30), Vec2(1, 1));
    // U+2179 is the small Roman numeral ten, used here as a times sign.
    if (Label* intro = panelLabel(board, "Spin & Multiply your Daily Bonus!\nUp to \u2179100!", kTextFont, 30,
                                  kWhiteColour, Vec2(right, area.height - 95), Vec2(1, 1))) {
        // The fixed box makes the text wrap. The anchor then changes to mid-height, so the
        // position must be set again to suit it.
        intro->setDimensions(300, 300);
        intro->setAlignment(TextHAlignment::RIGHT, TextVAlignment::CENTER);
        intro->setAnchorPoint(Vec2(1, 0.5f));
        intro->setPositionY(area.height - 150);
    }
    panelLabel(board, "Current Bonus", kTextFont, 42, kCaptionOrange, Vec2(half, 190), Vec2(0.5f, 0.5f), TAG_CAPTION);

    const Model::UserPacket* user = StaticVars::s_userPacket;
    // Without a user packet the bonus is worked out for level 0.
    const long long base =
        WheelRules::baseBonus(user ? user->level : 0, StaticVars::s_daily_base, StaticVars::s_daily_level_base);
    const int completed = StaticVars::getCollectionCompleteCount();
    // Shows the base alone, as the collection bonus has its own lines below; the two are combined
    // in bonus at the end of init.
    if (NumberLabel* number = NumberLabel::create(base, kTextFont, 40)) {
        number->setTextColor(kBonusGreen);
        number->setAnchorPoint(Vec2(0, 0.5f));
        number->setPosition(half - 60, 140);
        board->addChild(number, 1, TAG_BONUS_NUMBER);
        Sprite* coin = spriteOr("ui/coin_small.png", 40, 40);
        coin->setPosition(number->getPositionX() - 38 + coin->getContentSize().width / 2 - 20, 140);
        board->addChild(coin, 1, TAG_COIN);
    }
    // With no completed collection there is one grey line and no node tagged TAG_PERCENT;
    // otherwise there is a caption and a green figure.
    if (completed < 1) {
        panelLabel(board, WheelRules::collectionText(completed), kTextFont, 25, kGrey, Vec2(half, 95),
                   Vec2(0.5f, 0.5f), TAG_COLLECTION);
    } else {
        panelLabel(board, "Collection Bonus", kTextFont, 25, kGrey, Vec2(half, 95), Vec2(0.5f, 0.5f), TAG_COLLECTION);
        panelLabel(board, WheelRules::collectionText(completed), kTextFont, 37, kBonusGreen, Vec2(half, 60),
                   Vec2(0.5f, 0.5f), TAG_PERCENT);
    }
    // Mirrors the wheel's bounce: 20 too far, 20 back past the mark, then rest at 614.4.
    panel->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(960 * 0.64f - 20, 320)),
                                      MoveTo::create(0.1f, Vec2(960 * 0.64f + 20, 320)),
                                      MoveTo::create(0.1f, Vec2(960 * 0.64f, 320))));

    // This is the amount the multiplier will apply to, so the collection bonus is multiplied as
    // well.
    bonus = WheelRules::dailyBonus(base, completed);
    return true;
}

void RouletteLayer::onEnter() {
    // Paired with the stop in onExit, so the listener is active just while the layer is in the
    // scene.
    touchListener.start(this, true);
    CommonLayer::onEnter();
}

void RouletteLayer::onExit() {
    touchListener.stop();
    CommonLayer::onExit();
}

bool RouletteLayer::onTouchBegan(Touch* touch, Event*) { return LayerTouchListener::isOn(this, touch); }

// The bar is a sibling under the same parent. The result is null when the layer has no parent, no
// bar is there, or the tagged node is of another type.
TopBar* RouletteLayer::topBar() const {
    Node* screen = getParent();
    return screen ? dynamic_cast<TopBar*>(screen->getChildByTag(TAG_TOP_BAR)) : nullptr;
}

// spinning is set at once and not cleared when the wheel stops, so a layer gives one spin.
void RouletteLayer::menuActionSpin(Button* sender) {
    if (spinning) return;
    spinning = true;
    if (sender) {
        sender->setEnable(false);
        sender->setTexture("ui/btn_roulette_spin_disable.png");
    }
    // The result is fixed by a roll from 0 to 99 before the disc moves; the animation only leads
    // to it.
    multiplier = WheelRules::drawMultiplier(Random::arc4random() % 100);
    // A multiplier of 100 has the single segment 0. For the others a random 0 or 1 goes along to
    // segmentFor.
    segment = multiplier == 100 ? 0 : WheelRules::segmentFor(multiplier, Random::arc4random() & 1);
    log("wheel: x%d on segment %d", multiplier, segment);
    startSpin(getAngle(segment));
}

// A random number goes in as well, so the stop angle may differ between spins that end on the same
// segment.
float RouletteLayer::getAngle(int k) { return WheelRules::stopAngle(k, Random::arc4random()); }

void RouletteLayer::startSpin(float angle) {
    playEffect("sounds/wheel_spin.mp3");
    // The turns add up to 720 + 1080 + 720 - angle, seven full rounds less the angle: for 90 the
    // disc turns 2430 degrees and rests 90 short of its start. The sine easings meet the steady
    // middle part at about 565 against 540 degrees a second, so the joins hardly show. stopSpin
    // comes last in the sequence, after 6 seconds.
    if (Node* disc = wheel->getChildByTag(TAG_DISC))
        disc->runAction(Sequence::create(EaseSineIn::create(RotateBy::create(2, 720)), RotateBy::create(2, 1080),
                                         EaseSineOut::create(RotateBy::create(2, 720 - angle)),
                                         CallFunc::create([this]() { stopSpin(); })));
    // Ticks fast for 18 * 0.2 = 3.6 seconds, then slowly for 3 * 0.6 = 1.8, and is upright at 5.4,
    // before the disc stops.
    if (Node* pointer = wheel->getChildByTag(TAG_POINTER))
        pointer->runAction(Sequence::create(
            Repeat::create(Sequence::create(RotateTo::create(0.1f, -20), RotateTo::create(0.1f, 10)), 18),
            Repeat::create(Sequence::create(RotateTo::create(0.5f, -20), RotateTo::create(0.1f, 0)), 3)));
}

void RouletteLayer::stopSpin() {
    // Guards the multiplication as much as the request: a second pass would multiply bonus again.
    if (requested) return;
    requested = true;
    if (Node* disc = wheel->getChildByTag(TAG_DISC))
        if (segment > 0)
            if (Node* label = disc->getChildByTag(segment))
                label->runAction(Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 1)));
    // Done before the label and the request below, which both use the final amount: 1500 at x5
    // becomes 7500.
    bonus *= multiplier;
    if (Node* board = panel->getChildByTag(TAG_PANEL_BG)) {
        if (auto* number = dynamic_cast<NumberLabel*>(board->getChildByTag(TAG_BONUS_NUMBER))) {
            // Moves down from 140 to 120 towards the space of the collection lines removed below.
            // The coin copies its height afterwards to stay level.
            number->setPositionY(number->getPositionY() - 20);
            number->setNumberWithAnimate(bonus);
            number->runAction(Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1)));
            if (Node* coin = board->getChildByTag(TAG_COIN)) coin->setPositionY(number->getPositionY());
        }
        // Removed by tag whether or not it exists, as it does only with a completed collection.
        board->removeChildByTag(TAG_PERCENT);
        board->removeChildByTag(TAG_COLLECTION);
        if (auto* caption = dynamic_cast<Label*>(board->getChildByTag(TAG_CAPTION))) caption->setString("Today's Bonus");
    }
    const Model::UserPacket* user = StaticVars::s_userPacket;
    char params[96];
    // Gives text such as 42::7500::0. The longest case is 11 + 2 + 20 + 2 + 11 = 46 characters, so
    // 96 bytes are enough.
    std::snprintf(params, sizeof params, "%d::%lld::%d", user ? user->userId : 0, bonus, extraValue);
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_CollectDaily(response); }, params,
        REQUEST::COLLECT_DAILY);
}

// Both outcomes show the close button, so a failed request can't trap the player on the wheel. The
// packet is updated before flyCoins, which counts the bar up to the new coin total, and the
// response is released last, after its final use.
void RouletteLayer::onResponse_CollectDaily(Model::ResponseData* response) {
    stopIndicator();
    answered = true;
    if (isResponseOK(response)) {
        StaticVars::updatePacket(response);
        playEffect("sounds/bonus_coin.mp3");
        showCloseButton();
        flyCoins();
    } else {
        networkWarning();
        showCloseButton();
    }
    releaseResponseData(response);
}

void RouletteLayer::flyCoins() {
    TopBar* bar = topBar();
    if (!bar || !bar->rootNode) return;
    const Vec2 start(660, 228);
    const Vec2 end = bar->getCoinPosition();
    for (int i = 0; i < 10; ++i) {
        Sprite* coin = spriteOr("ui/coin.png", 40, 40);
        coin->setPosition(start);
        // Invisible until its own delay is over, or all ten would be seen waiting at the start.
        coin->setOpacity(0);
        // The coins belong to the bar and not to this layer, so they can finish their flight after
        // the wheel has closed.
        bar->rootNode->addChild(coin, 300);
        const float r = static_cast<float>(Random::arc4random() % 400);
        // Cast to int before subtracting, because an unsigned 50 - 100 would wrap to a huge
        // number. s ranges from -100 to 299 and r from 0 to 399, which gives the coins different
        // curves.
        const float s = static_cast<float>(static_cast<int>(Random::arc4random() % 400) - 100);
        BezierConfig path{start + Vec2(r - 350, r - 250), end + Vec2(230 - s, 55 - s), end};
        // Coins leave 0.2 seconds apart, fly for 1 and fade for 0.3, so the last is gone after 1.8
        // + 1.3 = 3.1 seconds.
        coin->runAction(Sequence::create(
            DelayTime::create(i * 0.2f),
            Spawn::create(BezierTo::create(1, path), FadeIn::create(0.1f), RotateTo::create(1, 1080)),
            Spawn::create(FadeOut::create(0.3f), ScaleTo::create(0.3f, 2)), RemoveSelf::create()));
    }
    if (bar->coinLabel && StaticVars::s_userPacket) bar->coinLabel->setNumberWithAnimate(StaticVars::s_userPacket->coins);
}

void RouletteLayer::showCloseButton() {
    if (_closeButton) return;
    _closeButton = Button::create("ui/btn_g.png", [this](Button* b) { close(b); }, Button::JELLY);
    if (!_closeButton) return;
    _closeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Stays invisible through the half second delay, then pops up past full size and settles.
    _closeButton->setScale(0);
    _closeButton->setPosition(740, 80);
    rootNode->addChild(_closeButton, 10, TAG_CLOSE_BUTTON);
    addButtonLabel(_closeButton, "CLOSE", 40, -4);
    _closeButton->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.15f, 1.1f),
                                             ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1)));
}

void RouletteLayer::close(Button* sender) {
    if (_closing) return;
    _closing = true;
    if (sender) {
        sender->setEnable(false);
        // Stops the pop-up scaling, which would otherwise work against the shrinking.
        sender->stopAllActions();
        sender->runAction(Sequence::create(ScaleTo::create(0.2f, 0), RemoveSelf::create()));
    }
    // Cleared along with wheel and panel below, because the nodes remove themselves when their
    // actions end and the pointers would then dangle.
    _closeButton = nullptr;
    const float gap = getScreenGapNormalized().width;
    if (wheel) {
        wheel->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(0, -20)), MoveBy::create(0.5f, Vec2(0, 640)),
                                          RemoveSelf::create()));
        wheel = nullptr;
    }
    if (panel) {
        panel->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(-20, 0)), MoveBy::create(0.5f, Vec2(960 + gap, 0)),
                                          RemoveSelf::create()));
        panel = nullptr;
    }
    // Waits out the 0.6 second slides, since removing the layer sooner would take its children
    // with it.
    runAction(Sequence::create(DelayTime::create(1), RemoveSelf::create()));
}

// Slides both parts out after 3.5 seconds but, unlike close, removes neither them nor the layer,
// so the pointers stay set.
void RouletteLayer::showReward() {
    const float gap = getScreenGapNormalized().width;
    if (wheel) wheel->runAction(Sequence::create(DelayTime::create(3.5f), MoveBy::create(0.5f, Vec2(0, 640))));
    if (panel) panel->runAction(Sequence::create(DelayTime::create(3.5f), MoveBy::create(0.5f, Vec2(960 + gap, 0))));
}
