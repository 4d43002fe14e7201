#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// printf-style log line, one per call. Lines go to stderr and to the in-memory sink tests read.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Engine error (null child, missing plist, ...): logged at error level and reported to the hook.
void engineError(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace Log {
// Lines logged since the last clear (without trailing newline). Error lines start with "[error] ".
std::vector<std::string> lines();
void clear();
bool contains(const std::string& text);
// Called for every engine error; the test harness turns these into failures.
void setErrorHook(std::function<void(const std::string&)> hook);
// When false, lines are not echoed to stderr (the sink still keeps them).
void setEcho(bool echo);
} // namespace Log

} // namespace engine
