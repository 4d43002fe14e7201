/*
 * Builds the scaled stage a screen draws on and the shared behaviour around it. init measures the
 * window, derives fitScale and creates rootNode; the back button and busy indicator are placed on
 * that node in design units, so init must have succeeded before they are added, while the top bar
 * and message popups hang on the layer itself. onEnter connects the back key, whose press ends in
 * the exit alert, and onExit ends lifeToken. Platform calls pass through small helpers that prefer
 * a function set in GameLinks and otherwise use WqLib.
 */
#include "CommonLayer.h"

#include "BuildSettings.h"
#include "Button.h"
#include "GameLinks.h"
#include "PopupLayer.h"
#include "PopupMessage.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/ParticleSystem.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerKeyboard.h"
#include "input/KeyCode.h"
#include "media/TextureCache.h"
#include "platform/Random.h"
#include "render/GLView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#ifndef WQ_FACEBOOK_PAGE
// The app's Facebook page, the link of a shared post.
#define WQ_FACEBOOK_PAGE "https://www.facebook.com/quendiro"
#endif

using namespace engine;

namespace {

const float kDesignWidth = 960;
const float kDesignHeight = 640;

// Prefers the frame size of the GL view and falls back to the director's own size while no view
// exists. The scale and margin functions below and init all measure through here, so their results
// agree.
Size windowSize() {
    Director* director = Director::getInstance();
    if (GLView* view = director->getOpenGLView()) return view->getFrameSize();
    return director->getWinSize();
}

// The engine's content scale factor; the game leaves it at its default.
const float kContentScale = 1;

// Frame in which the last exit alert was opened: every listening layer hears the same press in the
// same frame, and only the first of them opens the alert.
uint64_t& lastExitAlertFrame() {
    // Starts at the largest value, so that a press in frame 0 is not taken for one already
    // answered.
    static uint64_t frame = std::numeric_limits<uint64_t>::max();
    return frame;
}

} // namespace

// ---- Java activity calls: the typed wrappers, unless a link has been put in their place.
namespace {

// An empty function in GameLinks tests false, which selects the WqLib wrapper. Only one branch
// runs, so moving the two callbacks in both is fine.
void javaShowAlert(const std::string& title, const std::string& message, const std::string& okText,
                   std::function<void()> ok, const std::string& cancelText, std::function<void()> cancel) {
    if (const auto& showAlert = GameLinks::get().showAlert)
        showAlert(title, message, okText, std::move(ok), cancelText, std::move(cancel));
    else
        WqLib::showAlert(title, message, okText, std::move(ok), cancelText, std::move(cancel));
}

void javaEndApplication() {
    if (const auto& endApplication = GameLinks::get().endApplication)
        endApplication();
    else
        WqLib::endApplication();
}

bool javaIsFBSessionOpened() {
    const auto& isFBSessionOpened = GameLinks::get().isFBSessionOpened;
    return isFBSessionOpened ? isFBSessionOpened() : WqLib::isFBSessionOpened();
}

void javaFBPublishFeed(const std::string& link, const std::string& picture, const std::string& name,
                       const std::string& caption, const std::string& description) {
    if (const auto& FBPublishFeed = GameLinks::get().FBPublishFeed)
        FBPublishFeed(link, picture, name, caption, description);
    else
        WqLib::FBPublishFeed(link, picture, name, caption, description);
}

} // namespace

// The smaller ratio wins, so the whole design area fits: a 1280x720 window gives min(1.333, 1.125)
// = 1.125.
float getScreenRate() {
    Size w = windowSize();
    return std::min(w.width / kDesignWidth, w.height / kDesignHeight);
}

// In a 1280x720 window the scale is 1.125, the design area covers 1080x720, and the result is
// (200, 0).
Size getScreenGap() {
    Size win = windowSize();
    float w = kDesignWidth / kContentScale, h = kDesignHeight / kContentScale;
    float e = std::min(win.width / w, win.height / h);
    return Size(win.width - w * e, win.height - h * e);
}

Size getScreenGapNormalized() {
    Size win = windowSize();
    float w = kDesignWidth / kContentScale, h = kDesignHeight / kContentScale;
    float e = std::min(win.width / w, win.height / h);
    // A window of no size gives scale 0, and the divisions below would yield NaN; the negated test
    // also catches a scale that is itself NaN. In a 1280x720 window the result is 1280 / 1.125 -
    // 960, about 177.8 wide, and 0 high.
    if (!(e > 0)) return Size(0, 0);
    return Size(win.width / e - w, win.height / e - h);
}

CommonLayer* CommonLayer::create() { return game::create<CommonLayer>(); }

// Both members hold a reference taken with retain. stopIndicator nulls its pointer after
// releasing, so an indicator already stopped is not released twice here.
CommonLayer::~CommonLayer() {
    if (indicator) indicator->release();
    if (_keyListener) _keyListener->release();
}

// The bar becomes a child of the layer and not of rootNode, so fitScale does not apply to it
// through its parent.
TopBar* CommonLayer::addTopBar(const std::function<void(Button*)>& shop) {
    TopBar* bar = TopBar::create(shop);
    if (!bar) return nullptr;
    bar->setChipBarVisible(true);
    bar->setButtonEnable(true);
    bar->setPosition(0, 0);
    addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
    return bar;
}

Button* CommonLayer::addBackButton(const std::function<void(Button*)>& back) {
    Button* button = Button::create("ui/top/btn_back.png", back, Button::JELLY);
    if (!button) return nullptr;
    const Size gap = getScreenGapNormalized();
    // The gap counts both margins together, so a quarter of it is half of the margin on one side.
    // With a gap 177.8 wide the button moves from x 915 to about 959.4, which lies beyond the
    // 960-wide design area's usual inset but still inside the window.
    button->setPosition(915 + gap.width / 4, 597 + gap.height / 4);
    button->setTouchMargin(10);
    rootNode->addChild(button, 5);
    return button;
}

bool CommonLayer::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) return false;
    touchEnabled = true;
    indicatorShown = false;
    indicator = nullptr;
    designWidth = kDesignWidth;
    designHeight = kDesignHeight;

    rootNode = Node::create();
    rootNode->setContentSize(Size(designWidth, designHeight));
    // Scaling works about the anchor, so a centred anchor at the layer's centre leaves equal
    // margins on opposite sides.
    rootNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    rootNode->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(rootNode, 1);

    Size win = windowSize();
    fitScale = std::min(win.width / designWidth, win.height / designHeight);
    if (!(fitScale > 0)) fitScale = 1; // a window of no size: keep the design space usable
    // The window's extent in design units, margins included: 1280x720 at scale 1.125 gives about
    // 1137.8x640.
    visibleWidth = win.width / fitScale;
    visibleHeight = win.height / fitScale;
    rootNode->setScale(fitScale);
    return true;
}

void CommonLayer::onEnter() {
    LayerColor::onEnter();
    if (!wantsBackKey()) return;
    // A layer that enters again keeps its one listener (resumed with it), so a press is heard once.
    if (_keyListener && _keyListener->isRegistered()) return;
    // Reached with a listener only when it is no longer registered: the old reference is given up
    // before the pointer is overwritten.
    if (_keyListener) _keyListener->release();
    _keyListener = EventListenerKeyboard::create();
    // Keeps the pointer valid for the isRegistered test on a later entry, whatever the dispatcher
    // does with its own reference.
    _keyListener->retain();
    _keyListener->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);
}

void CommonLayer::onExit() {
    lifeToken.invalidate();
    LayerColor::onExit();
}

void CommonLayer::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::KEY_BACK) return;
    // A screen, its top bar and an open popup all hear one press: one alert for all of them.
    uint64_t frame = Director::getInstance()->getTotalFrames();
    if (lastExitAlertFrame() == frame) return;
    // Recorded before the alert opens, so the next layer to hear this press returns at the test
    // above.
    lastExitAlertFrame() = frame;
    showExitAlert();
}

void CommonLayer::showExitAlert() {
    javaShowAlert("Do you want to exit the game?", "", "OK", [] { javaEndApplication(); }, "Cancel",
                  [] { log("Cancel"); });
}

void CommonLayer::startIndicator() {
    if (indicatorShown) return;
    Sprite* sprite = Sprite::create("ui/v.png");
    if (!sprite) {
        log("CommonLayer: busy indicator picture missing");
        return;
    }
    // Set only once the picture exists, so after a failed load a later call tries again.
    indicatorShown = true;
    // Held while shown, so a screen that clears the root node leaves no dangling pointer.
    indicator = sprite;
    indicator->retain();
    indicator->setPosition(designWidth / 2, designHeight / 2);
    rootNode->addChild(indicator, ZORDER_INDICATOR);
    // One full turn a second, without end until stopIndicator stops it.
    indicator->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
}

void CommonLayer::stopIndicator() {
    if (indicatorShown) {
        indicatorShown = false;
        if (indicator) {
            // The sprite is still valid here even if the root node was cleared meanwhile, thanks
            // to the reference taken in startIndicator. That reference is released last.
            indicator->stopAllActions();
            indicator->removeFromParentAndCleanup(true);
            indicator->release();
        }
    }
    indicator = nullptr;
}

void CommonLayer::setVisibleTrue(Node* node) {
    if (node) node->setVisible(true);
}

void CommonLayer::setVisibleFalse(Node* node) {
    if (node) node->setVisible(false);
}

void CommonLayer::setButtonEnableTrue(Node* node) {
    if (Button* button = dynamic_cast<Button*>(node)) button->setEnable(true);
}

void CommonLayer::setButtonEnableFalse(Node* node) {
    if (Button* button = dynamic_cast<Button*>(node)) button->setEnable(false);
}

// Multiplies origin and size by the fit scale and adds no letterbox margin: at scale 1.125 an x of
// 100 becomes 112.5.
Rect CommonLayer::convertToScaledBoungingBox(const Rect& rect) {
    float scale = getScreenRate();
    return Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);
}

FiniteTimeAction* CommonLayer::popInAction() {
    return Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.0f));
}

void CommonLayer::networkError() {
    PopupMessage message;
    message.title = "Connection Error!";
    message.text = "Internet connection is constantly required to play this game.";
    if (PopupLayer* popup = PopupLayer::create([] { CommonLayer::goLoadingScene(); }, message, true, SHOP_TAB_NONE))
        addChild(popup, ZORDER_NETWORK_POPUP);
}

void CommonLayer::networkWarning() {
    PopupMessage message;
    message.title = "Warning";
    message.text = "Internet connection is not stable. Please retry later.";
    if (PopupLayer* popup = PopupLayer::create(nullptr, message, true, SHOP_TAB_NONE)) addChild(popup, ZORDER_NETWORK_POPUP);
}

void CommonLayer::goLoadingScene() {
    const auto& factory = GameLinks::get().loadingScene;
    // The link may be unset or return null; both leave the running scene in place.
    Scene* scene = factory ? factory() : nullptr;
    if (!scene) {
        log("CommonLayer: no loading screen to restart with");
        return;
    }
    Director::getInstance()->replaceScene(scene);
}

void CommonLayer::menuActionLevelupShare(Button*) {
    if (javaIsFBSessionOpened()) {
        // Without a user packet the post reports level 0.
        int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
        char description[128];
        // snprintf bounds the text to the buffer, terminator included.
        std::snprintf(description, sizeof description, "I have leveled up to %d! Come and Play Quendiro with me!",
                      level);
        javaFBPublishFeed(WQ_FACEBOOK_PAGE, std::string(WQ_SERVER_BASE) + "/images/icon_fbshare_quendiro.png",
                          "Wow! Level Up on QUENDIRO!", "", description);
        return;
    }
    PopupMessage message;
    message.title = "Facebook Not Connected";
    message.text = "To share your play with friends,\nyou need to connect Facebook.";
    // At z 200 it stays below a network message box on the same layer.
    if (PopupLayer* popup = PopupLayer::create(nullptr, nullptr, message, false, SHOP_TAB_NONE)) addChild(popup, 200);
}

void CommonLayer::fireworks(Node* node) {
    if (!node) return;
    uint32_t r1 = Random::arc4random();
    uint32_t r2 = Random::arc4random();
    const Size& size = node->getContentSize();
    // A node too narrow (or too low) for an offset range bursts at the range's start.
    double rangeX = 0.7 * size.width, rangeY = 0.7 * size.height;
    // The range is a divisor below, so anything under 1 becomes 0 and skips the modulo. The upper
    // cap keeps the conversion to 32 bits defined for huge nodes.
    uint32_t sx = rangeX >= 1 ? static_cast<uint32_t>(std::min(rangeX, 4294967295.0)) : 0;
    uint32_t sy = rangeY >= 1 ? static_cast<uint32_t>(std::min(rangeY, 4294967295.0)) : 0;
    float offsetX = sx ? static_cast<float>(r1 % sx) : 0.0f;
    float offsetY = sy ? static_cast<float>(r2 % sy) : 0.0f;
    // The 15 % inset centres the 70 % range. For a node 200 wide the offset runs from 0 to 139, so
    // x falls between 30 and 169.
    Vec2 point(offsetX + 0.15f * size.width, offsetY + 0.15f * size.height);

    Texture2D* texture = TextureCache::getInstance()->addImage("particle_firework.png");
    // Start and end colour of each burst: white, then yellow, both fading to alpha 0 in their own
    // hue.
    const Color4F colours[2][2] = {{Color4F(1, 1, 1, 1), Color4F(1, 1, 1, 0)},
                                   {Color4F(1, 1, 0, 1), Color4F(1, 1, 0, 0)}};
    for (const auto& colour : colours) {
        ParticleSystem* burst = ParticleSystem::createBuiltIn(ParticleSystem::Kind::Explosion);
        if (!burst) continue;
        // Nothing here keeps a pointer to the burst, so it has to remove itself from the node when
        // it ends.
        burst->setAutoRemoveOnFinish(true);
        // If the picture could not be loaded, the burst keeps the texture it was created with.
        if (texture) burst->setTexture(texture);
        burst->setPosition(point);
        burst->setLife(1.0f);
        burst->setLifeVar(0.5f);
        burst->setScale(1.5f);
        burst->setStartColor(colour[0]);
        burst->setEndColor(colour[1]);
        node->addChild(burst, 10);
    }
}
