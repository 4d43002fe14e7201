#include "GameServerFixture.h"

#include <httplib.h>

#include <cstdlib>

#ifndef GAME_SERVER_PATH
#define GAME_SERVER_PATH "game-server"
#endif

namespace testsupport {

namespace {

const char* const kBasePath = "/zuzazadiduzedi";

} // namespace

bool GameServerFixture::start(unsigned long long seed, const std::vector<std::string>& extraArgs) {
    if (_process.running()) return true;
    _dbPath = _dir.path() + "game.db";
    std::vector<std::string> args;
    if (!std::getenv("GAME_SERVER_VERBOSE")) args.push_back("--quiet");
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return _process.start(GAME_SERVER_PATH, _dbPath, seed, args);
}

bool GameServerFixture::stop() { return _process.stop(); }

std::string GameServerFixture::baseURL() const { return rootURL(kBasePath); }

std::string GameServerFixture::rootURL(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_process.port()) + path;
}

GameServerFixture::HttpResult GameServerFixture::post(const std::string& path, const std::string& body,
                                                      bool underBase) const {
    httplib::Client client("127.0.0.1", _process.port());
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
    httplib::Client client("127.0.0.1", _process.port());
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

bool GameServerFixture::forceNextGrid(int theme, const std::string& cells) const {
    return post("/_test/grid", "theme=" + std::to_string(theme) + "&cells=" + cells).status == 200;
}

} // namespace testsupport
