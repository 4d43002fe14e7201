/*
 * Writes each line whole to stdout under one shared lock and flushes it, so lines printed from
 * several threads do not mix; formatted text is cut to 2047 characters first.
 */
#include "Output.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace host {

namespace {
std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void printLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printFormat(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    printLine(buffer);
}

} // namespace host
