#include "GameServerFixture.h"

#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef GAME_SERVER_PATH
#define GAME_SERVER_PATH "game-server"
#endif

namespace testsupport {

namespace {

const char* const kBasePath = "/zuzazadiduzedi";

// Reads "listening on <port>" from the pipe within the time limit; 0 when it never came.
int readPort(int fd, int timeoutMs) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (poll(&p, 1, left > 0 ? left : 0) <= 0) continue;
        char chunk[128];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return 0;
        text.append(chunk, static_cast<std::size_t>(n));
        std::size_t at = text.find("listening on ");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return std::atoi(text.c_str() + at + 13);
    }
    return 0;
}

} // namespace

GameServerFixture::~GameServerFixture() { stop(); }

bool GameServerFixture::start(unsigned long long seed, const std::vector<std::string>& extraArgs) {
    if (_pid > 0) return true;
    _dbPath = _dir.path() + "game.db";
    std::vector<std::string> args = {GAME_SERVER_PATH, "--port", "0", "--db", _dbPath, "--seed", std::to_string(seed)};
    if (!std::getenv("GAME_SERVER_VERBOSE")) args.push_back("--quiet");
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Everything the child needs is built before the fork: it only calls exec after it.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    _pid = pid;
    _port = readPort(out[0], 10000);
    close(out[0]);
    if (_port <= 0) {
        stop();
        return false;
    }
    return true;
}

bool GameServerFixture::stop() {
    if (_pid <= 0) return true;
    kill(_pid, SIGTERM);
    bool clean = false;
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid) {
            clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            _pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    _port = 0;
    return clean;
}

std::string GameServerFixture::baseURL() const { return rootURL(kBasePath); }

std::string GameServerFixture::rootURL(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

GameServerFixture::HttpResult GameServerFixture::post(const std::string& path, const std::string& body,
                                                      bool underBase) const {
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(10, 0);
    HttpResult result;
    auto answer = client.Post((underBase ? kBasePath + path : path).c_str(), body, "application/x-www-form-urlencoded");
    if (answer) {
        result.status = answer->status;
        result.body = answer->body;
    }
    return result;
}

GameServerFixture::HttpResult GameServerFixture::get(const std::string& path, bool underBase) const {
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(10, 0);
    HttpResult result;
    auto answer = client.Get((underBase ? kBasePath + path : path).c_str());
    if (answer) {
        result.status = answer->status;
        result.body = answer->body;
    }
    return result;
}

bool GameServerFixture::arm(const std::string& path, const std::string& mode, int count, const std::string& extra) const {
    std::string body = "path=" + path + "&mode=" + mode + "&count=" + std::to_string(count);
    if (!extra.empty()) body += "&" + extra;
    return post("/_test/fail", body).status == 200;
}

bool GameServerFixture::resetControls() const { return post("/_test/reset", "").status == 200; }

bool GameServerFixture::advanceClock(long long seconds) const {
    return post("/_test/clock", "advance=" + std::to_string(seconds)).status == 200;
}

} // namespace testsupport
