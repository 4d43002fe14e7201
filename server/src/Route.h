#pragma once
// A server path, its form field ("" for plain posts and type 19) and its handler. Each
// handler family adds its routes to the table the server installs.
#include "Call.h"

#include <functional>
#include <string>
#include <vector>

class Game;

struct Route {
    using Handler = std::function<Reply(Game&, const Call&)>;
    std::string path;
    std::string field;
    bool enciphered = true;
    Handler handler;
};

using RouteTable = std::vector<Route>;
