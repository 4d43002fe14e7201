/*
 * Builds a shell command, runs it to its end and keeps the printed lines and exit status for the
 * tests to search. Both public runners hand their command to runCommand, which fills a HostRun;
 * the lookups then work on its lines alone.
 */
#include "HostRun.h"

#include <cstdio>
#include <sys/wait.h>

namespace testsupport {

namespace {
HostRun runCommand(const std::string& command);
} // namespace

HostRun HostRun::run(const std::string& host, const std::string& arguments) {
    return runCommand(host + " --fast --timeout 120 " + arguments + " 2>/dev/null");
}

HostRun HostRun::runWithErrors(const std::string& host, const std::string& arguments) {
    return runCommand(host + " " + arguments + " 2>&1");
}

namespace {
HostRun runCommand(const std::string& command) {
    HostRun out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::string line;
    // A line longer than the buffer arrives in pieces and is joined here: 5000 characters come as
    // 4095, then 905 with the newline.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            out.lines.push_back(line);
            line.clear();
        }
    }
    int status = pclose(pipe);
    // A failed popen also leaves -1, so -1 means there was no normal exit.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}
} // namespace

std::string HostRun::dump() const {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

int HostRun::find(const std::string& prefix, int from) const {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

std::string HostRun::missingFromStory(const std::vector<std::string>& story) const {
    int at = 0;
    for (const std::string& expected : story) {
        int found = find(expected, at);
        if (found == -1) return expected;
        // Searching resumes after the match, so an entry listed twice needs two lines.
        at = found + 1;
    }
    return "";
}

} // namespace testsupport
