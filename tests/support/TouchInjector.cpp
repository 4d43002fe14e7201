/*
 * Turns gestures into calls on the director's event dispatcher, made at once and without stepping
 * a frame. Taps and drags are built from down, move and up under one touch id, and a node tap
 * first converts the node's centre to world space.
 */
#include "TouchInjector.h"

#include "2d/Node.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"

namespace testsupport {

using engine::Director;
using engine::Vec2;

namespace {
engine::EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
} // namespace

void TouchInjector::down(int id, const Vec2& world) { dispatcher()->touchBegan(id, world); }
void TouchInjector::move(int id, const Vec2& world) { dispatcher()->touchMoved(id, world); }
void TouchInjector::up(int id, const Vec2& world) { dispatcher()->touchEnded(id, world); }
void TouchInjector::cancel(int id, const Vec2& world) { dispatcher()->touchCancelled(id, world); }

void TouchInjector::tap(const Vec2& world, int id) {
    down(id, world);
    up(id, world);
}

void TouchInjector::drag(const Vec2& from, const Vec2& to, int steps, int id) {
    down(id, from);
    for (int i = 1; i <= steps; ++i) {
        // t runs from 1/steps to 1: with 5 steps the moves land at 0.2, 0.4, 0.6, 0.8 and 1.0 of
        // the way, so the last move already reaches the end before the touch is lifted. With 0
        // steps the loop is skipped and nothing is divided.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        move(id, from + (to - from) * t);
    }
    up(id, to);
}

void TouchInjector::tapNode(const engine::Node* node, int id) { tap(centreOf(node), id); }

Vec2 TouchInjector::worldPoint(const engine::Node* space, const Vec2& local) {
    return space->convertToWorldSpace(local);
}

Vec2 TouchInjector::centreOf(const engine::Node* node) {
    // Half the content size is the centre in the node's own space, which is why it needs the
    // conversion.
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void TouchInjector::key(engine::KeyCode code) {
    dispatcher()->keyPressed(code);
    dispatcher()->keyReleased(code);
}

} // namespace testsupport
