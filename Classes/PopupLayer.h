#pragma once
// The standard message box: a modal layer with a background, an optional icon, a title, a text and
// one or two buttons. Each button turns itself off, runs its callable and closes the box.
#include "ModalLayer.h"
#include "PopupMessage.h"

#include <functional>

namespace engine {
class Sprite;
}

class PopupLayer : public ModalLayer {
public:
    using Callback = std::function<void()>;

    // One button ("OK", or the left frame) running `left`.
    static PopupLayer* create(const Callback& left, const PopupMessage& message, bool warning, int tab);
    // Two buttons when `right` is set: "CANCLE" on the left, "OK" on the right.
    static PopupLayer* create(const Callback& left, const Callback& right, const PopupMessage& message,
                              bool warning, int tab);

    using ModalLayer::init;
    virtual bool init(const Callback& left, const Callback& right, const PopupMessage& message, bool warning,
                      int tab);

    void menuActionLeft(Button* sender);
    void menuActionRight(Button* sender);

    Callback leftCallback;
    Callback rightCallback;
    engine::Sprite* background = nullptr;
    int tab = SHOP_TAB_NONE;

protected:
    PopupLayer() = default;
    friend struct game::Construct;

private:
    void finish(Button* sender, const Callback& callback, const char* logLine);
    bool _finished = false;
};
