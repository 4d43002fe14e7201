/*
 * Changes the pace of an inner action. The wrapper keeps the time, turns its own progress t into
 * ease(t) and feeds that to the inner action's update(), so the inner action's step() is not used.
 * Start and stop are passed on, because the inner action needs its target and start values before
 * the first update(). The curves are plain formulas without run state, and two macros generate
 * their create() and clone().
 */
#include "actions/ActionEase.h"

#include <cmath>
#include <new>

namespace engine {

namespace {

const double kPi = 3.14159265358979323846;
// Sets how far the Back curves swing past the range, about a tenth of the way.
const double kBackOvershoot = 1.70158;

} // namespace

// ---- ActionEase

ActionEase::~ActionEase() {
    // Null when initWithAction() refused a null action and the factory deletes the half-made
    // wrapper.
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    _inner = inner;
    _inner->retain();
    // The duration is copied once, so a later setDuration() on the inner action does not change
    // the wrapper's.
    initWithDuration(inner->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The end bypasses the curve: actions such as MoveTo test for exactly 1 to land on their end
// value, and a rounded curve result could miss it.
void ActionEase::update(float t) { _inner->update(t == 1.0f ? 1.0f : ease(t)); }

// ---- Curves

float EaseIn::ease(float t) const { return static_cast<float>(std::pow(static_cast<double>(t), _rate)); }

// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125, and t =
// 0.75 gives 1 - 0.5 * 0.5^2 = 0.875.
float EaseInOut::ease(float t) const {
    const double u = 2.0 * t;
    if (u < 1) return static_cast<float>(0.5 * std::pow(u, _rate));
    return static_cast<float>(1.0 - 0.5 * std::pow(2.0 - u, _rate));
}

float EaseSineIn::ease(float t) const { return static_cast<float>(1.0 - std::cos(t * kPi / 2)); }

float EaseSineOut::ease(float t) const { return static_cast<float>(std::sin(t * kPi / 2)); }

// Pulls back before moving on: t = 0.5 gives 0.25 * (1.351 - 1.702), about -0.088.
float EaseBackIn::ease(float t) const {
    const double s = kBackOvershoot, x = t;
    return static_cast<float>(x * x * ((s + 1) * x - s));
}

// The mirror of EaseBackIn: t = 0.5 gives about 1.088, past the end, before it settles at 1.
float EaseBackOut::ease(float t) const {
    const double s = kBackOvershoot, u = static_cast<double>(t) - 1;
    return static_cast<float>(u * u * ((s + 1) * u + s) + 1);
}

float EaseExponentialOut::ease(float t) const {
    // The formula gives 1 - 2^-10, about 0.999, at t = 1, so the end needs its own case.
    if (t == 1.0f) return 1.0f;
    return static_cast<float>(1.0 - std::pow(2.0, -10.0 * t));
}

// ---- Factories and clones

// Null (and nothing leaked) without an inner action.
#define EASE_FACTORIES(T)                                                                        \
    T* T::create(ActionInterval* action) {                                                       \
        auto* e = new (std::nothrow) T();                                                        \
        if (!e) return nullptr;                                                                  \
        if (!e->initWithAction(action)) {                                                        \
            delete e;                                                                            \
            return nullptr;                                                                      \
        }                                                                                        \
        e->autorelease();                                                                        \
        return e;                                                                                \
    }                                                                                            \
    T* T::clone() const { return create(_inner->clone()); }

// As above, with a rate that clone() passes on. The inner action is cloned too, since it holds the
// state of a run and two wrappers sharing it would disturb each other.
#define EASE_RATE_FACTORIES(T)                                                                   \
    T* T::create(ActionInterval* action, float rate) {                                           \
        auto* e = new (std::nothrow) T();                                                        \
        if (!e) return nullptr;                                                                  \
        if (!e->initWithAction(action)) {                                                        \
            delete e;                                                                            \
            return nullptr;                                                                      \
        }                                                                                        \
        e->_rate = rate;                                                                         \
        e->autorelease();                                                                        \
        return e;                                                                                \
    }                                                                                            \
    T* T::clone() const { return create(_inner->clone(), _rate); }

EASE_RATE_FACTORIES(EaseIn)
EASE_RATE_FACTORIES(EaseInOut)
EASE_FACTORIES(EaseSineIn)
EASE_FACTORIES(EaseSineOut)
EASE_FACTORIES(EaseBackIn)
EASE_FACTORIES(EaseBackOut)
EASE_FACTORIES(EaseExponentialOut)

#undef EASE_FACTORIES
#undef EASE_RATE_FACTORIES

} // namespace engine
