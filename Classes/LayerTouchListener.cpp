/*
 * Holds one engine touch listener through a counted reference in _listener, null before start and
 * after stop, and forwards its three callbacks to the layer; isOn is a hit test apart from that
 * state.
 */
#include "LayerTouchListener.h"

#include "2d/Layer.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"

using namespace engine;

// A listener still registered here loses its registration in the layer's own destructor.
LayerTouchListener::~LayerTouchListener() {
    if (_listener) _listener->release();
}

void LayerTouchListener::start(Layer* layer, bool swallow) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (_listener) {
        dispatcher->removeEventListener(_listener);
        _listener->release();
    }
    _listener = EventListenerTouchOneByOne::create();
    // create gives an autoreleased object; the reference taken here keeps _listener valid until
    // stop, a restart or the destructor releases it.
    _listener->retain();
    _listener->setSwallowTouches(swallow);
    _listener->onTouchBegan = [layer](Touch* touch, Event* event) { return layer->onTouchBegan(touch, event); };
    _listener->onTouchMoved = [layer](Touch* touch, Event* event) { layer->onTouchMoved(touch, event); };
    _listener->onTouchEnded = [layer](Touch* touch, Event* event) { layer->onTouchEnded(touch, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(_listener, layer);
}

void LayerTouchListener::stop() {
    if (!_listener) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    _listener->release();
    _listener = nullptr;
}

bool LayerTouchListener::isOn(const Node* node, const Touch* touch) {
    const Node* parent = node->getParent();
    if (!touch || !parent) return false;
    // The touch location is in world space, so the parent converts the point, not the node.
    return node->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}
