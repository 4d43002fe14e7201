#pragma once
// Runs a fuzz target's body once over every seed of its corpus (fuzz/corpus/<target>), so the
// seeds are checked by the normal test run and not only by a fuzzing session.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

// A fuzz body: what went wrong with these bytes, or nullptr.
using FuzzBody = std::function<const char*(const uint8_t*, std::size_t)>;

// Fails the current test for each seed the body reports a problem with (naming the seed's path
// and the problem), and when the corpus holds no seed at all.
void runFuzzSeeds(const std::string& target, const FuzzBody& body);

} // namespace testsupport
