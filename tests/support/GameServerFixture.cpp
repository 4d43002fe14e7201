/*
 * Runs a local game-server process for a test and talks to it over HTTP on 127.0.0.1. The URLs and
 * requests take their port from the process, so start has to come first. The control helpers build
 * a form body, send it through post and report whether the status was 200.
 */
#include "GameServerFixture.h"

#include <cctype>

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
    // A second start keeps the running server and ignores the new seed and arguments.
    if (_process.running()) return true;
    _dbPath = _dir.path() + "game.db";
    std::vector<std::string> args;
    // Setting the variable to any value, even an empty one, leaves out --quiet.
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
    // Without an answer, such as on a refused connection or after 10 seconds without data, the
    // result stays as constructed.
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
    // extra is appended as it stands, so it must already be form fields, such as "a=1&b=2".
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

bool GameServerFixture::setConfigPacket(const std::string& json) const {
    std::string encoded;
    const char* hex = "0123456789ABCDEF";
    // Bytes are taken as unsigned, because isalnum and the shift below need values from 0 to 255.
    for (unsigned char c : json) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // The high half of the byte comes first: '{' is 0x7B, so 7 and 11 pick '7' and 'B',
            // giving "%7B".
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return post("/_test/config_packet", "packet=" + encoded).status == 200;
}

// fields holds one or more ready-made name=value pairs joined by '&'.
bool GameServerFixture::setPlayer(int userId, const std::string& fields) const {
    return post("/_test/player", "user=" + std::to_string(userId) + "&" + fields).status == 200;
}

} // namespace testsupport
