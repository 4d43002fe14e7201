// Every seed of the parser's fuzz corpus, run once through the fuzz target's own body.
#include "../../fuzz/targets/parse.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzSeeds, Parse) { testsupport::runFuzzSeeds("parse", fuzz::parseOne); }

} // namespace
