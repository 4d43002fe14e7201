/*
 * Fills the window by default, with its corner at the position.
 */
#include "2d/Layer.h"

#include "base/Director.h"

namespace engine {

Layer::Layer() {
    // The middle anchor still counts as the pivot for scaling and rotation.
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _ignoreAnchorPointForPosition = true;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

} // namespace engine
