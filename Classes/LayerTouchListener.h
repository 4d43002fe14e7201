#pragma once
// The one-by-one touch listener that a layer holds while it is on the stage: registered on entry,
// in place of one still registered so that each touch reaches the layer once, and dropped on exit.
namespace engine {
class EventListenerTouchOneByOne;
class Layer;
class Node;
class Touch;
} // namespace engine

class LayerTouchListener {
public:
    LayerTouchListener() = default;
    LayerTouchListener(const LayerTouchListener&) = delete;
    LayerTouchListener& operator=(const LayerTouchListener&) = delete;
    ~LayerTouchListener();

    // Registers a fresh listener, with the layer's scene-graph priority, that hands a touch's
    // start, moves and end to the layer's own touch hooks. A swallowing listener keeps the touches
    // the layer claims from everything below it.
    void start(engine::Layer* layer, bool swallow);
    // Unregisters the listener; nothing happens when there is none.
    void stop();

    // True when the touch lies on the node's bounding box (in its parent's space); false without a
    // touch or a parent. A popup claims such touches, and so swallows them.
    static bool isOn(const engine::Node* node, const engine::Touch* touch);

private:
    engine::EventListenerTouchOneByOne* _listener = nullptr;
};
