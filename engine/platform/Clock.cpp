/*
 * Reads time from the steady and system clocks or, in fake mode, from two stored microsecond
 * counters. The getters all end in monotonicUs or wallMicros, where the mode is chosen. The
 * setters write the counters in either mode, but entering fake mode overwrites them, so call
 * useFakeClock(true) before setting a time.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Fake values in microseconds, so that small steps (1/60 s) add up without rounding loss.
std::atomic<bool> g_fake{false};
std::atomic<bool> g_advanceWithSteps{false};
std::atomic<int64_t> g_fakeMonotonicUs{0};
std::atomic<int64_t> g_fakeWallUs{0};

int64_t realMonotonicUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t realWallUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t monotonicUs() { return g_fake.load() ? g_fakeMonotonicUs.load() : realMonotonicUs(); }

} // namespace

int64_t Clock::monotonicMs() { return monotonicUs() / 1000; }
int64_t Clock::monotonicMicros() { return monotonicUs(); }
double Clock::monotonicSeconds() { return static_cast<double>(monotonicUs()) / 1e6; }
double Clock::wallSeconds() { return static_cast<double>(wallMicros()) / 1e6; }
int64_t Clock::wallMicros() { return g_fake.load() ? g_fakeWallUs.load() : realWallUs(); }

void Clock::useFakeClock(bool fake) {
    // Asking for fake mode again keeps the counters, so the time already set or stepped isn't
    // lost.
    if (fake && !g_fake.load()) {
        // Freeze at the current real values.
        g_fakeMonotonicUs.store(realMonotonicUs());
        g_fakeWallUs.store(realWallUs());
    }
    // Stored last, so a thread that sees fake mode also finds the counters filled.
    g_fake.store(fake);
}

bool Clock::isFake() { return g_fake.load(); }

void Clock::setMonotonicMs(int64_t ms) { g_fakeMonotonicUs.store(ms * 1000); }
void Clock::setWallMicros(int64_t us) { g_fakeWallUs.store(us); }

void Clock::advance(double seconds) {
    // The monotonic clock never runs backwards.
    if (!g_fake.load() || !(seconds > 0) || seconds > 9e12) return;
    // Rounded, not truncated: 1/60 s becomes 16667 us.
    auto us = static_cast<int64_t>(std::llround(seconds * 1e6));
    g_fakeMonotonicUs.fetch_add(us);
    g_fakeWallUs.fetch_add(us);
}

void Clock::setAdvanceWithSteps(bool on) { g_advanceWithSteps.store(on); }
bool Clock::advancesWithSteps() { return g_advanceWithSteps.load(); }

} // namespace engine
