#pragma once
#include "actions/Action.h"
#include "base/Types.h"
#include "base/Vector.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// An action that runs over its duration.
//
// Writing a new timed action: derive, call initWithDuration(d) in the factory, read start values
// in startWithTarget (call the base first) and apply progress in update(t). That is all: the base
// keeps the clock.
// - startWithTarget(target): called at the action's first advance (for a sub-action, when its
//   sequence reaches it); restarts the clock. Repeats call it again for every cycle.
// - update(t): progress in [0, 1]; eases may pass values outside it. t = 1 exactly at the end.
// - step(dt) / advance(dt): move the clock; the first advance gets the step's full dt. A duration
//   of 0 finishes at the first advance with update(1).
// - isDone(): true once the end was applied.
// - stop(): called when the action ends or is stopped (call the base last). It is not called
//   when the node is being destroyed, so it may touch the target.
// - getElapsed(): seconds since start, in double; use it rather than t when a long action needs
//   precision (t is a float).
// - clone(): an autoreleased copy with the same parameters, not running.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    ActionInterval* clone() const override = 0;
    ActionInterval* asInterval() override { return this; }

    // Advances by dt seconds. Returns the time left over when this advance reached the end
    // (dt minus what was needed), otherwise 0. Composites override it to hand time on.
    virtual double advance(double dt);
    double getElapsed() const { return _elapsed; }

    // Steps any finite action (interval or instant) by dt; returns the time it left over.
    static double advanceAction(FiniteTimeAction* action, double dt);

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);
    // For composites driven through update(t) (under an ease): moves forward to t × duration.
    void advanceToProgress(float t);

    double _elapsed = 0;
    bool _done = false;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _delta;
};

// Control points and end point of a cubic curve, all absolute.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const BezierConfig& getConfig() const { return _config; }

protected:
    BezierConfig _config;
    Vec2 _start;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Relative turn, degrees clockwise.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _start = 0, _delta = 0;
};

// Turns to an angle the shortest way: the start is brought into (-360, 360) and the difference
// into [-180, 180]. The final value is exactly the requested angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _to = 0, _start = 0, _diff = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _from = 255, _to = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _from, _to;
};

// Channel deltas added to the start colour (clamped to 0-255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _from;
    int16_t _dr = 0, _dg = 0, _db = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
};

// Runs its actions one after another; time left over when one finishes goes to the next in the
// same advance, and instant actions always run, in order, exactly once. Duration = the sum.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) or Sequence::create(a, b, c, nullptr); null entries are skipped.
    template <class... A,
              class = std::enable_if_t<(sizeof...(A) > 0) && (std::is_convertible<A, FiniteTimeAction*>::value && ...)>>
    static Sequence* create(A... actions) {
        return createWithList(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return createWithList(actions); }
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    double advance(double dt) override;
    std::size_t getActionCount() const { return _actions.size(); }

protected:
    Vector<FiniteTimeAction*> _actions;
    std::size_t _index = 0;
    bool _childRunning = false;
};

// Runs its actions together; duration = the longest.
class Spawn : public ActionInterval {
public:
    template <class... A,
              class = std::enable_if_t<(sizeof...(A) > 0) && (std::is_convertible<A, FiniteTimeAction*>::value && ...)>>
    static Spawn* create(A... actions) {
        return createWithList(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return createWithList(actions); }
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    double advance(double dt) override;

protected:
    Vector<FiniteTimeAction*> _actions;
};

// Shared stepping of Repeat and RepeatForever: cycles are run lazily, one inner action restarted
// for every cycle (nothing is expanded or allocated per cycle). One advance can cross several
// cycles; a cycle that takes no time runs at most once per advance.
class RepeatCycles : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    double advance(double dt) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }
    uint64_t getCompletedCycles() const { return _completed; }
    ~RepeatCycles() override;

protected:
    RepeatCycles() = default;
    bool initWithAction(FiniteTimeAction* inner, uint64_t times, bool forever);

    FiniteTimeAction* _inner = nullptr;
    uint64_t _times = 0;
    uint64_t _completed = 0;
    bool _forever = false;
    bool _innerRunning = false;
};

class Repeat : public RepeatCycles {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    unsigned getTimes() const { return static_cast<unsigned>(_times); }
};

// Never done; its duration reads as 0.
class RepeatForever : public RepeatCycles {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
};

// A timed action that changes nothing; it keeps its parameters for inspection.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    OrbitCamera* clone() const override;

    float getRadius() const { return _radius; }
    float getDeltaRadius() const { return _deltaRadius; }
    float getAngleZ() const { return _angleZ; }
    float getDeltaAngleZ() const { return _deltaAngleZ; }
    float getAngleX() const { return _angleX; }
    float getDeltaAngleX() const { return _deltaAngleX; }

protected:
    float _radius = 0, _deltaRadius = 0, _angleZ = 0, _deltaAngleZ = 0, _angleX = 0, _deltaAngleX = 0;
};

} // namespace engine
