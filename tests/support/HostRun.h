#pragma once
// Runs game-host in fast mode as a child process and keeps the lines it prints.
#include <string>
#include <vector>

namespace testsupport {

struct HostRun {
    int status = -1;
    std::vector<std::string> lines;

    // Runs "<host> --fast --timeout 120 <arguments>", its error output dropped.
    static HostRun run(const std::string& host, const std::string& arguments);
    // "<host> <arguments>" as given, its error output kept after its output.
    static HostRun runWithErrors(const std::string& host, const std::string& arguments);
    // Every line, indented, for a failure message.
    std::string dump() const;
    // The index of the first line from `from` on that starts with the prefix, or -1.
    int find(const std::string& prefix, int from = 0) const;
    // The first of `story` missing or out of order ("" when all are there in order).
    std::string missingFromStory(const std::vector<std::string>& story) const;
};

} // namespace testsupport
