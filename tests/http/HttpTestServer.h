#pragma once
// Starts tests/fixtures/http_server.py on an ephemeral loopback port and stops it again.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace httptest {

class HttpTestServer {
public:
    HttpTestServer() = default;
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;
    ~HttpTestServer() { stop(); }

    // True once the server has printed its port.
    bool start() {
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
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::string script = std::string(TEST_SOURCE_DIR) + "/fixtures/http_server.py";
        char python[] = "python3";
        char* argv[] = {python, script.data(), nullptr};
        int rc = posix_spawnp(&_pid, "python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        _stdin = toChild[1];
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
        if (out) std::fclose(out);
        char pack[64] = {0}, notZip[64] = {0};
        ok = ok && std::sscanf(line, "PORT=%d PACK_MD5=%63s NOTZIP_MD5=%63s", &_port, pack, notZip) == 3;
        _packMd5 = pack;
        _notZipMd5 = notZip;
        if (!ok) stop();
        return ok;
    }

    void stop() {
        if (_stdin >= 0) {
            close(_stdin); // the server stops when its stdin closes
            _stdin = -1;
        }
        if (_pid > 0) {
            int status = 0;
            for (int i = 0; i < 100 && waitpid(_pid, &status, WNOHANG) == 0; ++i) usleep(20000);
            if (waitpid(_pid, &status, WNOHANG) == 0) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
            }
            _pid = -1;
        }
    }

    int port() const { return _port; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    const std::string& packMd5() const { return _packMd5; }
    const std::string& notZipMd5() const { return _notZipMd5; }

private:
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
    std::string _packMd5;
    std::string _notZipMd5;
};

} // namespace httptest
