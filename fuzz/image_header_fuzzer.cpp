// libFuzzer entry: see targets/image_header.h.
#include "targets/image_header.h"

#include <cstdio>
#include <cstdlib>

// Returning 0 lets libFuzzer carry on with the next input; a failed check never gets that far.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::imageHeaderOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
