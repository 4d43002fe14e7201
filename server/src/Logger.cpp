/*
 * Formats a message into a fixed buffer and writes it to stderr with the local time, unless
 * logging is quiet.
 */
#include "Logger.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
std::atomic<bool> quietFlag{false};
std::mutex writeMutex;
} // namespace

void Logger::setQuiet(bool quiet) { quietFlag = quiet; }

void Logger::line(const char* format, ...) {
    if (quietFlag) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &parts);
    // Held only for the write, keeping lines from different threads whole.
    std::lock_guard<std::mutex> lock(writeMutex);
    std::fprintf(stderr, "[game-server %s] %s\n", stamp, text);
}
