// Every seed of the fuzz corpora, run once through the fuzz targets' own bodies.
#include "../../fuzz/targets/base64_decode.h"
#include "../../fuzz/targets/decrypt.h"
#include "../../fuzz/targets/unzip.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

using testsupport::runFuzzSeeds;

TEST(FuzzSeeds, Decrypt) { runFuzzSeeds("decrypt", fuzz::decryptOne); }
TEST(FuzzSeeds, Base64Decode) { runFuzzSeeds("base64_decode", fuzz::base64DecodeOne); }
TEST(FuzzSeeds, Unzip) { runFuzzSeeds("unzip", fuzz::unzipOne); }

} // namespace
