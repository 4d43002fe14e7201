#pragma once
#include "2d/Node.h"

namespace engine {

class Touch;
class Event;

// A full-window container; the position is its bottom-left corner. The touch hooks are plain
// members a subclass binds to its own listener: the layer registers nothing by itself.
class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

    // Claims by default, so a listener bound to the plain hook receives the touch's later events.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Layer();
};

} // namespace engine
