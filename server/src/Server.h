#pragma once
// The HTTP side of game-server: binds 127.0.0.1, installs every protocol path under the base
// path, the packs, the pictures and the loopback control endpoints under /_test/, and runs
// each request's state change atomically.
#include "Database.h"
#include "Dispatcher.h"
#include "FailureModes.h"
#include "Fixtures.h"
#include "Game.h"
#include "Options.h"
#include "RequestLog.h"
#include "Route.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class Server {
public:
    explicit Server(const Options& options);
    ~Server();

    // Binds, loads the fixtures, builds the packs, prints "listening on <port>" and serves
    // until stop(). Returns the process exit code.
    int run();
    // Safe from another thread, before or during run().
    void stop();

    // The path part of the build's server address, e.g. "/zuzazadiduzedi".
    static std::string basePath();

private:
    bool prepare(int port);
    // A POST route whose handler gets the body whole. Every POST reads its body this way, so the
    // one payload limit (1 MiB) applies to every route, form bodies included.
    using BodyHandler = std::function<void(const httplib::Request&, const std::string&, httplib::Response&)>;
    void post(const std::string& pattern, BodyHandler handler);
    void installRoutes();
    void installControl();
    void serveRoute(const Route& route, const std::string& body, httplib::Response& response);
    void serveFile(const std::string& logicalPath, const std::string& bytes, const char* type,
                   httplib::Response& response);
    // Runs one handler inside the state lock and a transaction (see Dispatcher::execute).
    Reply execute(const Route& route, const Call& call);
    void deliver(const Reply& reply, const FailureModes::Failure* failure, httplib::Response& response);

    Options _options;
    std::unique_ptr<httplib::Server> _http;
    Database _db;
    Fixtures _fixtures;
    std::unique_ptr<Game> _game;
    FailureModes _failures;
    RequestLog _requests;
    std::unique_ptr<Dispatcher> _dispatcher;
    std::mutex _stateMutex;
    // What the test controls changed, as it was before, for /_test/reset: the players' records
    // (by id) and the fixtures' config_packet (its JSON text; empty while untouched).
    std::map<int, gameserver::Player> _playerSnapshots;
    std::string _savedConfigPacket;
    std::atomic<bool> _stopRequested{false};
    std::string _picturesDir;
    int _listenSocket = -1;
};
