#pragma once
// The daily bonus wheel over the main screen (tag TAG_ROULETTE_LAYER at z 90): the day's bonus
// on a panel, one spin that multiplies it, the collect request, coins flying into the top bar and
// a CLOSE button. The draw, labels and stop angles follow WheelRules.
#include "CommonLayer.h"
#include "LayerTouchListener.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

namespace Model {
class ResponseData;
}

class Button;
class MainScene;
class TopBar;

class RouletteLayer : public CommonLayer {
public:
    // Wheel nodes (children of `wheel`) and panel nodes (children of the panel's background).
    enum Tag : int {
        TAG_BACKGROUND = 301,
        TAG_DISC = 302,
        TAG_POINTER = 303,
        TAG_SPIN_BUTTON = 306,
        TAG_PANEL_BG = 100,
        TAG_BONUS_NUMBER = 101,
        TAG_CAPTION = 103,
        TAG_PERCENT = 104,
        TAG_COLLECTION = 105,
        TAG_COIN = 110,
    };
    // The CLOSE button on the root node.
    static constexpr int TAG_CLOSE_BUTTON = 400;

    static RouletteLayer* create(MainScene* scene);
    using CommonLayer::init;
    virtual bool init(MainScene* scene);
    ~RouletteLayer() override;

    void onEnter() override;
    void onExit() override;
    // Claims every touch on the layer: nothing under the wheel gets one.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The main screen keeps the back key.
    bool wantsBackKey() const override { return false; }

    void menuActionSpin(Button* sender);
    // A random stop angle inside the segment.
    float getAngle(int segment);
    void startSpin(float angle);
    void stopSpin();
    void onResponse_CollectDaily(Model::ResponseData* response);
    void close(Button* sender);
    // No caller: moves the wheel up and the panel out after 3.5 s.
    void showReward();

    // The top bar of the screen below, found by its tag; null without one.
    TopBar* topBar() const;

    LayerTouchListener touchListener;
    engine::Node* wheel = nullptr;
    engine::Node* panel = nullptr;
    bool spinning = false;
    int multiplier = 1;
    int segment = -1;
    long long bonus = 0;
    int extraValue = 0;
    MainScene* mainScene = nullptr;
    // The request went out (once per wheel); the answer came.
    bool requested = false;
    bool answered = false;

protected:
    RouletteLayer() = default;
    friend struct game::Construct;

private:
    void showCloseButton();
    void flyCoins();
    Button* _closeButton = nullptr;
    bool _closing = false;
};
