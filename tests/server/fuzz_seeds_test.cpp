// Every seed of the request-handling fuzz corpus, run once through the fuzz target's own body.
#include "../../fuzz/targets/server.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzSeeds, Server) { testsupport::runFuzzSeeds("server", fuzz::serverOne); }

} // namespace
