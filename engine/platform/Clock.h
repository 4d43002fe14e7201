#pragma once
#include <cstdint>

namespace engine {

// Monotonic and wall clocks. Tests can freeze them, set them and step them.
class Clock {
public:
    static int64_t monotonicMs();
    static int64_t monotonicMicros();
    static double monotonicSeconds();
    static double wallSeconds();
    static int64_t wallMicros();

    // Fake mode: the clocks stop at their current values and move only when stepped or set.
    static void useFakeClock(bool fake);
    static bool isFake();
    static void setMonotonicMs(int64_t ms);
    static void setWallMicros(int64_t us);
    static void advance(double seconds);
    // When on (fake mode), every Director::step advances the clocks by its dt.
    static void setAdvanceWithSteps(bool on);
    static bool advancesWithSteps();
};

} // namespace engine
