#include "ModalLayer.h"

#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"

#include <new>

using namespace engine;

ModalLayer* ModalLayer::create() {
    ModalLayer* layer = new (std::nothrow) ModalLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ModalLayer::~ModalLayer() {
    if (touchListener) touchListener->release();
}

bool ModalLayer::init() {
    if (!CommonLayer::init()) return false;
    setOpacity(100);
    return true;
}

void ModalLayer::onEnter() {
    if (touchListener) {
        // Entering again: drop the old registration so one listener swallows for the layer.
        Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
    }
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    // The plain node step: no back-key listener of the base screen.
    Node::onEnter();
}

void ModalLayer::onExit() {
    if (touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
        touchListener = nullptr;
    }
    Node::onExit();
}

bool ModalLayer::onTouchBegan(Touch* touch, Event*) {
    Node* parent = getParent();
    if (!touch || !parent) return false;
    Vec2 point = parent->convertToNodeSpace(touch->getLocation());
    return getBoundingBox().containsPoint(point);
}

void ModalLayer::menuActionClose() {
    // The close button that calls this is one of the children: keep the layer alive to the end.
    retain();
    stopIndicator();
    removeAllChildrenWithCleanup(true);
    rootNode = nullptr;
    removeFromParentAndCleanup(true);
    release();
}
