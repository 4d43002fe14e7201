/*
 * Runs a server program as a child process: start forks and execs it with its standard output on a
 * pipe, and readPort waits there for the port it reports. The child's id and port are kept
 * together, and stop resets both, so baseURL names a usable address only between a successful
 * start and the next stop. The start overwrites the stored id, so a running child has to be
 * stopped before another is started.
 */
#include "ServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

// Reads "listening on <port>" from the child's output within the time limit; 0 when it never came.
int readPort(int fd, int timeoutMs) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 100 ms brings the loop back to its deadline check even when the
        // child stays silent.
        if (poll(&p, 1, 100) <= 0) continue;
        char chunk[256];
        ssize_t n = read(fd, chunk, sizeof chunk);
        // End of output means the child has gone or closed its side, for instance after a failed
        // exec, so waiting longer is pointless.
        if (n <= 0) return 0;
        text.append(chunk, static_cast<std::size_t>(n));
        // The whole text so far is searched, since one read may end in the middle of the line. The
        // newline is required too: without it "listening on 80" could be taken for the port when
        // "80" was still to follow. The 13 skips the length of "listening on ".
        std::size_t at = text.find("listening on ");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return std::atoi(text.c_str() + at + 13);
    }
    return 0;
}

} // namespace

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start(const std::string& program, const std::string& database, unsigned long long seed,
                          const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {program, "--port", "0", "--db", database, "--seed", std::to_string(seed)};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Everything the child needs is built before the fork: it only calls exec after it.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return false;
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        // The server ends with the program that started it, even when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no signal would ever come; a
        // changed parent id shows it.
        if (getppid() != parent) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent gives up its copy of the write end, or readPort would never see the end of output
    // when the child dies.
    close(out[1]);
    _pid = pid;
    _port = readPort(out[0], 15000);
    close(out[0]);
    if (_port <= 0) {
        stop();
        return false;
    }
    return true;
}

bool ServerProcess::stop() {
    if (_pid <= 0) return true;
    kill(_pid, SIGTERM);
    bool clean = false;
    // 500 rounds of 10 ms give the child about five seconds to end by itself; after that it is
    // killed and the result stays false.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            _pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        // SIGKILL cannot be ignored, so this blocking wait ends, and it keeps the child from
        // staying behind as a zombie.
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    _port = 0;
    return clean;
}

std::string ServerProcess::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/zuzazadiduzedi";
}

} // namespace host
