// libFuzzer entry: see targets/sprite_sheet.h.
#include "targets/sprite_sheet.h"

#include <cstdio>
#include <cstdlib>

// The body only returns its verdict; printing and aborting here make a failed check visible to
// libFuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = fuzz::spriteSheetOne(data, size)) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
    return 0;
}
