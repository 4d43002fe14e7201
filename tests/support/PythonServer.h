#pragma once
#include <string>
#include <sys/types.h>

namespace testsupport {

// Runs a Python loopback server script for a test. The script listens on an ephemeral port of
// 127.0.0.1, prints one line that starts with "PORT=<port>" (anything the test needs may
// follow) and stops when its stdin closes. The destructor stops a running server.
class PythonServer {
public:
    PythonServer() = default;
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    // Starts "python3 <script>" and reads its first line; false (and nothing left running) when
    // the script could not start or its line has no port.
    bool start(const std::string& script);
    // Closes the server's stdin and waits for it (SIGKILL after about two seconds).
    void stop();

    int port() const { return _port; }
    // The whole first line, for what follows the port.
    const std::string& firstLine() const { return _firstLine; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

private:
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
    std::string _firstLine;
};

} // namespace testsupport
