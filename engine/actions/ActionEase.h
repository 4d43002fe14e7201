#pragma once
#include "actions/ActionInterval.h"

namespace engine {

// Runs an inner timed action with its progress reshaped by a curve f(t), f(0) = 0, f(1) = 1.
// The duration is the inner action's.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }
    // The curve; some overshoot outside [0, 1] between the ends.
    virtual float ease(float t) const = 0;
    ActionEase* clone() const override = 0;
    ~ActionEase() override;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* inner);
    ActionInterval* _inner = nullptr;
};

// Curves with a rate parameter.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }

protected:
    float _rate = 1;
};

// t^r
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;
};

// u = 2t: u < 1 ? 0.5 u^r : 1 - 0.5 (2 - u)^r
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;
};

// 1 - cos(t pi / 2)
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    float ease(float t) const override;
};

// sin(t pi / 2)
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    float ease(float t) const override;
};

// t^2 ((s + 1) t - s), s = 1.70158
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    float ease(float t) const override;
};

// u = t - 1: u^2 ((s + 1) u + s) + 1, s = 1.70158
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    float ease(float t) const override;
};

// t = 1 ? 1 : 1 - 2^(-10 t)
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    float ease(float t) const override;
};

} // namespace engine
