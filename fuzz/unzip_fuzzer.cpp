// libFuzzer entry: see targets/unzip.h.
#include "targets/unzip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::unzipOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        // libFuzzer reports an input only when the process dies, so a returned problem ends in
        // abort.
        std::abort();
    }
    return 0;
}
