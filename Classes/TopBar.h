#pragma once
// The status strip along the top of a screen: coin balance, experience bar with level and points,
// bingo chip balance, and two buy buttons (tags 2001 and 2002) running the screen's callable.
// Screens add it as child TAG_TOP_BAR at z 100 and write its labels directly.
#include "CommonLayer.h"

#include "base/Vector.h"

#include <functional>

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
} // namespace engine

class NumberLabel;

class TopBar : public CommonLayer {
public:
    using Callback = std::function<void(Button*)>;

    static TopBar* create(const Callback& callback);
    ~TopBar() override;

    // Shows or hides the root node only (the layer keeps its own flag); hidden, the buy buttons
    // are off as well, and come back as they were set when shown again.
    void setVisible(bool visible) override;
    void onExit() override;
    using CommonLayer::init;
    virtual bool init(const Callback& callback);

    void refresh();
    void refreshCash();
    void refreshExp();
    void addExp(int amount);
    void setChipBarVisible(bool visible);
    void setExpBarVisible(bool visible);
    void setButtonEnable(bool enable);
    void moveBy(const engine::Vec2& offset);
    engine::Vec2 getCoinPosition() const;
    engine::Vec2 getChipPosition() const;
    engine::Vec2 getExpPosition() const;
    void runCallbackFunc(Button* sender);
    void xpToggle();

    // Fill percentage of an experience value within the player's level, in [0, 100]; 100 when the
    // level's bounds do not increase, 0 without a player.
    static float fillPercent(long long exp);
    // x of the fill node for a percentage: 0 when full, -200 when empty.
    static float fillOffset(float percent);

    engine::Vector<Button*> buttons;
    Button* chipBuyButton = nullptr;
    NumberLabel* coinLabel = nullptr;
    NumberLabel* chipLabel = nullptr;
    engine::Label* levelLabel = nullptr;
    Callback callback;
    engine::Sprite* chipBar = nullptr;
    engine::Sprite* expBar = nullptr;
    engine::ProgressTimer* expProgress = nullptr;
    engine::Label* expLabel = nullptr;
    long long shownExp = 0;

protected:
    TopBar() = default;
    friend struct game::Construct;

private:
    void applyButtonState();
    void showExpText();

    engine::Sprite* _coinBar = nullptr;
    Button* _coinBuyButton = nullptr;
    // What the screen asked for; hiding the bar turns the buttons off without forgetting it.
    bool _coinButtonWanted = true;
    bool _chipButtonWanted = true;
    bool _barShown = true;
};
