/*
 * Supplies random numbers from one shared state built at first use. A draw takes the oldest
 * scripted value if one is queued and otherwise steps the PCG generator, under the mutex. A
 * separate Mersenne Twister serves shuffling, and seed restarts both generators.
 */
#include "platform/Random.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {

// PCG32 (XSH RR): 64-bit state, 32-bit output; the same sequence on every platform for a seed.
struct Pcg32 {
    uint64_t state = 0;
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;

    void seed(uint64_t s) {
        state = 0;
        next();
        state += s;
        next();
    }
    uint32_t next() {
        uint64_t old = state;
        state = old * kMultiplier + kIncrement;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        // The mask matters when rot is 0: an unmasked shift by 32 would be undefined, whereas here
        // both shifts are 0 and the value passes unchanged.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

struct RandomState {
    std::mutex mutex;
    Pcg32 pcg;
    std::deque<uint32_t> scripted;
    std::mt19937 mt;

    RandomState() {
        // Unseeded runs (the host) differ from launch to launch; tests seed.
        std::random_device rd;
        uint64_t s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
        pcg.seed(s);
        mt.seed(static_cast<uint32_t>(s ^ (s >> 32)));
    }
};

RandomState& state() {
    static RandomState s;
    return s;
}

} // namespace

uint32_t Random::arc4random() {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Scripted values do not advance the generator, so the seeded sequence starts where it left
    // off once they run out.
    if (!s.scripted.empty()) {
        uint32_t v = s.scripted.front();
        s.scripted.pop_front();
        return v;
    }
    return s.pcg.next();
}

void Random::seed(uint64_t seedValue) {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pcg.seed(seedValue);
    // Drops queued values, so seed first and script afterwards.
    s.scripted.clear();
    s.mt.seed(static_cast<uint32_t>(seedValue ^ (seedValue >> 32)));
}

void Random::script(std::initializer_list<uint32_t> values) { script(std::vector<uint32_t>(values)); }

void Random::script(const std::vector<uint32_t>& values) {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.scripted.insert(s.scripted.end(), values.begin(), values.end());
}

std::mt19937& Random::generator() { return state().mt; }

} // namespace engine
