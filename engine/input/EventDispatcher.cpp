/*
 * Delivers touches and key events to listeners attached to nodes, top-most drawn node first. A
 * touch that begins is offered down that order; listeners that accept it become its claimers, and
 * they alone hear its moves and its end or cancellation. Keys have no claims and go to each live
 * listener. Handlers may add, remove or destroy listeners and nodes, so each event works on a
 * retained snapshot and checks liveness again before each call. Impl holds the registrations and
 * the touches in progress.
 */
#include "input/EventDispatcher.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "input/Event.h"
#include "input/EventListener.h"
#include "input/EventListenerKeyboard.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/KeyCode.h"
#include "input/Touch.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// Holds a listener and its node for the length of one event, so a handler may remove or destroy
// either (or a whole popup or screen) while it runs.
class Held {
public:
    // Both pointers must be non-null. The two references keep them valid even after a handler
    // unregisters the listener or removes the node from its parent.
    Held(EventListener* listener, Node* node) : _listener(listener), _node(node) {
        _listener->retain();
        _node->retain();
    }
    // The source is emptied so that its destructor releases nothing; a std::vector of Held needs
    // this move because copying is deleted.
    Held(Held&& o) noexcept : _listener(o._listener), _node(o._node) { o._listener = nullptr; o._node = nullptr; }
    Held& operator=(Held&&) = delete;
    Held(const Held&) = delete;
    ~Held() {
        // The node first: its destructor unregisters the listener, which is still ours until below.
        if (_node) _node->release();
        if (_listener) _listener->release();
    }
    EventListener* listener() const { return _listener; }
    Node* node() const { return _node; }

private:
    EventListener* _listener;
    Node* _node;
};

// Walk order of the drawing pass, visibility ignored: children with negative z, the node, the rest.
void collectWalk(Node* node, std::vector<Node*>& out) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on the children being sorted by local z, since this loop stops at the first one that
    // is not negative. With children A at -1 and B at 0, the walk is A, node, B.
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) collectWalk(children.at(i), out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectWalk(children.at(i), out);
}

// The kinds of follow-up a claimed touch can get; all but Moved end it.
enum class Phase { Moved, Ended, Cancelled };

} // namespace

struct EventDispatcher::Impl {
    // The listener is retained while registered, but the node isn't, so a node must have its
    // listeners removed before it is gone.
    struct Registration {
        EventListener* listener;
        Node* node;
    };
    // One touch in progress, kept from its beginning until it ends, is cancelled or is dropped by
    // reset().
    struct TouchState {
        Touch* touch = nullptr;                // owned
        std::vector<EventListener*> claimers; // retained
    };

    std::vector<Registration> registrations; // in order of addition
    std::map<int, TouchState> touches;
    bool enabled = true;

    // Tells whether a listener may be called at this moment. It is asked once when the snapshot is
    // taken and again just before each handler, because an earlier handler in the same event may
    // have paused, disabled or unregistered this one or taken its node off stage.
    static bool live(const EventListener* l) {
        const Node* node = l->getAssociatedNode();
        return l->isRegistered() && l->isEnabled() && !l->isPaused() && node && node->isRunning() &&
               !node->isPaused();
    }

    // Position of every on-stage node in the draw order (global z, then the walk); higher is on top.
    static std::unordered_map<const Node*, std::size_t> drawRanks() {
        std::unordered_map<const Node*, std::size_t> ranks;
        Scene* scene = Director::getInstance()->getRunningScene();
        // Without a running scene there are no ranks, so ordered() returns nothing and no handler
        // runs.
        if (!scene) return ranks;
        std::vector<Node*> walk;
        collectWalk(scene, walk);
        // Global z outranks the tree, and stability keeps walk order among equals: a walk of P
        // (0), Q (1), R (0) becomes P, R, Q, which puts Q on top with rank 2.
        std::stable_sort(walk.begin(), walk.end(),
                         [](const Node* a, const Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
        for (std::size_t i = 0; i < walk.size(); ++i) ranks[walk[i]] = i;
        return ranks;
    }

    // The listeners of one type that may receive the event now, top-most node first, listeners of one
    // node in the order they were added. With `only`, restricted to those listeners.
    std::vector<Held> ordered(EventListener::Type type, const std::vector<EventListener*>* only) const {
        // Pointers into registrations stay valid here because no handler runs, and so nothing is
        // added or removed, until the retained result is complete.
        std::vector<const Registration*> candidates;
        for (const auto& r : registrations) {
            if (r.listener->getType() != type || !live(r.listener)) continue;
            if (only && std::find(only->begin(), only->end(), r.listener) == only->end()) continue;
            candidates.push_back(&r);
        }
        std::vector<Held> result;
        // Skips walking the whole scene when nobody listens.
        if (candidates.empty()) return result;
        auto ranks = drawRanks();
        std::vector<std::pair<std::size_t, const Registration*>> ranked;
        for (const Registration* r : candidates) {
            auto it = ranks.find(r->node);
            // A node that isn't in the running scene's tree has no rank and is left out.
            if (it != ranks.end()) ranked.emplace_back(it->second, r);
        }
        // Highest rank first; stability keeps listeners of the same node in order of addition.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        result.reserve(ranked.size());
        for (const auto& entry : ranked) result.emplace_back(entry.second->listener, entry.second->node);
        return result;
    }

    // Unregisters the listeners matching `pred`; releases happen last, since a release may destroy
    // objects that call back into the dispatcher.
    template <class Pred>
    void unregister(Pred pred) {
        std::vector<EventListener*> released;
        for (auto it = registrations.begin(); it != registrations.end();) {
            if (pred(*it)) {
                // Cleared at once, so a dispatch already under way sees the listener as not live
                // and passes over it, even though its Held entry still keeps it in memory.
                it->listener->_registered = false;
                it->listener->_node = nullptr;
                released.push_back(it->listener);
                it = registrations.erase(it);
            } else {
                ++it;
            }
        }
        // An unregistered listener also loses its claims, and with them the rest of those touches.
        // Each claim holds a reference of its own, so a listener with one claim appears twice in
        // the list and is released twice.
        for (auto& entry : touches) {
            auto& claimers = entry.second.claimers;
            for (auto it = claimers.begin(); it != claimers.end();) {
                if (std::find(released.begin(), released.end(), *it) != released.end()) {
                    released.push_back(*it); // the claim's own reference
                    it = claimers.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (EventListener* l : released) l->release();
    }

    // Gives back the references of a record that is already out of the map.
    static void releaseState(TouchState& state) {
        for (EventListener* l : state.claimers) l->release();
        state.claimers.clear();
        if (state.touch) state.touch->release();
        state.touch = nullptr;
    }

    // Drops a touch's record; the touch and its claims are released after it is out of the map.
    void forget(int id, const Touch* touch) {
        auto it = touches.find(id);
        // The pointer is compared as well as the id: a handler may have ended this touch and begun
        // another with the same id, and that newer record must stay.
        if (it == touches.end() || it->second.touch != touch) return;
        TouchState state = std::move(it->second);
        touches.erase(it);
        releaseState(state);
    }

    void began(int id, const Vec2& location);
    void follow(Phase phase, int id, const Vec2& location);
    void key(bool pressed, KeyCode code);
};

// Offers a new touch to the listeners from the top down. If the top one returns false and the
// second returns true and swallows, the third is never asked.
void EventDispatcher::Impl::began(int id, const Vec2& location) {
    if (touches.count(id)) follow(Phase::Cancelled, id, location); // a lost end: the old claimers are told
    Touch* touch = new Touch(id, location);
    // The map takes over the reference from new, and the record exists before any handler runs, so
    // handlers that remove listeners or end the touch find consistent state.
    touches[id].touch = touch;
    touch->retain(); // ours for the length of the event
    auto targets = ordered(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr);
    for (const Held& held : targets) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(held.listener());
        // A listener without onTouchBegan can't claim, so it gets no later phases either.
        if (!live(listener) || !listener->onTouchBegan) continue;
        Event event(Event::Type::TOUCH);
        event.setCurrentTarget(held.node());
        if (!listener->onTouchBegan(touch, &event)) continue;
        // Looked up again after the handler, which may have ended or replaced this touch or
        // unregistered the listener. A claim is recorded only if the listener is still registered
        // and the map still holds this same touch.
        auto it = touches.find(id);
        if (listener->isRegistered() && it != touches.end() && it->second.touch == touch) {
            listener->retain();
            it->second.claimers.push_back(listener);
        }
        // Only a claimed touch is swallowed.
        if (listener->isSwallowTouches()) break;
    }
    touch->release();
}

// Passes a later phase of a touch to its claimers. An id without a record, such as one that began
// while the dispatcher was disabled, is ignored.
void EventDispatcher::Impl::follow(Phase phase, int id, const Vec2& location) {
    auto it = touches.find(id);
    if (it == touches.end()) return;
    Touch* touch = it->second.touch;
    // Keeps the touch usable to the end of this function, even if a handler causes its record to
    // be dropped.
    touch->retain();
    touch->moveTo(location);
    // A copy, because handlers may unregister listeners and so change the claims in the record.
    // The extra references keep the copied pointers valid until the end.
    std::vector<EventListener*> claimers = it->second.claimers;
    for (EventListener* l : claimers) l->retain();
    {
        // Claimers are put in the current draw order, which may differ from the order when they
        // claimed. The inner scope lets go of these holds before the record is forgotten.
        auto targets = ordered(EventListener::Type::TOUCH_ONE_BY_ONE, &claimers);
        for (const Held& held : targets) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(held.listener());
            if (!live(listener)) continue;
            // Picks the callback for the phase by reference, without copying it; the Held entry
            // keeps the listener that owns it alive during the call.
            const auto& handler = phase == Phase::Moved   ? listener->onTouchMoved
                                  : phase == Phase::Ended ? listener->onTouchEnded
                                                          : listener->onTouchCancelled;
            if (!handler) continue;
            Event event(Event::Type::TOUCH);
            event.setCurrentTarget(held.node());
            handler(touch, &event);
        }
    }
    // After an end or a cancellation the id is free for a new touch.
    if (phase != Phase::Moved) forget(id, touch);
    for (EventListener* l : claimers) l->release();
    touch->release();
}

// Nothing is swallowed here: each live listener with the matching callback gets the key, the
// top-most node's first.
void EventDispatcher::Impl::key(bool pressed, KeyCode code) {
    auto targets = ordered(EventListener::Type::KEYBOARD, nullptr);
    for (const Held& held : targets) {
        auto* listener = static_cast<EventListenerKeyboard*>(held.listener());
        if (!live(listener)) continue;
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!handler) continue;
        Event event(Event::Type::KEYBOARD);
        event.setCurrentTarget(held.node());
        handler(code, &event);
    }
}

EventDispatcher::EventDispatcher() : _impl(new Impl) {}

EventDispatcher::~EventDispatcher() { reset(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        engineError("EventDispatcher: listener or node is null");
        return;
    }
    // A listener belongs to one node at a time; it must be removed before it is added to another.
    if (listener->isRegistered()) {
        engineError("EventDispatcher: listener is already registered");
        return;
    }
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    // A pause from an earlier registration doesn't carry over.
    listener->_paused = false;
    _impl->registrations.push_back({listener, node});
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Unregistering something that isn't registered matches nothing and has no effect.
    _impl->unregister([listener](const Impl::Registration& r) { return r.listener == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    _impl->unregister([node](const Impl::Registration& r) { return r.node == node; });
}

// Marks the listeners registered for this node now; one added later starts unpaused, and children
// of the node aren't touched.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (auto& r : _impl->registrations)
        if (r.node == node) r.listener->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (auto& r : _impl->registrations)
        if (r.node == node) r.listener->_paused = false;
}

void EventDispatcher::setEnabled(bool enabled) { _impl->enabled = enabled; }

bool EventDispatcher::isEnabled() const { return _impl->enabled; }

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    if (_impl->enabled) _impl->began(id, location);
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    if (_impl->enabled) _impl->follow(Phase::Moved, id, location);
}

void EventDispatcher::touchEnded(int id, const Vec2& location) {
    if (_impl->enabled) {
        _impl->follow(Phase::Ended, id, location);
    } else {
        // While disabled, no handler hears of the end, but the record is still dropped so that its
        // touch and claims don't linger.
        auto it = _impl->touches.find(id);
        if (it != _impl->touches.end()) _impl->forget(id, it->second.touch);
    }
}

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
    if (_impl->enabled) {
        _impl->follow(Phase::Cancelled, id, location);
    } else {
        auto it = _impl->touches.find(id);
        if (it != _impl->touches.end()) _impl->forget(id, it->second.touch);
    }
}

namespace {
// Fixes the order in which touches of one batch are handled: ids 2, 0, 1 are delivered as 0, 1, 2
// whatever order they came in.
void byId(std::vector<EventDispatcher::TouchPoint>& touches) {
    std::stable_sort(touches.begin(), touches.end(),
                     [](const EventDispatcher::TouchPoint& a, const EventDispatcher::TouchPoint& b) { return a.id < b.id; });
}
} // namespace

void EventDispatcher::touchesBegan(std::vector<TouchPoint> touches) {
    byId(touches);
    // One at a time, so what the handlers of an earlier touch change is already in effect for the
    // next.
    for (const auto& t : touches) touchBegan(t.id, t.location);
}

void EventDispatcher::touchesMoved(std::vector<TouchPoint> touches) {
    byId(touches);
    for (const auto& t : touches) touchMoved(t.id, t.location);
}

void EventDispatcher::touchesEnded(std::vector<TouchPoint> touches) {
    byId(touches);
    for (const auto& t : touches) touchEnded(t.id, t.location);
}

void EventDispatcher::touchesCancelled(std::vector<TouchPoint> touches) {
    byId(touches);
    for (const auto& t : touches) touchCancelled(t.id, t.location);
}

void EventDispatcher::keyPressed(KeyCode code) {
    if (_impl->enabled) _impl->key(true, code);
}

void EventDispatcher::keyReleased(KeyCode code) {
    if (_impl->enabled) _impl->key(false, code);
}

std::size_t EventDispatcher::listenerCount() const { return _impl->registrations.size(); }

// Drops touches and listeners without calling a handler, then enables dispatching again. The
// touches are swapped out first, so their claims are released here once and unregister() finds
// none left to release.
void EventDispatcher::reset() {
    std::map<int, Impl::TouchState> touches;
    touches.swap(_impl->touches);
    for (auto& entry : touches) Impl::releaseState(entry.second);
    _impl->unregister([](const Impl::Registration&) { return true; });
    _impl->enabled = true;
}

} // namespace engine
