#pragma once
// The sizes a scaling benchmark runs at, from "--FLAG=N[,M…]" on its command line.
// Header only: every bench/*.cpp is a program of its own.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// The sizes of `flag` (for example "--nodes="), removed from the arguments so that the benchmark
// library does not see them; `defaults` when absent. A size outside 1 .. `max`, or not a multiple
// of `step`, ends the program with status 2 and names `program`.
inline std::vector<int> takeSizes(int* argc, char** argv, const char* flag, long max, long step,
                                  std::vector<int> defaults, const char* program) {
    const std::size_t flagLength = std::strlen(flag);
    std::vector<int> sizes;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], flag, flagLength) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        for (const char* p = argv[i] + flagLength; *p;) {
            char* end = nullptr;
            long n = std::strtol(p, &end, 10);
            if (end == p || n <= 0 || n > max || n % step != 0) {
                std::fprintf(stderr, "%s: bad %s value '%s'%s\n", program, flag, argv[i] + flagLength,
                             step > 1 ? (" (multiples of " + std::to_string(step) + ")").c_str() : "");
                std::exit(2);
            }
            sizes.push_back(static_cast<int>(n));
            p = *end == ',' ? end + 1 : end;
        }
    }
    *argc = kept;
    return sizes.empty() ? defaults : sizes;
}

} // namespace bench
