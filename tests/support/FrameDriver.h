#pragma once
#include <chrono>
#include <functional>

namespace testsupport {

// Steps the Director with a fixed dt, as the host would at 60 frames a second.
class FrameDriver {
public:
    explicit FrameDriver(float dt = 1.0f / 60.0f) : _dt(dt) {}
    float dt() const { return _dt; }
    void setDt(float dt) { _dt = dt; }

    // n frames of the fixed dt.
    void step(int frames = 1);
    // One frame of an arbitrary dt (0 allowed).
    void stepBy(float dt);
    // Enough fixed steps to cover the time (rounded up).
    void advance(double seconds);
    // Steps until the condition holds, at most `budget` frames; true when it held.
    // The condition is checked before the first step too.
    bool stepUntil(const std::function<bool()>& condition, int budget = 600);
    // Steps frames while real time passes (a pause after each), for answers that come from real
    // threads, until the condition holds or `seconds` of real time are gone; true when it held.
    bool stepUntilRealTime(const std::function<bool()>& condition, double seconds,
                           std::chrono::microseconds pause = std::chrono::milliseconds(1));
    int framesStepped() const { return _frames; }

private:
    float _dt;
    int _frames = 0;
};

} // namespace testsupport
