#include "WqJavaCalls.h"

namespace {
// Plain pointers, zero before any code runs: a wrapper called before the bridge installed its
// table (or in a program without the bridge) finds null calls, never an unconstructed object.
WqJavaCalls g_calls;
} // namespace

void WqJavaCalls::install(const WqJavaCalls& calls) { g_calls = calls; }

const WqJavaCalls& WqJavaCalls::installed() { return g_calls; }
