#pragma once
// A full-window layer that dims what lies under it and takes every touch on it, so the screen
// below cannot be touched while it is up. Popups put their content into its root node. It leaves
// the back key alone: the screen below keeps its own listener.
#include "CommonLayer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

class ModalLayer : public CommonLayer {
public:
    static ModalLayer* create();
    bool init() override;
    ~ModalLayer() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Removes the layer's content, then the layer itself from its parent.
    void menuActionClose();

    engine::EventListenerTouchOneByOne* touchListener = nullptr;

protected:
    ModalLayer() = default;
};
