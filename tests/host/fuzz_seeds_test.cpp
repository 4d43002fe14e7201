// Every seed of the script parser's fuzz corpus, run once through the fuzz target's own body.
#include "../../fuzz/targets/script.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzSeeds, Script) { testsupport::runFuzzSeeds("script", fuzz::scriptOne); }

} // namespace
