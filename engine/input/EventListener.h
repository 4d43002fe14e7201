#pragma once
#include "base/Ref.h"

namespace engine {

class Node;

// Base of the touch and keyboard listeners. The dispatcher retains registered listeners; the node is
// not retained (a listener never keeps its node alive).
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return _type; }
    // A disabled listener is skipped.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Paused with its node (off the stage or paused by hand).
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    Node* getAssociatedNode() const { return _node; }
    bool isRegistered() const { return _registered; }

    // An unregistered copy with the same handlers, to register on another node.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
};

} // namespace engine
