#pragma once
#include "base/Ref.h"

namespace engine {

class ActionInterval;
class Node;

// Base of every action. One action object runs on one node at a time; clone() gives an
// independent autoreleased copy with the same parameters.
class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    Action* clone() const override = 0;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt (seconds).
    virtual void step(float dt);
    // Applies progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration (seconds; 0 allowed).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    // This action as an interval, or null (composites ask it every step: cheaper than a cast).
    virtual ActionInterval* asInterval() { return nullptr; }

protected:
    float _duration = 0;
};

} // namespace engine
