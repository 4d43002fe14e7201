/*
 * Animates a ProgressTimer's percentage in a straight line over the action's duration. Both
 * actions find the timer with dynamic_cast on every update, so another kind of target is left
 * unchanged.
 */
#include "2d/ProgressActions.h"

#include "2d/ProgressTimer.h"

#include <new>

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new (std::nothrow) ProgressTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->_to = percentage;
    action->autorelease();
    return action;
}

// The start value is not copied, as startWithTarget reads it afresh from the clone's own target.
ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    // From 20 to 80, t = 0.5 gives 50. At t >= 1 the exact end value is set, free of rounding
    // error.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(t >= 1 ? _to : _from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new (std::nothrow) ProgressFromTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->_from = fromPercentage;
    action->_to = toPercentage;
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(t >= 1 ? _to : _from + (_to - _from) * t);
}

} // namespace engine
