#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

class Node;

// Which nodes are alive, with a serial that tells a reused address from the node that had it.
// Node's constructor and destructor register and unregister; weak handles ask here.
class NodeRegistry {
public:
    static uint64_t add(const Node* node);
    static void remove(const Node* node);
    // 0 when the node is not alive.
    static uint64_t serialOf(const Node* node);
    static std::size_t liveNodes();
};

} // namespace engine
