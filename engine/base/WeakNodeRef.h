#pragma once
#include <cstdint>

namespace engine {

class Node;

// A non-owning handle that knows whether its node is still alive: it keeps the node's registry
// serial (base/NodeRegistry.h), so a new node at the same address is not taken for the old one.
// For callbacks and records that must not keep a node alive nor touch it once it is gone.
class WeakNodeRef {
public:
    WeakNodeRef() = default;
    explicit WeakNodeRef(Node* node);
    // Watches `node` from now on (its current registry serial).
    void reset(Node* node);
    Node* get() const; // null once the node is destroyed
    bool operator==(const Node* n) const { return get() == n; }

private:
    Node* _node = nullptr;
    uint64_t _serial = 0;
};

} // namespace engine
