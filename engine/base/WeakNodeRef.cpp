#include "base/WeakNodeRef.h"

#include "2d/Node.h"
#include "base/NodeRegistry.h"

namespace engine {

WeakNodeRef::WeakNodeRef(Node* node) : _node(node), _serial(node ? node->getRegistrySerial() : 0) {}

void WeakNodeRef::reset(Node* node) {
    _node = node;
    _serial = node ? node->getRegistrySerial() : 0;
}

Node* WeakNodeRef::get() const {
    if (!_node || _serial == 0) return nullptr;
    // A different serial means the address now belongs to another node.
    return NodeRegistry::serialOf(_node) == _serial ? _node : nullptr;
}

} // namespace engine
