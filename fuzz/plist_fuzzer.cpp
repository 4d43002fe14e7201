// libFuzzer entry: see targets/plist.h.
#include "targets/plist.h"

#include <cstdio>
#include <cstdlib>

// A null result means the input passed; a message ends the process so libFuzzer saves the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::plistOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
