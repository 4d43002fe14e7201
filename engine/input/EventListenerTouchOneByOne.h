#pragma once
#include "input/EventListener.h"

#include <functional>

namespace engine {

class Touch;
class Event;

// One touch at a time. onTouchBegan returning true claims the touch: its moves, end and cancel then
// come to this listener. A swallowing claim stops the touch for every listener below.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    EventListenerTouchOneByOne* clone() const override;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
};

} // namespace engine
