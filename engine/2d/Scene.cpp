/*
 * Gives a scene the window's size and a camera child when init runs.
 */
#include "2d/Scene.h"

#include "2d/Camera.h"
#include "base/Director.h"

namespace engine {

Scene::Scene() {
    _isScene = true;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _ignoreAnchorPointForPosition = true;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    // This check keeps a repeated init from adding a second camera.
    if (!_defaultCamera) {
        _defaultCamera = Camera::create();
        if (!_defaultCamera) return false;
        addChild(_defaultCamera);
    }
    return true;
}

} // namespace engine
