// game-server's command line as a user meets it: the usage on request, refusals with a status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// A status of -1 means that the program could not be started or did not exit by itself, for
// example because a signal ended it.
struct ProgramRun {
    int status = -1;
    std::string out; // stdout and stderr
};

// The shell splits args into words. Error output joins the normal output, and the empty input
// keeps the program from waiting for a terminal.
ProgramRun run(const std::string& args) {
    ProgramRun result;
    std::string command = std::string(GAME_SERVER_PATH) + " " + args + " 2>&1 </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    // The pipe is read to its end before pclose, which waits for the program: a program blocked on
    // a full pipe would never finish.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

struct CommandCase {
    const char* name;
    std::string args;
    int status;
    std::string says;
};

class ServerCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ServerCommandLine, ExitsWithItsStatusAndSaysWhy) {
    ProgramRun r = run(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.out;
    EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
    // Neither a help nor a refusal starts serving.
    EXPECT_EQ(r.out.find("listening on"), std::string::npos) << r.out;
}

// A help request exits with 0 even after other options, a refusal with 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCommandLine,
    ::testing::Values(CommandCase{"Help", "--help", 0, "usage: game-server"},
                      CommandCase{"HelpDescribesTheOptions", "--help", 0, "--fail P:M[:N]"},
                      CommandCase{"HelpAmongOtherOptions", "--port 0 --help", 0, "usage: game-server"},
                      CommandCase{"UnknownOption", "--nothing", 2, "unknown option --nothing"},
                      CommandCase{"MissingValue", "--port", 2, "--port needs a value"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
