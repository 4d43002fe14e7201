#pragma once
// The one road to the game server: request types, paths, enciphered form bodies, and the JSON
// answer parser that fills the packets and the server's tuning values.
#include "Model.h"
#include "base/Ref.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace REQUEST {
enum RequestType {
    LOGIN_USER = 0,
    CHECK_SERVER = 1,
    CHECK_EVENT = 2,
    CHECK_REWARD = 3,
    CHECK_NEWS = 4,
    GET_REWARD = 5,
    SET_REVIEW = 6,
    PLAY_RESULT = 7,
    FINISH_BONUS_GAME = 8,
    COLLECT_BONUS = 9,
    COLLECT_DAILY = 10,
    GET_INVITABLE_FRIENDS = 11,
    GET_PLAYING_FRIEND_LIST = 12,
    GET_INBOX = 13,
    SEND_GIFT = 14,
    COLLECT_GIFT = 15,
    GET_LEADERBOARD = 16,
    BINGO_START_GAME = 17,
    BINGO_FINISH_GAME = 18,
    BINGO_RESTORE_USER = 19,
    SET_COLLECTION = 20,
    SET_COLLECTION_REWARD = 21,
    STORE_PURCHASE = 22,
    BUY_KEYS = 23,
    BUY_ITEMS = 24,
    GET_PLAY_LOGS = 25,
};
} // namespace REQUEST

class WqLifeToken;
class WqURLRequest;

class HttpUtil : public engine::Ref {
public:
    // Receives the answer with one reference, which it ends with releaseResponseData.
    using Callback = std::function<void(Model::ResponseData*)>;

    static const int kDefaultTimeout = 30;
    // Answers longer than this are refused unparsed.
    static const std::size_t kMaxAnswerBytes = 8u * 1024u * 1024u;

    static HttpUtil* SharedUtil();

    // The game server's base address: the build setting, unless a test or the host points it
    // at another server (the plain posts that bypass requestData use it too).
    static const std::string& getBaseAddress();
    static void setBaseAddress(const std::string& base);

    // Server path of a type; "" outside 0 to 25.
    static std::string getURI(REQUEST::RequestType type);
    // Form field of a type, ending in "="; "" for type 19 and outside 0 to 25.
    static std::string getParamKey(REQUEST::RequestType type);
    // Full URL and form body of a request, as requestData sends them.
    static std::string buildURL(REQUEST::RequestType type);
    static std::string buildBody(const std::string& params, REQUEST::RequestType type);

    // Posts the enciphered params. owner ties the request to its caller: when the owner has
    // been destroyed by the time the answer arrives, the answer is dropped and callback never
    // runs. Without an owner the callback always runs.
    void requestData(const Callback& callback, const std::string& params, REQUEST::RequestType type);
    void requestData(const Callback& callback, const std::string& params, REQUEST::RequestType type,
                     int timeout);
    void requestData(const WqLifeToken& owner, const Callback& callback, const std::string& params,
                     REQUEST::RequestType type, int timeout = kDefaultTimeout);
    // As above, but an answer that fails isResponseOK is sent again, up to `resends` times, before
    // the callback gets the last one: for reports of something the player has won, which a
    // passing network fault must not lose.
    void requestDataWithResends(const WqLifeToken& owner, const Callback& callback, const std::string& params,
                                REQUEST::RequestType type, int resends);

    // Builds the response of a finished request, with one reference: null packets after a failed
    // transfer or an answer that is not a JSON object or array.
    static Model::ResponseData* makeResponse(const WqURLRequest* request);
    // True when a finished request's answer reads as a successful result (status 0): the server
    // took what was posted. The purchase-log re-send keeps a log until this holds for its post.
    static bool isAnswerOK(const WqURLRequest* request);

    // Parses one answer. Null for null, empty, invalid or oversized text, or a root that is not
    // an object or an array; then nothing is written to the game state. Otherwise the packet map
    // (the caller owns it), with the tuning values and the bet table written to the game state.
    static std::unique_ptr<Model::PacketMap> parse(const char* text);

private:
    HttpUtil() = default;
};
