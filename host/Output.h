#pragma once
// The host's one line per event on stdout, from any thread. Lines are also kept for the run's
// summary and for tests that drive the host in-process.
#include <string>

namespace host {

void printLine(const std::string& line);
// printf-style form of printLine.
void printFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace host
