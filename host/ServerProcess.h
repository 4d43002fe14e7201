#pragma once
// The local game server as a child process on a free loopback port.
#include <string>
#include <sys/types.h>

namespace host {

class ServerProcess {
public:
    ~ServerProcess();
    // Starts "<program> --port 0 --db <database> --seed <seed> --quiet" and reads the port it
    // reports. The seed makes the server's spins the same from run to run.
    bool start(const std::string& program, const std::string& database, unsigned long long seed);
    // SIGTERM, then SIGKILL when it has not ended after a few seconds.
    void stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port>/zuzazadiduzedi"
    std::string baseURL() const;

private:
    pid_t _pid = -1;
    int _port = 0;
};

} // namespace host
