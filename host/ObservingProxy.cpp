/*
 * Relays the game's requests to the real server through a local HTTP server and notes what passes.
 * start() splits the target address, binds a free port and listens on a thread of its own; clients
 * then use baseURL(). Each request is named by its path, forwarded under a deadline, and its
 * answer printed and handed back. The relays run on the server's threads while others may read the
 * notes, so _seen and _answers are touched only under _mutex. stop() cancels relays in flight and
 * waits a bounded time for them.
 */
#include "ObservingProxy.h"

#include "HttpUtil.h"
#include "Output.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>

namespace host {

namespace {

// Indexed by the numeric value of REQUEST::RequestType, 0 to 25, so the order must follow that
// enum; a type added there needs its name here and a higher start in nameOfPath's loop.
const char* const kTypeNames[] = {
    "LOGIN_USER",         "CHECK_SERVER",       "CHECK_EVENT",           "CHECK_REWARD",
    "CHECK_NEWS",         "GET_REWARD",         "SET_REVIEW",            "PLAY_RESULT",
    "FINISH_BONUS_GAME",  "COLLECT_BONUS",      "COLLECT_DAILY",         "GET_INVITABLE_FRIENDS",
    "GET_PLAYING_FRIEND_LIST", "GET_INBOX",     "SEND_GIFT",             "COLLECT_GIFT",
    "GET_LEADERBOARD",    "BINGO_START_GAME",   "BINGO_FINISH_GAME",     "BINGO_RESTORE_USER",
    "SET_COLLECTION",     "SET_COLLECTION_REWARD", "STORE_PURCHASE",     "BUY_KEYS",
    "BUY_ITEMS",          "GET_PLAY_LOGS",
};

// Accepts numbers sent as text: "250" gives 250. A fraction is cut, 1.9 to 1, and null, booleans
// or objects give 0. Whole numbers are tried first because a large one could lose digits as a
// double.
long long numberOf(const rapidjson::Value& value) {
    if (value.IsInt64()) return value.GetInt64();
    if (value.IsNumber()) return static_cast<long long>(value.GetDouble());
    if (value.IsString()) return std::atoll(value.GetString());
    return 0;
}

} // namespace

ObservingProxy::ObservingProxy() = default;

ObservingProxy::~ObservingProxy() { stop(); }

// Compares only the end of the path, so a base path in front does not matter:
// "/api/user/syncLobbyData" is SYNC_LOBBY. An unmatched path is returned whole after "OTHER".
std::string ObservingProxy::nameOfPath(const std::string& path) {
    // 19 and 16 are the lengths of the two endings and must change along with them.
    if (path.size() >= 19 && path.compare(path.size() - 19, 19, "/user/syncLobbyData") == 0) return "SYNC_LOBBY";
    if (path.size() >= 16 && path.compare(path.size() - 16, 16, "/order/setPaylog") == 0) return "PAYLOG";
    // The store purchase shares its path with the key purchase; only the latter is ever sent.
    for (int type = 25; type >= 0; --type) {
        if (type == REQUEST::STORE_PURCHASE) continue;
        std::string uri = HttpUtil::getURI(static_cast<REQUEST::RequestType>(type));
        // An empty URI is skipped because it would match the end of any path. Types are tried from
        // the highest down, and the first match wins.
        if (!uri.empty() && path.size() >= uri.size() && path.compare(path.size() - uri.size(), uri.size(), uri) == 0)
            return kTypeNames[type];
    }
    return "OTHER " + path;
}

// Builds one line such as "status 0 coins 500 chips 20 +reward_packet". A status other than 200 or
// a body that is not a JSON object ends it early.
std::string ObservingProxy::describeAnswer(int httpStatus, const std::string& body) {
    if (httpStatus != 200) return "http " + std::to_string(httpStatus);
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return "not JSON";
    std::string out = "status ";
    auto result = doc.FindMember("result_packet");
    if (result != doc.MemberEnd() && result->value.IsObject() && result->value.HasMember("status")) {
        const long long status = numberOf(result->value["status"]);
        out += std::to_string(status);
        // A refusal says why: the message is the server's reason, shown to the player.
        auto message = result->value.FindMember("message");
        if (status != 0 && message != result->value.MemberEnd() && message->value.IsString() &&
            message->value.GetStringLength() > 0)
            out += std::string(" \"") + message->value.GetString() + "\"";
    } else {
        out += "none";
    }
    auto user = doc.FindMember("user_packet");
    if (user != doc.MemberEnd() && user->value.IsObject()) {
        for (const char* key : {"coins", "chips", "keys"}) {
            auto field = user->value.FindMember(key);
            if (field != user->value.MemberEnd()) out += std::string(" ") + key + " " + std::to_string(numberOf(field->value));
        }
    }
    // Only the presence of these members is noted, not what they hold.
    for (const char* key : {"maintain_notice", "update_notice", "reward_packet"})
        if (doc.HasMember(key)) out += std::string(" +") + key;
    return out;
}

bool ObservingProxy::start(const std::string& targetBase) {
    const std::string scheme = "http://";
    // Cleared here so that a proxy stopped earlier can relay again; left set, the progress check
    // would cancel each transfer.
    _stopping.store(false);
    if (targetBase.compare(0, scheme.size(), scheme) != 0) return false;
    std::string rest = targetBase.substr(scheme.size());
    std::size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    _basePath = slash == std::string::npos ? "" : rest.substr(slash);
    std::size_t colon = hostPort.find(':');
    _targetHost = hostPort.substr(0, colon);
    // No port means 80. Text that is no number reads as 0 and is refused by the next check.
    _targetPort = colon == std::string::npos ? 80 : std::atoi(hostPort.c_str() + colon + 1);
    if (_targetHost.empty() || _targetPort <= 0) return false;

    _server = std::make_unique<httplib::Server>();
    auto relay = [this](const httplib::Request& request, httplib::Response& response) {
        std::string name = nameOfPath(request.path);
        {
            // The lock covers just the push, so a slow forward does not hold up other relays or
            // readers.
            std::lock_guard<std::mutex> lock(_mutex);
            _seen.push_back(name);
        }
        printLine("request " + name);
        httplib::Client client(_targetHost, _targetPort);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(_deadline);
        // A single read never waits past the deadline; the progress check ends an answer that
        // keeps arriving, byte by byte, past it (or once the relay is stopping).
        const auto readSeconds = static_cast<time_t>(std::max(1.0, std::ceil(_deadline)));
        // With a deadline of 30 s the connection gets 15 s and a read 30 s; with 0.5 s both get 1
        // s, the least allowed here.
        client.set_connection_timeout(std::min<time_t>(15, readSeconds), 0);
        client.set_read_timeout(readSeconds, 0);
        client.set_write_timeout(readSeconds, 0);
        httplib::Request forward;
        // Only the method, the path and a POST body go on, with the form content type set here;
        // the client's own headers are not copied.
        forward.method = request.method == "POST" ? "POST" : "GET";
        forward.path = request.path;
        if (forward.method == "POST") {
            forward.body = request.body;
            forward.set_header("Content-Type", "application/x-www-form-urlencoded");
        }
        bool late = false;
        // Called as the answer arrives; returning false cancels the transfer. It writes to the
        // local flag by reference, which holds because send() returns before the flag goes out of
        // scope.
        forward.progress = [this, deadline, &late](uint64_t, uint64_t) {
            late = std::chrono::steady_clock::now() > deadline;
            return !late && !_stopping.load();
        };
        httplib::Result answer = client.send(forward);
        // Catches an answer that was completed after the deadline without a progress call
        // noticing.
        if (answer && std::chrono::steady_clock::now() > deadline) late = true;
        if (!answer || late) {
            printLine("answer " + name + (late ? " no answer within " + std::to_string(static_cast<int>(_deadline)) + " s"
                                                : std::string(" no answer")));
            // The client gets a 502 for a late answer too, even if its body did arrive, so what it
            // sees agrees with the printed line.
            response.status = 502;
            return;
        }
        printLine("answer " + name + " " + describeAnswer(answer->status, answer->body));
        // Only bodies with status 200 are kept for answersTo(); a refusal inside such a body is
        // kept as well.
        if (answer->status == 200) {
            std::lock_guard<std::mutex> lock(_mutex);
            _answers.emplace_back(name, answer->body);
        }
        response.status = answer->status;
        std::string type = answer->get_header_value("Content-Type");
        response.set_content(answer->body, type.empty() ? "application/json" : type);
    };
    _server->Post(".*", relay);
    _server->Get(".*", relay);
    // Bound before the thread starts, so the port is known and baseURL() is valid as soon as
    // start() returns true.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) return false;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    return true;
}

// The flag goes first so that transfers in progress give up at their next progress check; then the
// server stops accepting and its thread is awaited. With nothing started it does next to nothing,
// so the destructor can call it after an earlier stop.
void ObservingProxy::stop(double bound) {
    _stopping.store(true);
    if (_server) _server->stop();
    if (_thread.joinable()) {
        // The listening thread ends once its relays have: wait for it through a helper, so that
        // a relay stuck past every time-out cannot hold the caller.
        auto ended = std::make_shared<std::promise<void>>();
        std::future<void> done = ended->get_future();
        // The helper takes over the thread handle and shares the promise, so it needs nothing from
        // this call's stack if the wait runs out.
        std::thread joiner([listener = std::move(_thread), ended]() mutable {
            listener.join();
            ended->set_value();
        });
        if (done.wait_for(std::chrono::duration<double>(bound)) == std::future_status::ready) {
            joiner.join();
        } else {
            printLine("relay: requests still in flight after " + std::to_string(static_cast<int>(bound)) +
                      " s, left behind");
            // Detached because destroying a thread that is still joinable ends the program.
            joiner.detach();
            (void)_server.release();  // still in use by the relays left behind
        }
    }
    // Destroys the server once its thread has ended; after the release above there is nothing left
    // to destroy.
    _server.reset();
}

// Meaningful only after a successful start(). The target's base path is included, since the relay
// forwards paths unchanged.
std::string ObservingProxy::baseURL() const { return "http://127.0.0.1:" + std::to_string(_port) + _basePath; }

// Skips the first `from` answers of that name, counting only that name: with three kept and `from`
// 2, just the third is returned. Callers can pass the number already read to get the new ones.
std::vector<std::string> ObservingProxy::answersTo(const std::string& name, std::size_t from) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    std::size_t index = 0;
    for (const auto& answer : _answers) {
        if (answer.first != name) continue;
        if (index++ >= from) out.push_back(answer.second);
    }
    return out;
}

// Returns a copy made under the lock, so the caller can walk it while relays go on adding names.
std::vector<std::string> ObservingProxy::requestsSeen() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _seen;
}

} // namespace host
