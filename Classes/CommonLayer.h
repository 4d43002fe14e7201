#pragma once
// The base of every screen and of most popups: a transparent full-window colour layer holding one
// 960x640 design-space node, scaled to fit and centred, plus what every screen needs (busy
// indicator, network popups, restart through the loading screen, back-key exit alert, level-up
// share, fireworks).
#include "2d/LayerColor.h"
#include "base/Types.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class EventListenerKeyboard;
class Scene;
class Sprite;
enum class KeyCode : int;
} // namespace engine

class Button;

// The shop's tabs; the values also tag the buttons that open them. 0 means no tab.
enum kShopTab : int {
    SHOP_TAB_NONE = 0,
    SHOP_TAB_COINS = 2001,
    SHOP_TAB_CHIPS = 2002,
    SHOP_TAB_ITEMS = 2003,
    SHOP_TAB_KEYS = 2004,
};

// Fit scale of the 960x640 design area in the current window: min(w / 960, h / 640).
float getScreenRate();
// Letterbox margins in window units, both sides together; one of the two is 0.
engine::Size getScreenGap();
// The same margins in design units.
engine::Size getScreenGapNormalized();

// The Java activity calls the base screen makes. Each one left empty goes to its WqLib wrapper
// (with no Java side: nothing happens, false); a test sets them to watch or answer the calls
// without a JVM. Main thread only.
struct CommonLayerJava {
    using AlertFunc = std::function<void(const std::string& title, const std::string& message,
                                         const std::string& okText, std::function<void()> ok,
                                         const std::string& cancelText, std::function<void()> cancel)>;
    using FeedFunc = std::function<void(const std::string& link, const std::string& picture,
                                        const std::string& name, const std::string& caption,
                                        const std::string& description)>;
    static AlertFunc showAlert;
    static std::function<void()> endApplication;
    static std::function<bool()> isFBSessionOpened;
    static FeedFunc FBPublishFeed;
    // Back to the missing-method answers.
    static void reset();
};

class CommonLayer : public engine::LayerColor {
public:
    static CommonLayer* create();
    bool init() override;
    ~CommonLayer() override;

    void onEnter() override;
    virtual void onKeyReleased(engine::KeyCode code, engine::Event* event);

    void startIndicator();
    void stopIndicator();

    // Take the node they act on, so an action that calls a function with its node can run them.
    void setVisibleTrue(engine::Node* node);
    void setVisibleFalse(engine::Node* node);
    // Act on Buttons only; any other node is left alone.
    void setButtonEnableTrue(engine::Node* node);
    void setButtonEnableFalse(engine::Node* node);

    static engine::Rect convertToScaledBoungingBox(const engine::Rect& rect);

    // Message boxes at z 10000 on this layer. The error box's button restarts the game.
    void networkError();
    void networkWarning();

    // Replaces the running scene with a new loading screen, at once. Reads nothing of any layer,
    // so callables that outlive their screen may call it.
    static void goLoadingScene();
    // The loading screen's factory, set by the app's start-up; until then a restart does nothing.
    static void setLoadingSceneFactory(std::function<engine::Scene*()> factory);

    void menuActionLevelupShare(Button* sender);
    // One burst of two explosions at a random point in the middle 70 % of the node, z 10 on it.
    void fireworks(engine::Node* node);

    engine::Node* rootNode = nullptr;
    float fitScale = 1;
    float designWidth = 960;
    float designHeight = 640;
    float visibleWidth = 960;
    float visibleHeight = 640;
    engine::Sprite* indicator = nullptr;
    bool indicatorShown = false;
    // For subclasses that refuse touches while busy; nothing here reads it.
    bool touchEnabled = true;

protected:
    CommonLayer() = default;

private:
    void showExitAlert();

    // Registered once, on the first entry; goes with the layer.
    engine::EventListenerKeyboard* _keyListener = nullptr;
};
