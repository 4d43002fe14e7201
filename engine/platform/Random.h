#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace engine {

// The one random source of the game (the arc4random stand-in). Seedable and scriptable by tests.
class Random {
public:
    // An unsigned 32-bit draw; the same sequence on every platform for a seed.
    static uint32_t arc4random();
    static void seed(uint64_t s);
    // These values come first, then seeded draws.
    static void script(std::initializer_list<uint32_t> values);
    static void script(const std::vector<uint32_t>& values);

    // std::shuffle with a generator tests can seed.
    template <class It>
    static void shuffle(It first, It last) {
        std::shuffle(first, last, generator());
    }
    static std::mt19937& generator();
};

} // namespace engine
