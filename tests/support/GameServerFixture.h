#pragma once
#include "ServerProcess.h"
#include "TempDir.h"

#include <string>
#include <vector>

namespace testsupport {

// Runs the real game-server program on a free loopback port with its own database file in a
// temporary folder. Stopping (SIGTERM, then a wait) keeps the database, so a test can restart
// the server on the same progress. The destructor stops a running server.
class GameServerFixture {
public:
    GameServerFixture() = default;
    GameServerFixture(const GameServerFixture&) = delete;
    GameServerFixture& operator=(const GameServerFixture&) = delete;

    // Starts with "--port 0 --db <temp>/game.db --seed <seed>" plus extra arguments; false when
    // the program did not report its port within a few seconds.
    bool start(unsigned long long seed = 1, const std::vector<std::string>& extraArgs = {});
    // SIGTERM and wait (SIGKILL after a few seconds); true when it exited by itself.
    bool stop();
    bool running() const { return _process.running(); }

    int port() const { return _process.port(); }
    // "http://127.0.0.1:<port>/zuzazadiduzedi", the client's base address for this server.
    std::string baseURL() const;
    // "http://127.0.0.1:<port>" + path, for the loopback control endpoints ("/_test/...").
    std::string rootURL(const std::string& path) const;
    const std::string& databasePath() const { return _dbPath; }

    struct HttpResult {
        int status = -1; // -1 when no answer came
        std::string body;
    };
    // Plain HTTP to the server: path is relative to the root ("/_test/fail") or to the base
    // ("/packs/theme1.zip") when under base is true.
    HttpResult post(const std::string& path, const std::string& body, bool underBase = false) const;
    HttpResult get(const std::string& path, bool underBase = false) const;
    // Arms a failure of the control endpoint: mode as the server names it, for count requests.
    bool arm(const std::string& path, const std::string& mode, int count = 1, const std::string& extra = "") const;
    bool resetControls() const;
    // Moves the server's clock forward.
    bool advanceClock(long long seconds) const;
    // The config_packet later logins send (JSON text); /_test/reset restores the fixture's.
    bool setConfigPacket(const std::string& json) const;
    // A player's standing, in the control's form fields ("level=5&chips=100&items=1,0,..."); the
    // record before the first change comes back at /_test/reset.
    bool setPlayer(int userId, const std::string& fields) const;
    // The next spin on the theme lands on this grid: columns top to bottom ("9,9,9;9,9,9;...").
    bool forceNextGrid(int theme, const std::string& cells) const;

private:
    TempDir _dir;
    std::string _dbPath;
    host::ServerProcess _process;
};

} // namespace testsupport
