#pragma once
#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

// Runs actions on their targets, one pass per step. An action registered during a step first
// advances in the next step, with that step's full dt.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Stops every action with that tag on the target.
    void removeActionsByTag(int tag, Node* target);
    // First match, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One pass over all running, unpaused targets: targets in the order they first got an action,
    // actions in start order.
    void update(float dt);
    // Optional: the director calls this at the start of each step, so that actions registered
    // during the step's earlier phases also wait for the next step. Without it, the pass itself
    // marks the boundary.
    void beginFrame();
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
