/*
 * Drives the Director frame by frame; the other methods all step through stepBy, which also keeps
 * the frame count.
 */
#include "FrameDriver.h"

#include "base/Director.h"

#include <cmath>
#include <thread>

namespace testsupport {

void FrameDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) stepBy(_dt);
}

void FrameDriver::stepBy(float dt) {
    engine::Director::getInstance()->step(dt);
    ++_frames;
}

void FrameDriver::advance(double seconds) {
    // Covering 0.02 s at 1/60 takes 1.2 frames, so 2 are stepped. The small subtraction keeps
    // rounding noise from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds / _dt - 1e-6));
    step(frames);
}

bool FrameDriver::stepUntil(const std::function<bool()>& condition, int budget) {
    if (condition()) return true;
    for (int i = 0; i < budget; ++i) {
        stepBy(_dt);
        if (condition()) return true;
    }
    return false;
}

bool FrameDriver::stepUntilRealTime(const std::function<bool()>& condition, double seconds,
                                    std::chrono::microseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        // Checked only while the condition fails, so a late success still counts.
        if (std::chrono::steady_clock::now() > deadline) return false;
        stepBy(_dt);
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace testsupport
