#pragma once
// A loopback HTTP relay between the game and its server that prints one line per request the game
// sends and per answer it gets back (type, status and the player's balances). Parameter texts and
// bodies are never printed: they carry the access token and the enciphered parameters.
//
// Every relayed request has an overall deadline (not only a per-read time-out, which an answer
// trickling a byte at a time renews for ever): past it the game gets a 502. stop() ends relays on
// their next byte and waits for them at most a bounded time, so the host always gets to exit.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace host {

class ObservingProxy {
public:
    ObservingProxy();
    ~ObservingProxy();
    // Relays to the server at the base address ("http://host:port/path"); false when the address
    // cannot be read or no loopback port is free.
    bool start(const std::string& targetBase);
    // Stops relaying; waits for the relays in flight at most `bound` seconds, then leaves them to
    // the end of the process (the server object is then kept alive for them).
    void stop(double bound = 5);
    // The longest a relayed request may take, from its start to the last byte of its answer
    // (default 200 s, above the game's longest transfer time-out). Before start().
    void setDeadline(double seconds) { _deadline = seconds; }
    // The base address the game should use: this relay, with the target's path.
    std::string baseURL() const;

    // Names of the requests relayed so far ("LOGIN_USER", "PAYLOG", ...), in order.
    std::vector<std::string> requestsSeen() const;
    // The bodies of the answers (status 200) to requests of that name, from the `from`-th on, in
    // order. Kept in memory only, never printed.
    std::vector<std::string> answersTo(const std::string& name, std::size_t from = 0) const;
    // The name the host prints for a request path.
    static std::string nameOfPath(const std::string& path);
    // "status 0 coins 100 chips 5 keys 3" for an answer body, or "no answer" / "not JSON".
    static std::string describeAnswer(int httpStatus, const std::string& body);

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    std::string _targetHost;
    int _targetPort = 0;
    std::string _basePath;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::string> _seen;
    std::vector<std::pair<std::string, std::string>> _answers;  // name, body
    double _deadline = 200;
    std::atomic<bool> _stopping{false};
};

} // namespace host
