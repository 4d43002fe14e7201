// libFuzzer entry: see targets/server.h.
#include "targets/server.h"

#include <cstdio>
#include <cstdlib>

// Aborting on a message makes a wrong answer count as a crash, which libFuzzer records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::serverOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
