// libFuzzer entry: see targets/base64_decode.h.
#include "targets/base64_decode.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer notices a finding only when the process dies, so a returned message is printed and
// then aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::base64DecodeOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
