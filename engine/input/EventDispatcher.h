#pragma once
#include "base/Types.h"

#include <memory>
#include <vector>

namespace engine {

class EventListener;
class Node;
enum class KeyCode : int;

// Delivers touches and keys to listeners at scene-graph priority (the node drawn on top first).
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    // Off during scene transitions: touches and keys are dropped.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Delivery, called by the host and the test harness (world points, window coordinates, y up).
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Touches that arrive together: dispatched one by one in id order.
    struct TouchPoint {
        int id;
        Vec2 location;
    };
    void touchesBegan(std::vector<TouchPoint> touches);
    void touchesMoved(std::vector<TouchPoint> touches);
    void touchesEnded(std::vector<TouchPoint> touches);
    void touchesCancelled(std::vector<TouchPoint> touches);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);

    std::size_t listenerCount() const;
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
