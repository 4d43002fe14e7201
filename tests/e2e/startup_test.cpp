// End to end: the host's default script (a newcomer's first minutes) played by game-host in fast
// mode against its own local game-server and the stand-in activity in a real JVM. The run must
// reach the end of its script; the lines it prints tell what the player went through.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

struct HostRun {
    int status = -1;
    std::vector<std::string> lines;
};

HostRun runHost(const std::string& arguments) {
    HostRun run;
    std::string command = std::string(GAME_HOST_PATH) + " --fast --timeout 120 " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string dump(const HostRun& run) {
    std::string out;
    for (const auto& l : run.lines) out += "  " + l + "\n";
    return out;
}

// The index of the first line from `from` on that starts with the prefix, or -1.
int find(const HostRun& run, const std::string& prefix, int from = 0) {
    for (int i = from; i < static_cast<int>(run.lines.size()); ++i)
        if (run.lines[static_cast<std::size_t>(i)].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

TEST(StartupPlay, NewcomerReachesTheMainScreenAndComesBackFromTheBackground) {
    HostRun run = runHost("");
    ASSERT_EQ(run.status, 0) << dump(run);
    ASSERT_NE(find(run, "end of script"), -1) << dump(run);

    // What the player went through, in this order (answers print from the relay's own thread, so
    // only the order of each request before its answer and of the screens is fixed).
    const std::vector<std::string> story = {
        "launch",
        "scene LoadingScene",
        "request CHECK_SERVER",
        "answer CHECK_SERVER status 0",
        "request LOGIN_USER",
        "answer LOGIN_USER status 0 coins 100000",
        "request CHECK_REWARD",
        "alert \"Welcome back\"",
        "alert answered with the first button",
        "request GET_REWARD",
        "scene MainScene",
        "background for 30.0 s",
        "foreground: timed bonus in ",
        "end of script",
    };
    int at = 0;
    for (const std::string& expected : story) {
        int found = find(run, expected, at);
        ASSERT_NE(found, -1) << "missing, or out of order: " << expected << "\n" << dump(run);
        at = found + 1;
    }
    EXPECT_NE(find(run, "answer GET_REWARD status 0 coins 105000"), -1) << dump(run);
    // A newcomer has no Facebook session: the guest login sent an empty token, so no re-link ran.
    EXPECT_EQ(find(run, "facebook logout"), -1) << dump(run);

    // The countdown the login brought (3600 s for a newcomer) went down by the 30 s away.
    int line = find(run, "foreground: timed bonus in ");
    int remaining = std::atoi(run.lines[static_cast<std::size_t>(line)].c_str() + 27);
    EXPECT_LE(remaining, 3570);
    EXPECT_GT(remaining, 3500);
}

TEST(StartupPlay, AScriptThatCannotReachItsEndFails) {
    testsupport::TempDir dir;
    std::string script = dir.path() + "stuck.txt";
    std::ofstream(script) << "wait scene LoadingScene\nwait scene NoSuchScreen 2\nstop\n";
    HostRun run = runHost("--script " + script);
    EXPECT_NE(run.status, 0) << dump(run);
    EXPECT_NE(find(run, "script failed at line 2"), -1) << dump(run);
    EXPECT_EQ(find(run, "end of script"), -1) << dump(run);
}

TEST(StartupPlay, ABadScriptIsRefusedBeforeAnythingStarts) {
    testsupport::TempDir dir;
    std::string script = dir.path() + "bad.txt";
    std::ofstream(script) << "wait scene LoadingScene\njump around\n";
    HostRun run = runHost("--script " + script);
    EXPECT_EQ(run.status, 2) << dump(run);
    EXPECT_EQ(find(run, "launch"), -1) << dump(run);
}

} // namespace
