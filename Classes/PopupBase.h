#pragma once
// The base of every popup: a full-window layer over a screen that claims every touch on it (its
// own buttons still get theirs, nothing below does), leaves the back key to the screen below,
// pops its panel in and closes itself. A popup adds only its own content.
#include "CommonLayer.h"
#include "LayerTouchListener.h"

class PopupBase : public CommonLayer {
public:
    // The swallowing touch listener lives while the popup is on the stage.
    void onEnter() override;
    void onExit() override;
    // Claims every touch on the layer, so none reaches the screen below.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool wantsBackKey() const override { return false; }

    // Shows a panel from scale 0 with the pop-in, fading to full opacity over 0.3 s beside it.
    static void popIn(engine::Node* panel);

    // Removes the popup from its parent. It stays alive until close returns, so a handler of one
    // of its own buttons may call it; the popup may be gone once close has returned.
    void close();

    LayerTouchListener touchListener;

protected:
    PopupBase() = default;
};
