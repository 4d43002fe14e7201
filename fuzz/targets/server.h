#pragma once
// Fuzz body: a short session of requests through game-server's request handling, each as the
// client sends it (the parameter text enciphered into its envelope), on a fresh database.
//
// The input is lines in pairs: a path ("/play/playResult"), then the parameter text (the form
// body for the plain posts). A path may start with a damage mark for its envelope: '!' cuts the
// last block, '+' appends a block, '~' sends the text line itself as the body. In a text, @USER@,
// @CODE@, @FB@ and @MSG@ become the user id, check code and Facebook id of the last user packet
// and the id of the last inbox message, so that a session can go past the first refusal. The
// path "@clock" moves the server's clock by the text's seconds (0 to 30 days), so that timers fall due.
//
// Every answer must be HTTP 200 with a valid UTF-8 JSON object whose result_packet holds the
// integer status 0 or 1 and a text message, or HTTP 400 for a damaged envelope only; a user
// packet must keep its balances non-negative and its texts free of "::".
// Returns what went wrong, or nullptr.
#include "Database.h"
#include "Dispatcher.h"
#include "Envelope.h"
#include "Fixtures.h"
#include "Game.h"
#include "Logger.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifndef GAME_SERVER_FIXTURES_DIR
#define GAME_SERVER_FIXTURES_DIR "server/fixtures"
#endif

namespace fuzz {

namespace serverdetail {

inline Fixtures* fixtures() {
    static std::unique_ptr<Fixtures> loaded;
    if (!loaded) {
        Logger::setQuiet(true);
        loaded.reset(new Fixtures());
        std::string error;
        if (!loaded->load(GAME_SERVER_FIXTURES_DIR, "http://127.0.0.1:1/zuzazadiduzedi", error)) std::abort();
    }
    return loaded.get();
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

inline std::string textOf(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

struct Session {
    std::string user, code, facebook, message;

    std::string fill(std::string text) const {
        replaceAll(text, "@USER@", user);
        replaceAll(text, "@CODE@", code);
        replaceAll(text, "@FB@", facebook);
        replaceAll(text, "@MSG@", message);
        return text;
    }

    // Checks one answer and remembers what the next requests may name.
    const char* take(const Reply& reply, bool damaged) {
        if (reply.httpStatus == 400) return damaged ? nullptr : "a whole envelope was refused as malformed";
        if (reply.httpStatus != 200) return "an answer that is neither HTTP 200 nor 400";
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(reply.body.c_str());
        if (doc.HasParseError() || !doc.IsObject()) return "an answer that is not a valid UTF-8 JSON object";
        auto result = doc.FindMember("result_packet");
        if (result == doc.MemberEnd() || !result->value.IsObject()) return "an answer without result_packet";
        auto status = result->value.FindMember("status");
        if (status == result->value.MemberEnd() || !status->value.IsInt() ||
            (status->value.GetInt() != 0 && status->value.GetInt() != 1))
            return "a status that is not the integer 0 or 1";
        auto text = result->value.FindMember("message");
        if (text == result->value.MemberEnd() || !text->value.IsString()) return "a result without its message";
        if (reply.refused != (status->value.GetInt() == 1)) return "a status that disagrees with the refusal";
        auto userPacket = doc.FindMember("user_packet");
        if (userPacket != doc.MemberEnd()) {
            const rapidjson::Value& u = userPacket->value;
            if (!u.IsObject()) return "a user_packet that is not an object";
            for (const char* key : {"coins", "chips", "keys", "item_coins", "item_chips", "item_chest", "item_daubx1",
                                    "item_daubx2", "item_daubx3", "item_daubx4", "item_instantx1", "item_instantx2",
                                    "exp", "msg_count", "bonus_date"}) {
                const std::string value = textOf(u, key);
                if (value.empty() || value[0] == '-') return "a user_packet balance that is missing or negative";
            }
            if (std::atoll(textOf(u, "level").c_str()) < 1) return "a user_packet level below 1";
            for (const char* key : {"check_code", "facebook_id", "user_code"})
                if (textOf(u, key).find("::") != std::string::npos) return "a user_packet text holding \"::\"";
            user = textOf(u, "user_id");
            code = textOf(u, "check_code");
            facebook = textOf(u, "facebook_id");
        }
        auto inbox = doc.FindMember("inbox_packet");
        if (inbox != doc.MemberEnd() && inbox->value.IsArray() && !inbox->value.Empty())
            message = textOf(inbox->value[inbox->value.Size() - 1], "id");
        return nullptr;
    }
};

} // namespace serverdetail

inline const char* serverOne(const uint8_t* data, std::size_t size) {
    Fixtures* fixtures = serverdetail::fixtures();
    Database db;
    std::string error;
    if (!db.open("", error)) return "the in-memory database did not open";
    Game game(*fixtures, db, 1);
    game.base = "http://127.0.0.1:1/zuzazadiduzedi";
    Dispatcher dispatcher(game);
    serverdetail::Session session;

    std::vector<std::string> lines;
    std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    // A session of at most 64 requests keeps every input quick.
    for (std::size_t i = 0; i + 1 < lines.size() && i < 128; i += 2) {
        std::string path = lines[i];
        const char mark = path.empty() ? '\0' : path[0];
        const bool damaged = mark == '!' || mark == '+' || mark == '~';
        if (damaged) path.erase(0, 1);
        if (path == "@clock") {
            game.advanceClock(std::min(30LL * 86400, std::max(0LL, std::atoll(lines[i + 1].c_str()))));
            continue;
        }
        const Route* route = dispatcher.route(path);
        if (!route) continue;
        std::string body = session.fill(lines[i + 1]);
        if (route->enciphered && mark != '~') {
            body = Envelope::encode(body, route->field);
            if (mark == '!' && body.size() > 32) body.resize(body.size() - 32);
            if (mark == '+') body += body.substr(body.size() - 32);
        }
        if (const char* problem = session.take(dispatcher.answer(*route, body), damaged))
            return problem;
    }
    return nullptr;
}

} // namespace fuzz
