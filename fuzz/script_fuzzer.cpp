// libFuzzer entry: see targets/script.h.
#include "targets/script.h"

#include <cstdio>
#include <cstdlib>

// The checks report by return value, so abort() is what turns a message into a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::scriptOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
