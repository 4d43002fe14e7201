#pragma once

namespace engine {

class Node;

// What a handler receives along with the touch or key: the kind and the node whose listener runs.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    Node* _currentTarget = nullptr;
};

} // namespace engine
