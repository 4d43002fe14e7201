/*
 * Maps live node addresses to serials, with one mutex around every access.
 */
#include "base/NodeRegistry.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
std::mutex g_mutex;
// Built on first use, so a node created during static initialization finds it ready.
std::unordered_map<const Node*, uint64_t>& nodes() {
    static std::unordered_map<const Node*, uint64_t> m;
    return m;
}
uint64_t g_nextSerial = 1;
} // namespace

uint64_t NodeRegistry::add(const Node* node) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Serials start at 1, leaving 0 for "not registered", and are not reused when a node is
    // removed.
    uint64_t serial = g_nextSerial++;
    nodes()[node] = serial;
    return serial;
}

void NodeRegistry::remove(const Node* node) {
    std::lock_guard<std::mutex> lock(g_mutex);
    nodes().erase(node);
}

uint64_t NodeRegistry::serialOf(const Node* node) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = nodes().find(node);
    return it == nodes().end() ? 0 : it->second;
}

std::size_t NodeRegistry::liveNodes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return nodes().size();
}

} // namespace engine
