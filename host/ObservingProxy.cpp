#include "ObservingProxy.h"

#include "HttpUtil.h"
#include "Output.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <cstdlib>

namespace host {

namespace {

const char* const kTypeNames[] = {
    "LOGIN_USER",         "CHECK_SERVER",       "CHECK_EVENT",           "CHECK_REWARD",
    "CHECK_NEWS",         "GET_REWARD",         "SET_REVIEW",            "PLAY_RESULT",
    "FINISH_BONUS_GAME",  "COLLECT_BONUS",      "COLLECT_DAILY",         "GET_INVITABLE_FRIENDS",
    "GET_PLAYING_FRIEND_LIST", "GET_INBOX",     "SEND_GIFT",             "COLLECT_GIFT",
    "GET_LEADERBOARD",    "BINGO_START_GAME",   "BINGO_FINISH_GAME",     "BINGO_RESTORE_USER",
    "SET_COLLECTION",     "SET_COLLECTION_REWARD", "STORE_PURCHASE",     "BUY_KEYS",
    "BUY_ITEMS",          "GET_PLAY_LOGS",
};

long long numberOf(const rapidjson::Value& value) {
    if (value.IsInt64()) return value.GetInt64();
    if (value.IsNumber()) return static_cast<long long>(value.GetDouble());
    if (value.IsString()) return std::atoll(value.GetString());
    return 0;
}

} // namespace

ObservingProxy::ObservingProxy() = default;

ObservingProxy::~ObservingProxy() { stop(); }

std::string ObservingProxy::nameOfPath(const std::string& path) {
    if (path.size() >= 19 && path.compare(path.size() - 19, 19, "/user/syncLobbyData") == 0) return "SYNC_LOBBY";
    if (path.size() >= 16 && path.compare(path.size() - 16, 16, "/order/setPaylog") == 0) return "PAYLOG";
    // The store purchase shares its path with the key purchase; only the latter is ever sent.
    for (int type = 25; type >= 0; --type) {
        if (type == REQUEST::STORE_PURCHASE) continue;
        std::string uri = HttpUtil::getURI(static_cast<REQUEST::RequestType>(type));
        if (!uri.empty() && path.size() >= uri.size() && path.compare(path.size() - uri.size(), uri.size(), uri) == 0)
            return kTypeNames[type];
    }
    return "OTHER " + path;
}

std::string ObservingProxy::describeAnswer(int httpStatus, const std::string& body) {
    if (httpStatus != 200) return "http " + std::to_string(httpStatus);
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return "not JSON";
    std::string out = "status ";
    auto result = doc.FindMember("result_packet");
    if (result != doc.MemberEnd() && result->value.IsObject() && result->value.HasMember("status"))
        out += std::to_string(numberOf(result->value["status"]));
    else
        out += "none";
    auto user = doc.FindMember("user_packet");
    if (user != doc.MemberEnd() && user->value.IsObject()) {
        for (const char* key : {"coins", "chips", "keys"}) {
            auto field = user->value.FindMember(key);
            if (field != user->value.MemberEnd()) out += std::string(" ") + key + " " + std::to_string(numberOf(field->value));
        }
    }
    for (const char* key : {"maintain_notice", "update_notice", "reward_packet"})
        if (doc.HasMember(key)) out += std::string(" +") + key;
    return out;
}

bool ObservingProxy::start(const std::string& targetBase) {
    const std::string scheme = "http://";
    if (targetBase.compare(0, scheme.size(), scheme) != 0) return false;
    std::string rest = targetBase.substr(scheme.size());
    std::size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    _basePath = slash == std::string::npos ? "" : rest.substr(slash);
    std::size_t colon = hostPort.find(':');
    _targetHost = hostPort.substr(0, colon);
    _targetPort = colon == std::string::npos ? 80 : std::atoi(hostPort.c_str() + colon + 1);
    if (_targetHost.empty() || _targetPort <= 0) return false;

    _server = std::make_unique<httplib::Server>();
    auto relay = [this](const httplib::Request& request, httplib::Response& response) {
        std::string name = nameOfPath(request.path);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _seen.push_back(name);
        }
        printLine("request " + name);
        httplib::Client client(_targetHost, _targetPort);
        client.set_connection_timeout(15, 0);
        client.set_read_timeout(200, 0);
        httplib::Result answer = request.method == "POST"
                                     ? client.Post(request.path, request.body, "application/x-www-form-urlencoded")
                                     : client.Get(request.path);
        if (!answer) {
            printLine("answer " + name + " no answer");
            response.status = 502;
            return;
        }
        printLine("answer " + name + " " + describeAnswer(answer->status, answer->body));
        response.status = answer->status;
        std::string type = answer->get_header_value("Content-Type");
        response.set_content(answer->body, type.empty() ? "application/json" : type);
    };
    _server->Post(".*", relay);
    _server->Get(".*", relay);
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) return false;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    return true;
}

void ObservingProxy::stop() {
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
}

std::string ObservingProxy::baseURL() const { return "http://127.0.0.1:" + std::to_string(_port) + _basePath; }

std::vector<std::string> ObservingProxy::requestsSeen() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _seen;
}

} // namespace host
