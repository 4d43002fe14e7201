#pragma once
// Every protocol path with its handler, and one request from its body to its answer: the
// envelope (or the plain form) read and its text checked, then the handler run inside one
// transaction that is committed only when the handler succeeded and every write went through.
// Not thread-safe: the caller holds the state lock around execute() and answer().
#include "Call.h"
#include "Route.h"

#include <string>

class Game;

class Dispatcher {
public:
    explicit Dispatcher(Game& game);

    const RouteTable& routes() const { return _routes; }
    // The route of a path under the base ("/play/playResult"), or null.
    const Route* route(const std::string& path) const;

    // Reads the body sent to the route into call (and the envelope's form field into field).
    // False when the request goes no further, with its answer in refusal: HTTP 400 for a
    // malformed envelope, a status 1 refusal for a text that is not UTF-8 (call then holds the
    // fields as they came, for the request log).
    static bool read(const Route& route, const std::string& body, Call& call, std::string& field, Reply& refusal);
    Reply execute(const Route& route, const Call& call);
    // read(), then execute().
    Reply answer(const Route& route, const std::string& body);

private:
    Game& _game;
    RouteTable _routes;
};
