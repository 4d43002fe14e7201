/*
 * Turns a request type and its params into a post to the game server and hands the answer back as
 * a ResponseData. The requestData forms lead to send, which takes path and field from one route
 * table, has the params enciphered and starts the load; makeResponse then parses what comes back.
 * The response carries one reference, passed to the callback or released here when no one takes
 * it. A tied request holds only a weak view of its owner, tested when the answer arrives.
 */
#include "HttpUtil.h"

#include "BuildSettings.h"
#include "GameLinks.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "base/Director.h"
#include "base/Log.h"

#include <memory>

// The client stops an answer where the parser would refuse it.
static_assert(HttpUtil::kMaxAnswerBytes == WqHttpClient::kMaxAnswerBytes, "answer limits differ");

namespace {

struct RequestRoute {
    const char* path;
    const char* field;
};

// Indexed by REQUEST::RequestType.
const RequestRoute kRoutes[] = {
    {"/login/loginUser", "loginInfo="},
    {"/notice/checkServer", "params="},
    {"/notice/checkEvent", "params="},
    {"/notice/checkReward", "rewardInfo="},
    {"/notice/checkNews", "params="},
    {"/notice/getReward", "rewardInfo="},
    {"/notice/setReview", "params="},
    {"/play/playResult", "playInfo="},
    {"/play/finishBonusGame", "finishInfo="},
    {"/user/collectBonus", "resetInfo="},
    {"/user/collectDaily", "resetInfo="},
    {"/social/getInvitableFriends", "params="},
    {"/social/getPlayingFriendList", "friendInfo="},
    {"/social/getInbox", "inboxInfo="},
    {"/social/sendGift", "giftInfo="},
    {"/social/collectGift", "inboxInfo="},
    {"/social/getLeaderboard", "params="},
    {"/bingo/startGame", "startInfo="},
    {"/bingo/finishGame", "finishInfo="},
    {"/bingo/restoreUser", ""},
    {"/collection/setCollection", "collectionInfo="},
    {"/collection/setCollectionReward", "collectionInfo="},
    {"/order/setBuyKeys", "buyKeysInfo="},
    {"/order/setBuyKeys", "buyKeysInfo="},
    {"/order/setBuyItems", "buyItemsInfo="},
    {"/player/getPlayLogs", "themeInfo="},
};
// The table needs one entry per request type, in enum order: 26 entries for 0 to 25. An entry put
// in the middle would shift every later type to a wrong path.
const int kRouteCount = static_cast<int>(sizeof kRoutes / sizeof kRoutes[0]);

// Kept with the other links, so that one reset puts it back.
std::string& baseAddress() { return GameLinks::get().baseAddress; }

const RequestRoute* routeOf(REQUEST::RequestType type) {
    int index = static_cast<int>(type);
    return index >= 0 && index < kRouteCount ? &kRoutes[index] : nullptr;
}

// Sends one request; tied requests drop their answer once the caller's token has gone.
void send(const HttpUtil::Callback& callback, const std::string& params, REQUEST::RequestType type, int timeout,
          bool tied, std::weak_ptr<void> life) {
    // The completion can outlive this call, so it captures copies, path included.
    std::string path = HttpUtil::getURI(type);
    if (type == REQUEST::STORE_PURCHASE) {
        // Type 22 only marks a store answer; posted, its path would buy keys. Refused, it still
        // completes once, on the main thread, as a failed transfer does.
        engine::log("HttpUtil: request type %d is never sent", static_cast<int>(type));
        engine::Director::getInstance()->runOnMainThread([callback, tied, life] {
            auto* response = new Model::ResponseData();
            if ((tied && life.expired()) || !callback)
                releaseResponseData(response);
            else
                callback(response);
        });
        return;
    }
    auto completion = [callback, tied, life, path](WqURLRequest* request) {
        // The answer is parsed before the owner is tested, so tuning values it carries reach the
        // game state even when the answer is then dropped.
        Model::ResponseData* response = HttpUtil::makeResponse(request);
        if (tied && life.expired()) {
            engine::log("HttpUtil: answer to \"%s\" dropped, its caller has gone", path.c_str());
            releaseResponseData(response);
            return;
        }
        if (callback)
            callback(response);
        else
            releaseResponseData(response);
    };
    WqHttpClient::getInstance()->startAsyncLoad(completion, HttpUtil::buildURL(type),
                                                HttpUtil::buildBody(params, type), nullptr, timeout);
}

} // namespace

// Made on first use and not deleted here, so a lambda that captured this can still use it when a
// late answer arrives.
HttpUtil* HttpUtil::SharedUtil() {
    static HttpUtil* instance = new HttpUtil();
    return instance;
}

std::string HttpUtil::getURI(REQUEST::RequestType type) {
    const RequestRoute* route = routeOf(type);
    return route ? route->path : "";
}

std::string HttpUtil::getParamKey(REQUEST::RequestType type) {
    const RequestRoute* route = routeOf(type);
    return route ? route->field : "";
}

const std::string& HttpUtil::getBaseAddress() { return baseAddress(); }

void HttpUtil::setBaseAddress(const std::string& base) { baseAddress() = base; }

std::string HttpUtil::buildURL(REQUEST::RequestType type) { return baseAddress() + getURI(type); }

// BUY_KEYS gives the app pair, then buyKeysInfo= and the enciphered params. Type 19 has no field
// name, so its params directly follow the ampersand.
std::string HttpUtil::buildBody(const std::string& params, REQUEST::RequestType type) {
    return "app=quendiro&" + getParamKey(type) + WqLib::encryptParams(params);
}

void HttpUtil::requestData(const Callback& callback, const std::string& params, REQUEST::RequestType type) {
    requestData(callback, params, type, kDefaultTimeout);
}

void HttpUtil::requestData(const Callback& callback, const std::string& params, REQUEST::RequestType type,
                           int timeout) {
    // An empty weak_ptr reads as expired, so the false flag is what keeps an answer without an
    // owner from being dropped.
    send(callback, params, type, timeout, false, {});
}

void HttpUtil::requestData(const WqLifeToken& owner, const Callback& callback, const std::string& params,
                           REQUEST::RequestType type, int timeout) {
    send(callback, params, type, timeout, true, owner.watch());
}

// Each failure starts a new request with one resend fewer: 2 resends allow at most three posts. A
// status that reports failure counts the same as a lost transfer, and the owner going away ends
// the chain.
void HttpUtil::requestDataWithResends(const WqLifeToken& owner, const Callback& callback, const std::string& params,
                                      REQUEST::RequestType type, int resends) {
    // The completion runs only while the owner lives, so its token is still there to resend with.
    const WqLifeToken* token = &owner;
    requestData(
        owner,
        [this, token, callback, params, type, resends](Model::ResponseData* response) {
            if (!isResponseOK(response) && resends > 0) {
                engine::log("HttpUtil: \"%s\" failed, sent again", getURI(type).c_str());
                // The failed response is released here because the callback does not get to see
                // it.
                releaseResponseData(response);
                requestDataWithResends(*token, callback, params, type, resends - 1);
                return;
            }
            if (callback)
                callback(response);
            else
                releaseResponseData(response);
        },
        params, type);
}

Model::ResponseData* HttpUtil::makeResponse(const WqURLRequest* request) {
    auto* response = new Model::ResponseData();
    if (request && request->status == WqURLRequest::Status::Ok && !request->data.empty()) {
        const std::vector<char>& data = request->data;
        // parse needs a terminated string: data that ends in a zero byte is read in place, other
        // data is copied into a string, which adds one.
        if (data.back() == '\0') {
            response->packets = parse(data.data());
        } else {
            std::string text(data.begin(), data.end());
            response->packets = parse(text.c_str());
        }
    }
    // An answer without this packet leaves the code and message at their starting values.
    if (auto* result = response->packetAs<Model::ResultPacket>("RESULT_PACKET")) {
        response->resultCode = result->status;
        response->message = result->message;
    }
    return response;
}

// Goes through the full parse, so checking an answer also writes its tuning values to the game
// state.
bool HttpUtil::isAnswerOK(const WqURLRequest* request) {
    Model::ResponseData* response = makeResponse(request);
    bool ok = isResponseOK(response);
    releaseResponseData(response);
    return ok;
}
