/*
 * Timed actions and the composites that combine them. step() goes to advance(), which uses as much
 * of dt as the action needs and returns the rest, so a composite can give the unused time to its
 * next child within the same frame. The simple actions read a start value in startWithTarget() and
 * apply a progress from 0 to 1 in update(). The composites override advance() to drive their
 * children, and their update() turns progress back into time, which lets them run inside an ease.
 */
#include "actions/ActionInterval.h"

#include "2d/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

// A step that lands within a microsecond of the end counts as reaching it, so that float durations
// that are whole numbers of 1/60 frames end on the frame they are meant to.
const double kEndTolerance = 1e-6;

template <class T>
T* autoreleased(T* action) {
    if (action) action->autorelease();
    return action;
}

// Rounds and clamps to a colour channel: 127.5 gives 128, -20 gives 0, 300 gives 255. Without the
// clamp, converting an out-of-range double to uint8_t would be undefined.
uint8_t toChannel(double v) {
    double r = std::round(v);
    if (r < 0) r = 0;
    if (r > 255) r = 255;
    return static_cast<uint8_t>(r);
}

// At t = 1 rounding can leave the result slightly off b, so callers that need the exact end value
// test for 1 themselves.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

// ---- ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    // Negative, NaN and infinite durations all become 0, an action that completes on its first
    // advance.
    _duration = (duration > 0 && std::isfinite(duration)) ? duration : 0;
    return true;
}

// Resets the run, so one object can be started again and again, as the repeats do.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

void ActionInterval::step(float dt) { advance(dt); }

// Returns the seconds of dt that were not needed. With duration 1, 0.9 elapsed and dt = 0.25, the
// action needs 0.1, ends, and returns 0.15. An action that is already done returns dt whole.
double ActionInterval::advance(double dt) {
    if (_done) return dt;
    // Written as a negation so that NaN also becomes 0.
    if (!(dt > 0)) dt = 0;
    const double need = static_cast<double>(_duration) - _elapsed;
    // A zero duration ends here too, which keeps the division below from dividing by 0.
    if (dt + kEndTolerance >= need) {
        _elapsed = _duration;
        _done = true;
        update(1.0f);
        // When the tolerance ended the action slightly early, dt is below need and the leftover
        // must be 0, not negative.
        return dt > need ? dt - need : 0;
    }
    _elapsed += dt;
    update(static_cast<float>(_elapsed / _duration));
    return 0;
}

// Gives one child its time and returns what it left over. An instant action takes no time, so once
// done it returns dt whole; one that is still not done counts as having used all of it.
double ActionInterval::advanceAction(FiniteTimeAction* action, double dt) {
    if (ActionInterval* interval = action->asInterval()) return interval->advance(dt);
    action->step(static_cast<float>(dt));
    return action->isDone() ? dt : 0;
}

void ActionInterval::advanceToProgress(float t) {
    if (_done) return;
    if (t >= 1) {
        // Called even when no time is left, so that instant children at the end still fire.
        advance(static_cast<double>(_duration) - _elapsed);
        return;
    }
    const double goal = static_cast<double>(t) * _duration;
    if (goal > _elapsed) advance(goal - _elapsed);
}

// ---- MoveTo / MoveBy / BezierTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new (std::nothrow) MoveTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_end = position;
    return autoreleased(a);
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start of the run and not at creation, so in a sequence the move begins where the
    // previous action left the node.
    if (target) _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    _target->setPosition(t == 1.0f ? _end : Vec2(lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new (std::nothrow) MoveBy();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_delta = delta;
    return autoreleased(a);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

void MoveBy::update(float t) {
    // Measured from the start position and not from the current one, so position changes made by
    // others during the move are overwritten.
    if (_target) _target->setPosition(_start + _delta * t);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new (std::nothrow) BezierTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_config = config;
    return autoreleased(a);
}

BezierTo* BezierTo::clone() const { return create(_duration, _config); }

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!_target) return;
    // The end point is set directly, free of the rounding in the weighted sum.
    if (t == 1.0f) {
        _target->setPosition(_config.endPosition);
        return;
    }
    const double u = 1.0 - t;
    // Cubic Bezier weights, which add up to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = static_cast<double>(t) * t * t;
    auto axis = [&](float p0, float p1, float p2, float p3) {
        return static_cast<float>(w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3);
    };
    _target->setPosition(Vec2(axis(_start.x, _config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x),
                              axis(_start.y, _config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y)));
}

// ---- ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new (std::nothrow) ScaleTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_endX = scaleX;
    a->_endY = scaleY;
    return autoreleased(a);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f)
        _target->setScale(_endX, _endY);
    else
        _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

// ---- RotateBy / RotateTo

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* a = new (std::nothrow) RotateBy();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_delta = deltaAngle;
    return autoreleased(a);
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }

RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getRotation();
}

// The angle is not wrapped, so a delta of 720 gives two full turns.
void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = new (std::nothrow) RotateTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = angle;
    return autoreleased(a);
}

RotateTo* RotateTo::clone() const { return create(_duration, _to); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes +20,
    // so the node turns forward through 360. A difference of exactly 180 keeps its sign.
    _start = std::fmod(target->getRotation(), 360.0f);
    float diff = std::fmod(_to - _start, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    _diff = diff;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The sum can end a full turn away from the requested angle, 370 for 10 in that example, so
    // the last update sets the angle as given.
    _target->setRotation(t == 1.0f ? _to : _start + _diff * t);
}

// ---- Fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new (std::nothrow) FadeTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = opacity;
    return autoreleased(a);
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getOpacity();
}

void FadeTo::update(float t) {
    // The subtraction is done in double, so fading down gives a negative difference that does not
    // wrap.
    if (_target) _target->setOpacity(toChannel(_from + (static_cast<double>(_to) - _from) * t));
}

// A fade with its end value fixed at 255, so clone() needs the duration alone.
FadeIn* FadeIn::create(float duration) {
    auto* a = new (std::nothrow) FadeIn();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = 255;
    return autoreleased(a);
}

FadeIn* FadeIn::clone() const { return create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new (std::nothrow) FadeOut();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = 0;
    return autoreleased(a);
}

FadeOut* FadeOut::clone() const { return create(_duration); }

// ---- Tints

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new (std::nothrow) TintTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = color;
    return autoreleased(a);
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    auto ch = [t](uint8_t a, uint8_t b) { return toChannel(a + (static_cast<double>(b) - a) * t); };
    _target->setColor(Color3B(ch(_from.r, _to.r), ch(_from.g, _to.g), ch(_from.b, _to.b)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* a = new (std::nothrow) TintBy();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_dr = deltaRed;
    a->_dg = deltaGreen;
    a->_db = deltaBlue;
    return autoreleased(a);
}

TintBy* TintBy::clone() const { return create(_duration, _dr, _dg, _db); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg), static_cast<int16_t>(-_db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // The sum is clamped when it is applied. Red 200 with a delta of 100 ends at 255, and a
    // reverse() run after that ends at 155, not back at 200.
    auto ch = [t](uint8_t a, int16_t d) { return toChannel(a + static_cast<double>(d) * t); };
    _target->setColor(Color3B(ch(_from.r, _dr), ch(_from.g, _dg), ch(_from.b, _db)));
}

// ---- DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* a = new (std::nothrow) DelayTime();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    return autoreleased(a);
}

DelayTime* DelayTime::clone() const { return create(_duration); }

// ---- Sequence

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) { return createWithList(actions.raw()); }

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new (std::nothrow) Sequence();
    if (!s) return nullptr;
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped, so a list may have gaps.
        if (!a) continue;
        s->_actions.pushBack(a);
        // Summed in double and narrowed once, which keeps rounding small in long lists.
        total += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(total));
    return autoreleased(s);
}

// The children are cloned as well: they hold run state, and a shared child could not run in two
// sequences at once.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return createWithList(copies);
}

// Starts no child yet. advance() starts a child when its turn comes, so that it reads the node as
// its predecessors left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    _childRunning = false;
}

void Sequence::stop() {
    // Finished children were stopped in advance() and later ones have not started, so the current
    // child is the one to stop.
    if (_childRunning && _index < _actions.size()) _actions.at(_index)->stop();
    _childRunning = false;
    ActionInterval::stop();
}

void Sequence::update(float t) { advanceToProgress(t); }

// Runs children in order for as long as time remains. With a 0.3 s delay, a callback and a 1 s
// move, dt = 0.5 finishes the delay, fires the callback with 0.2 left, then starts the move and
// gives it that 0.2.
double Sequence::advance(double dt) {
    if (_done) return dt;
    double remaining = dt > 0 ? dt : 0;
    while (_index < _actions.size()) {
        FiniteTimeAction* child = _actions.at(_index);
        if (!_childRunning) {
            child->startWithTarget(_target);
            _childRunning = true;
        }
        const double before = remaining;
        remaining = advanceAction(child, remaining);
        // Counts the time the child consumed, which advanceToProgress() later compares with its
        // goal.
        _elapsed += before - remaining;
        // Stopped by what the child ran (RemoveSelf, a callback stopping us): nothing more runs.
        if (!_target) return 0;
        if (!child->isDone()) return 0;
        child->stop();
        _childRunning = false;
        ++_index;
    }
    // An empty sequence gets here at once and returns its time unused.
    _done = true;
    return remaining;
}

// ---- Spawn

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) { return createWithList(actions.raw()); }

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new (std::nothrow) Spawn();
    if (!s) return nullptr;
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->_actions.pushBack(a);
        // Children run side by side, so the longest one sets the duration.
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return createWithList(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The children start together and read the same start values. If two of them set the same
    // property, the later one in the list wins in each frame.
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    // Children that are done were already stopped in advance().
    for (FiniteTimeAction* a : _actions)
        if (!a->isDone()) a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) { advanceToProgress(t); }

// Gives the same dt to each unfinished child, and the one that ends last decides what is left.
// Children of 0.2 s and 0.3 s with dt = 0.5 leave 0.3 and 0.2, so 0.2 is returned.
double Spawn::advance(double dt) {
    if (_done) return dt;
    const double given = dt > 0 ? dt : 0;
    double leftover = given;
    bool allDone = true;
    for (FiniteTimeAction* child : _actions) {
        if (child->isDone()) continue;
        leftover = std::min(leftover, advanceAction(child, given));
        // A child's effect may have stopped this spawn, so the remaining children must not be
        // advanced.
        if (!_target) return 0;
        if (child->isDone())
            child->stop();
        else
            allDone = false;
    }
    if (!allDone) {
        // At least one child is still running, so the whole step counts as used.
        _elapsed += given;
        return 0;
    }
    _elapsed = _duration;
    _done = true;
    return leftover;
}

// ---- Repeat / RepeatForever

RepeatCycles::~RepeatCycles() {
    if (_inner) _inner->release();
}

bool RepeatCycles::initWithAction(FiniteTimeAction* inner, uint64_t times, bool forever) {
    if (!inner) return false;
    _inner = inner;
    _inner->retain();
    _times = times;
    _forever = forever;
    // An endless repeat has no length to report and gets 0. Otherwise 4 times 0.5 s gives 2 s.
    initWithDuration(forever ? 0.0f : static_cast<float>(static_cast<double>(inner->getDuration()) * times));
    return true;
}

void RepeatCycles::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
}

void RepeatCycles::stop() {
    // Between cycles the inner action has already been stopped.
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void RepeatCycles::update(float t) {
    // Progress has no meaning without an end, so an endless repeat is driven through advance()
    // alone.
    if (!_forever) advanceToProgress(t);
}

double RepeatCycles::advance(double dt) {
    if (_done) return dt;
    double remaining = dt > 0 ? dt : 0;
    // Zero repeats finish without starting the inner action.
    if (!_forever && _times == 0) {
        _done = true;
        return remaining;
    }
    for (;;) {
        if (!_innerRunning) {
            // Starting again rereads the start values, so a repeated MoveBy continues from where
            // the last cycle ended.
            _inner->startWithTarget(_target);
            _innerRunning = true;
        }
        const double before = remaining;
        remaining = advanceAction(_inner, remaining);
        _elapsed += before - remaining;
        // The inner action may have stopped this repeat, and another cycle would then run without
        // a target.
        if (!_target) return 0;
        if (!_inner->isDone()) return 0;
        _inner->stop();
        _innerRunning = false;
        ++_completed;
        if (!_forever && _completed >= _times) {
            _done = true;
            return remaining;
        }
        // A cycle that took no time runs once per advance, or a zero-length cycle would spin.
        if (remaining >= before) return 0;
    }
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new (std::nothrow) Repeat();
    if (!r) return nullptr;
    if (!r->initWithAction(action, times, false)) {
        // After a failed init no inner action is held, so the destructor has nothing to release.
        delete r;
        return nullptr;
    }
    return autoreleased(r);
}

Repeat* Repeat::clone() const { return create(_inner->clone(), static_cast<unsigned>(_times)); }

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* r = new (std::nothrow) RepeatForever();
    if (!r) return nullptr;
    // The count of 0 is not read while the forever flag is set.
    if (!r->initWithAction(action, 0, true)) {
        delete r;
        return nullptr;
    }
    return autoreleased(r);
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

// ---- OrbitCamera

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* a = new (std::nothrow) OrbitCamera();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_radius = radius;
    a->_deltaRadius = deltaRadius;
    a->_angleZ = angleZ;
    a->_deltaAngleZ = deltaAngleZ;
    a->_angleX = angleX;
    a->_deltaAngleX = deltaAngleX;
    return autoreleased(a);
}

OrbitCamera* OrbitCamera::clone() const {
    // Seven floats in the order create() takes them; a swapped pair would still compile.
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

} // namespace engine
