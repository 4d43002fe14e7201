/*
 * Turns printf-style messages into strings, keeps them in memory and echoes them to stderr unless
 * that is switched off. Both logging calls format first, then append under the one mutex that also
 * guards the hook and the echo flag. Errors are stored with a prefix, but the hook gets the bare
 * text.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::string> g_lines;
std::function<void(const std::string&)> g_errorHook;
bool g_echo = true;
const std::size_t kMaxLines = 20000;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes a va_list, so it works on a copy and leaves args intact for the second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    // The extra byte holds the terminator: "abc" gives n = 3, a 4-byte buffer, then a resize back
    // to 3.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

void emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Drops the oldest half at once: at 20000 lines, 10000 go and the new one makes 10001.
    if (g_lines.size() >= kMaxLines) g_lines.erase(g_lines.begin(), g_lines.begin() + kMaxLines / 2);
    g_lines.push_back(line);
    if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    emit(line);
}

void engineError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit("[error] " + text);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        hook = g_errorHook;
    }
    // Called on a copy with the mutex released, because a hook that logs would otherwise lock it
    // twice.
    if (hook) hook(text);
}

namespace Log {
std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lines;
}
void clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}
bool contains(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& l : g_lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
void setErrorHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_errorHook = std::move(hook);
}
void setEcho(bool echo) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = echo;
}
} // namespace Log

} // namespace engine
