#pragma once
#include "base/Types.h"

#include <string>

namespace engine {
class Node;
enum class KeyCode : int;
} // namespace engine

namespace testsupport {

// Delivers touches and keys to the engine's dispatcher, between frames, as the host does.
// Points are world points (window coordinates, y up) unless a node says otherwise.
class TouchInjector {
public:
    void down(int id, const engine::Vec2& world);
    void move(int id, const engine::Vec2& world);
    void up(int id, const engine::Vec2& world);
    void cancel(int id, const engine::Vec2& world);

    // Began and ended at one point.
    void tap(const engine::Vec2& world, int id = 0);
    // Began at `from`, `steps` moves on the straight line, ended at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5, int id = 0);
    // A tap on the centre of the node's content rectangle.
    void tapNode(const engine::Node* node, int id = 0);
    // A point of a node's own space (for a screen: its design-space root node) in the world.
    static engine::Vec2 worldPoint(const engine::Node* space, const engine::Vec2& local);
    static engine::Vec2 centreOf(const engine::Node* node);

    void key(engine::KeyCode code);
};

} // namespace testsupport
