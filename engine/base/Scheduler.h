#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-frame updates and interval/once timers, keyed by (target, key).
// A timer advances in a step only if it was registered before that step began.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static const unsigned REPEAT_FOREVER = 0xfffffffeu;

    Scheduler();
    ~Scheduler();

    // Calls target->update(dt) once per step.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // interval 0 = every step. repeat n = n + 1 calls. The first call comes after delay (when > 0)
    // or one interval after the timer starts counting. Scheduling the same key again updates it.
    void schedule(const Callback& callback, Node* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    // Timers and the update of that target; not actions.
    void unscheduleAllForTarget(Node* target);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // The Director calls this at the very start of a step: only entries registered before it
    // advance in that step's pass. An update() without a mark since the last one marks itself.
    void markStepStart();
    // One pass: per-frame updates in registration order, then timers in registration order.
    void update(float dt);
    // Drops everything (test teardown).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
