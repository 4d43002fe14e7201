#pragma once
// The local game server as a child process on a free loopback port. The host runs it for a play
// session and the test harness for every test against the real program.
#include <string>
#include <sys/types.h>
#include <vector>

namespace host {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts "<program> --port 0 --db <database> --seed <seed>" followed by the extra arguments
    // and reads the port it reports. The seed makes the server's spins the same from run to run.
    // False when no port came within a few seconds; the child is then stopped.
    bool start(const std::string& program, const std::string& database, unsigned long long seed,
               const std::vector<std::string>& extraArgs = {});
    // SIGTERM, then SIGKILL when it has not ended after a few seconds. True when it exited by
    // itself with status 0, or was not running.
    bool stop();
    bool running() const { return _pid > 0; }
    int port() const { return _port; }
    // "http://127.0.0.1:<port>/zuzazadiduzedi"
    std::string baseURL() const;

private:
    pid_t _pid = -1;
    int _port = 0;
};

} // namespace host
