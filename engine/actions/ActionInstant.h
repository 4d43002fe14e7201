#pragma once
#include "actions/Action.h"

#include <functional>

namespace engine {

// An action that happens at once: its first advance applies it (also with dt = 0) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;
    bool _done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

// Removes the node from its parent (with cleanup by default, which also stops the sequence this
// action is part of, so nothing after it runs).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    bool _cleanup = true;
};

// Calls a function. The object form keeps its argument retained from creation until the action
// is destroyed, whether or not it ever fires.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    static CallFunc* create(const std::function<void(Ref*)>& function, Ref* object);
    CallFunc* clone() const override;
    void update(float t) override;
    Ref* getObject() const { return _object; }
    ~CallFunc() override;

protected:
    std::function<void()> _function;
    std::function<void(Ref*)> _objectFunction;
    Ref* _object = nullptr;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    std::function<void(Node*)> _function;
};

} // namespace engine
