#pragma once
// Talks to a running game-server the way the client does (enciphered form posts) and reads the
// answers as JSON documents, so the server tests can check the exact value kinds.
#include "Envelope.h"
#include "GameServerFixture.h"

#include <rapidjson/document.h>

#include <string>

namespace servertest {

struct Answer {
    int status = -1;
    std::string body;
    rapidjson::Document json;

    bool ok() const {
        return json.IsObject() && json.HasMember("result_packet") && json["result_packet"].IsObject() &&
               json["result_packet"]["status"].IsInt() && json["result_packet"]["status"].GetInt() == 0;
    }
    std::string message() const {
        if (!json.IsObject() || !json.HasMember("result_packet")) return "";
        const auto& r = json["result_packet"];
        return r.HasMember("message") && r["message"].IsString() ? r["message"].GetString() : "";
    }
    // A user_packet text field.
    std::string user(const char* key) const {
        if (!json.IsObject() || !json.HasMember("user_packet")) return "";
        const auto& u = json["user_packet"];
        return u.HasMember(key) && u[key].IsString() ? u[key].GetString() : "";
    }
    long long userNumber(const char* key) const { return std::atoll(user(key).c_str()); }
};

class ServerClient {
public:
    explicit ServerClient(testsupport::GameServerFixture& server) : _server(server) {}

    Answer call(const std::string& path, const std::string& field, const std::string& params) {
        return raw(path, Envelope::encode(params, field));
    }
    Answer raw(const std::string& path, const std::string& body) {
        auto result = _server.post(path, body, true);
        Answer answer;
        answer.status = result.status;
        answer.body = result.body;
        answer.json.Parse(result.body.c_str());
        return answer;
    }
    // A guest login; the answer carries the new or found player.
    Answer login(const std::string& device, const std::string& token = "") {
        return call("/login/loginUser", "loginInfo=",
                    device + "::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::" + token);
    }

private:
    testsupport::GameServerFixture& _server;
};

} // namespace servertest
