/*
 * Starts a Python script with pipes on its stdin and stdout, learns its port from the first
 * printed line and ends it by closing its stdin. The destructor and the failure paths after the
 * spawn share stop(), which can be called repeatedly.
 */
#include "PythonServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace testsupport {

PythonServer::~PythonServer() { stop(); }

bool PythonServer::start(const std::string& script) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return false;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // If the child kept this write end, its own stdin would never reach end of file.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string path = script;
    char python[] = "python3";
    char* argv[] = {python, &path[0], nullptr};
    int rc = posix_spawnp(&_pid, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    // With this copy closed, a script that dies silently ends the read below instead of blocking
    // it.
    close(fromChild[1]);
    _stdin = toChild[1];
    // Keeps programs started later from inheriting the pipe and holding it open past stop().
    fcntl(_stdin, F_SETFD, FD_CLOEXEC);
    if (rc != 0) {
        _pid = -1;
        close(fromChild[0]);
        stop();
        return false;
    }
    FILE* out = fdopen(fromChild[0], "r");
    char line[512] = {0};
    bool ok = out && std::fgets(line, sizeof line, out) != nullptr;
    if (out)
        std::fclose(out);
    else
        close(fromChild[0]);
    ok = ok && std::sscanf(line, "PORT=%d", &_port) == 1;
    _firstLine = line;
    if (!ok) stop();
    return ok;
}

void PythonServer::stop() {
    if (_stdin >= 0) {
        close(_stdin);  // the server stops when its stdin closes
        _stdin = -1;
    }
    if (_pid > 0) {
        int status = 0;
        // Waits at most 100 times 20 ms. Once the child is reaped, the next waitpid returns -1,
        // not 0, so no kill follows.
        for (int i = 0; i < 100 && waitpid(_pid, &status, WNOHANG) == 0; ++i) usleep(20000);
        if (waitpid(_pid, &status, WNOHANG) == 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
        }
        _pid = -1;
    }
}

std::string PythonServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

} // namespace testsupport
