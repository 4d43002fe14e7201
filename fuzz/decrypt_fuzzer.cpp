// libFuzzer entry: see targets/decrypt.h.
#include "targets/decrypt.h"

#include <cstdio>
#include <cstdlib>

// The message goes to stderr before the abort, so the crash log names the broken check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::decryptOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
