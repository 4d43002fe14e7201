// Sending: every request type's URL and enciphered body, and requestData's completion against a
// loopback peer (answers, failures, callers that have gone).
#include "EncryptUtil.h"
#include "GameTest.h"
#include "HttpUtil.h"
#include "StaticVars.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "WqURLRequest.h"
#include "base/Director.h"
#include "base/Log.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The parameter text inside an enciphered body, or "?" when the body is not one.
std::string decipherBody(const std::string& body, const std::string& field) {
    // The field carries its own '=' and is empty for a type without one, so the hex text then
    // follows the '&' directly.
    const std::string prefix = "app=quendiro&" + field;
    if (body.compare(0, prefix.size(), prefix) != 0) return "?";
    std::string hex = body.substr(prefix.size());
    // One cipher block is 16 bytes, printed as 32 upper-case hex digits. Empty hex is refused
    // because even empty parameters fill one block.
    if (hex.empty() || hex.size() % 32 != 0 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return "?";
    // The layers come off in reverse order: key 1 turns the hex back into base64 text, and
    // decoding that text gives the parameters.
    std::string base64 = EncryptUtil::Decrypt(hex, 1);
    return EncryptUtil::base64_decode(base64.c_str());
}

// One expected row: the path is appended to the base address, and the field, with its '=', goes in
// front of the enciphered text.
struct Route {
    REQUEST::RequestType type;
    const char* path;
    const char* field;
};

// STORE_PURCHASE and BUY_KEYS share a path and a field, and BINGO_RESTORE_USER has an empty field.
// The table has 26 rows; a new type also moves the first out-of-range value used in
// TypesOutsideTheTablePostToTheBaseWithNoField.
const Route kRoutes[] = {
    {REQUEST::LOGIN_USER, "/login/loginUser", "loginInfo="},
    {REQUEST::CHECK_SERVER, "/notice/checkServer", "params="},
    {REQUEST::CHECK_EVENT, "/notice/checkEvent", "params="},
    {REQUEST::CHECK_REWARD, "/notice/checkReward", "rewardInfo="},
    {REQUEST::CHECK_NEWS, "/notice/checkNews", "params="},
    {REQUEST::GET_REWARD, "/notice/getReward", "rewardInfo="},
    {REQUEST::SET_REVIEW, "/notice/setReview", "params="},
    {REQUEST::PLAY_RESULT, "/play/playResult", "playInfo="},
    {REQUEST::FINISH_BONUS_GAME, "/play/finishBonusGame", "finishInfo="},
    {REQUEST::COLLECT_BONUS, "/user/collectBonus", "resetInfo="},
    {REQUEST::COLLECT_DAILY, "/user/collectDaily", "resetInfo="},
    {REQUEST::GET_INVITABLE_FRIENDS, "/social/getInvitableFriends", "params="},
    {REQUEST::GET_PLAYING_FRIEND_LIST, "/social/getPlayingFriendList", "friendInfo="},
    {REQUEST::GET_INBOX, "/social/getInbox", "inboxInfo="},
    {REQUEST::SEND_GIFT, "/social/sendGift", "giftInfo="},
    {REQUEST::COLLECT_GIFT, "/social/collectGift", "inboxInfo="},
    {REQUEST::GET_LEADERBOARD, "/social/getLeaderboard", "params="},
    {REQUEST::BINGO_START_GAME, "/bingo/startGame", "startInfo="},
    {REQUEST::BINGO_FINISH_GAME, "/bingo/finishGame", "finishInfo="},
    {REQUEST::BINGO_RESTORE_USER, "/bingo/restoreUser", ""},
    {REQUEST::SET_COLLECTION, "/collection/setCollection", "collectionInfo="},
    {REQUEST::SET_COLLECTION_REWARD, "/collection/setCollectionReward", "collectionInfo="},
    {REQUEST::STORE_PURCHASE, "/order/setBuyKeys", "buyKeysInfo="},
    {REQUEST::BUY_KEYS, "/order/setBuyKeys", "buyKeysInfo="},
    {REQUEST::BUY_ITEMS, "/order/setBuyItems", "buyItemsInfo="},
    {REQUEST::GET_PLAY_LOGS, "/player/getPlayLogs", "themeInfo="},
};

// GoogleTest finds this by argument-dependent lookup, so a failing parameter prints as its path
// instead of as raw bytes.
void PrintTo(const Route& r, std::ostream* os) { *os << r.path; }

class RequestRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(RequestRoutes, PathFieldAndEncipheredParameters) {
    const Route& r = GetParam();
    EXPECT_EQ(HttpUtil::getURI(r.type), r.path);
    EXPECT_EQ(HttpUtil::getParamKey(r.type), r.field);
    EXPECT_EQ(HttpUtil::buildURL(r.type), HttpUtil::getBaseAddress() + r.path);
    const std::string params = "123::theme::5::com.x::google";
    std::string body = HttpUtil::buildBody(params, r.type);
    EXPECT_EQ(decipherBody(body, r.field), params);
    // The plain parameters must not show anywhere in the body.
    EXPECT_EQ(body.find(params), std::string::npos);
    // Enciphering the same parameters a second time must give the same text, so this comparison
    // also fails if the cipher text starts to vary between calls.
    EXPECT_EQ(body, "app=quendiro&" + std::string(r.field) + WqLib::encryptParams(params));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RequestRoutes, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. Paths contain slashes and one of them occurs twice, so
                             // the type's number is used.
                             return "Type" + std::to_string(static_cast<int>(info.param.type));
                         });

TEST(RequestBodies, TypesOutsideTheTablePostToTheBaseWithNoField) {
    // One value below the table, the first one past it and one far beyond.
    for (int t : {-1, 26, 1000}) {
        auto type = static_cast<REQUEST::RequestType>(t);
        EXPECT_EQ(HttpUtil::getURI(type), "");
        EXPECT_EQ(HttpUtil::buildURL(type), HttpUtil::getBaseAddress());
        EXPECT_EQ(decipherBody(HttpUtil::buildBody("7", type), ""), "7");
    }
}

TEST(RequestBodies, EmptyParametersStillSendOneBlock) {
    std::string body = HttpUtil::buildBody("", REQUEST::CHECK_NEWS);
    // The 32 extra characters are a single 16-byte block in hex, sent although there is nothing to
    // encipher.
    EXPECT_EQ(body.size(), std::string("app=quendiro&params=").size() + 32);
    EXPECT_EQ(decipherBody(body, "params="), "");
}

TEST(RequestBodies, DefaultBaseAddressIsTheBuildSetting) {
    const std::string& base = HttpUtil::getBaseAddress();
    EXPECT_EQ(base.compare(0, 7, "http://"), 0);
    // Paths in the table start with a slash, so a base that ended in one would give a double slash
    // in the built URL.
    EXPECT_NE(base.back(), '/');
    EXPECT_NE(base.find("/zuzazadiduzedi"), std::string::npos);
}

// ---- against a loopback peer --------------------------------------------------------------

// A one-answer-at-a-time HTTP/1.1 peer on 127.0.0.1 that records what it receives.
class LoopbackPeer {
public:
    struct Received {
        std::string method, path, body;
    };

    // Opens the socket, learns its port and starts the serving thread as the last step, because
    // that thread uses the listening socket at once.
    LoopbackPeer() {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, so runs side by side do not collide.
        // getsockname then reads back the number that was chosen.
        addr.sin_port = 0;
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_listen, 8);
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    // The stop flag is set before the socket is shut down, so a loop that is busy with a client
    // ends after it. The shutdown wakes a thread that is blocked in accept.
    ~LoopbackPeer() {
        _stop = true;
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        // The thread uses the members, so it must end before they are destroyed. Destroying a
        // std::thread that is still joinable would also terminate the program.
        _thread.join();
    }

    int port() const { return _port; }
    // The answer stays in force for later requests until it is changed. It is picked once a
    // request has been read in full, so set it before sending.
    void answer(int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(_mutex);
        _status = status;
        _body = body;
    }
    // Returns a copy made under the lock, so the caller can walk it while the serving thread goes
    // on recording.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }

private:
    // Serves one connection at a time; others wait in the listen backlog. A failed accept, as
    // after the destructor's shutdown, ends the loop.
    void serve() {
        while (!_stop) {
            int client = ::accept(_listen, nullptr, nullptr);
            if (client < 0) return;
            handle(client);
            ::close(client);
        }
    }
    // Reads one request, records it and sends the current answer. A connection that breaks off
    // before its headers or body are complete is neither recorded nor answered.
    void handle(int client) {
        std::string data;
        char buffer[4096];
        size_t headerEnd;
        // TCP may split the headers anywhere, so the search for the blank line runs over
        // everything gathered so far, not over the latest piece.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        std::string head = data.substr(0, headerEnd);
        size_t length = 0;
        size_t at = head.find("Content-Length: ");
        // The 16 is the length of "Content-Length: "; stoul stops at the line's end. Without that
        // header the length stays 0 and no further body is awaited.
        if (at != std::string::npos) length = std::stoul(head.substr(at + 16));
        // A client that sent this header holds its body back for the interim answer, so it must go
        // out before the loop that waits for the body.
        if (head.find("Expect: 100-continue") != std::string::npos) send(client, "HTTP/1.1 100 Continue\r\n\r\n");
        // The last read may have brought part of the body along with the headers. The 4 skips the
        // blank line's "\r\n\r\n".
        std::string body = data.substr(headerEnd + 4);
        while (body.size() < length) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            body.append(buffer, static_cast<size_t>(n));
        }
        Received r;
        size_t space = head.find(' ');
        r.method = head.substr(0, space);
        // For "POST /a/b HTTP/1.1" the first space is at 4 and the second at 9, so 9 - 4 - 1 = 4
        // characters from position 5 give "/a/b".
        r.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        r.body = body;
        int status;
        std::string answer;
        {
            // The request is recorded before its answer goes out, so a test whose callback has run
            // already finds it in received(). The lock is released before the send, which may
            // block.
            std::lock_guard<std::mutex> lock(_mutex);
            _received.push_back(r);
            status = _status;
            answer = _body;
        }
        // Content-Length marks the end of the answer, and "Connection: close" announces that
        // serve() closes the socket after this one exchange.
        send(client, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
    }
    static void send(int client, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed connection into an error return; otherwise SIGPIPE could end the test
            // process.
            ssize_t n = ::send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int _listen = -1;
    int _port = 0;
    std::thread _thread;
    // Written by the test's thread and read by the serving thread without the mutex, hence atomic.
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    int _status = 200;
    std::string _body = "{\"result_packet\": {\"status\": 0}}";
    std::vector<Received> _received;
};

// GameTest makes the two process-wide singletons before any object is counted.
class RequestData : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The peer is a member, so it is already listening and knows its port when SetUp runs. The
        // address is set after the base SetUp so that nothing there replaces it.
        HttpUtil::setBaseAddress("http://127.0.0.1:" + std::to_string(peer.port()) + "/zuzazadiduzedi");
    }

    // Steps frames until the condition holds; the transfer runs on a worker meanwhile.
    bool waitFor(const std::function<bool()>& condition) {
        // 2000 rounds of 5 ms give the worker at least ten seconds of real time. A frame advances
        // game time by 1/60 s whatever the clock says, so without the sleep the rounds could run
        // out first.
        for (int i = 0; i < 2000; ++i) {
            if (condition()) return true;
            engine::Director::getInstance()->step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    // Sends one request and returns what its callback saw.
    struct Outcome {
        // The starting values tell a callback that did not run from one that saw a failure, which
        // sets called but leaves ok false.
        bool called = false;
        bool hadPackets = false;
        bool ok = false;
        int resultCode = 0;
        int requestType = 0;
        std::string message;
        std::vector<std::string> keys;
    };
    Outcome send(const std::string& params, REQUEST::RequestType type) {
        Outcome out;
        HttpUtil::SharedUtil()->requestData(
            [&out](Model::ResponseData* response) {
                out.called = true;
                out.hadPackets = response->packets != nullptr;
                out.ok = isResponseOK(response);
                out.resultCode = response->resultCode;
                out.requestType = response->requestType;
                out.message = response->message;
                // A failed transfer has no packets, and the key list then stays empty.
                if (response->packets) out.keys = response->packets->keys();
                // Everything the test needs has been copied by now; the callback gives up its
                // response here and must not read it afterwards.
                releaseResponseData(response);
            },
            params, type);
        EXPECT_TRUE(waitFor([&out] { return out.called; }));
        return out;
    }

    LoopbackPeer peer;
};

TEST_F(RequestData, PostsTheEncipheredBodyAndHandsTheParsedAnswerToTheCallback) {
    peer.answer(200, "{\"result_packet\": {\"status\": 0, \"message\": \"inbox_ok\"}, \"message_life\": 8, "
                     "\"inbox_packet\": [{\"id\": \"3\"}]}");
    // Counted before the request exists, so the comparison at the end covers every object made for
    // it.
    long before = engine::Ref::liveCount();
    Outcome out = send("42", REQUEST::GET_INBOX);
    ASSERT_TRUE(out.called);
    EXPECT_TRUE(out.hadPackets);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.resultCode, 0);
    // The response does not report the type that was sent: it is -1 although this was GET_INBOX.
    EXPECT_EQ(out.requestType, -1);
    EXPECT_EQ(out.message, "inbox_ok");
    // "inbox_packet" is filed under INBOX_PACKETS. "message_life" gets no key of its own, and its
    // value is found in StaticVars instead.
    EXPECT_EQ(out.keys, (std::vector<std::string>{"INBOX_PACKETS", "RESULT_PACKET"}));
    EXPECT_EQ(StaticVars::s_message_life, 8);

    auto received = peer.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/zuzazadiduzedi/social/getInbox");
    EXPECT_EQ(decipherBody(received[0].body, "inboxInfo="), "42");

    // One more frame and a drained pool let go of objects that are merely waiting for release;
    // without them the count could still be too high.
    engine::Director::getInstance()->step(0);
    engine::AutoreleasePool::drain();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

TEST_F(RequestData, FailedAnswersStillRunTheCallbackOnce) {
    struct Case {
        int status;
        const char* body;
        bool packets;
        int resultCode;
    };
    // The first four rows yield no packets: an HTTP error despite a good body, an empty body, text
    // that is not JSON, and JSON that is not an object. The next two keep their packets but have
    // no numeric status, so the code stays -1. The last passes its status 1 through.
    const Case cases[] = {
        {500, "{\"result_packet\": {\"status\": 0}}", false, -1},
        {200, "", false, -1},
        {200, "not json", false, -1},
        {200, "42", false, -1},
        {200, "{\"user_packet\": {}}", true, -1},
        {200, "{\"result_packet\": {\"status\": \"0\"}}", true, -1},
        {200, "{\"result_packet\": {\"status\": 1, \"message\": \"not_enough_coins\"}}", true, 1},
    };
    for (const Case& c : cases) {
        // Changing the shared answer here is possible because send() waits for its callback before
        // the next row starts.
        peer.answer(c.status, c.body);
        Outcome out = send("1::x", REQUEST::BUY_KEYS);
        EXPECT_TRUE(out.called) << c.body;
        EXPECT_EQ(out.hadPackets, c.packets) << c.status << " " << c.body;
        EXPECT_FALSE(out.ok) << c.body;
        EXPECT_EQ(out.resultCode, c.resultCode) << c.body;
    }
    // One request per row: a failed answer is not retried.
    EXPECT_EQ(peer.received().size(), std::size(cases));
}

TEST_F(RequestData, TwoRequestsInFlightEachGetTheirOwnResponse) {
    peer.answer(200, "{\"result_packet\": {\"status\": 0}}");
    // Both responses are kept until the checks are over. If the first were released in its
    // callback, the second could reuse its address and look like the same object.
    std::vector<Model::ResponseData*> seen;
    int calls[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        HttpUtil::SharedUtil()->requestData(
            [&seen, &calls, i](Model::ResponseData* response) {
                ++calls[i];
                EXPECT_TRUE(isResponseOK(response));
                for (Model::ResponseData* other : seen) EXPECT_NE(other, response);
                seen.push_back(response);
            },
            std::to_string(i), i == 0 ? REQUEST::CHECK_EVENT : REQUEST::CHECK_REWARD);
    }
    ASSERT_TRUE(waitFor([&calls] { return calls[0] == 1 && calls[1] == 1; }));
    for (Model::ResponseData* response : seen) releaseResponseData(response);
    auto received = peer.received();
    ASSERT_EQ(received.size(), 2u);
    std::vector<std::string> params;
    for (const auto& r : received)
        params.push_back(decipherBody(r.body, r.path.find("checkEvent") != std::string::npos ? "params=" : "rewardInfo="));
    // The two transfers may reach the peer in either order, so the parameters are sorted before
    // they are compared.
    std::sort(params.begin(), params.end());
    EXPECT_EQ(params, (std::vector<std::string>{"0", "1"}));
}

TEST_F(RequestData, ServerDownGivesAnAnswerWithoutPackets) {
    // Replaces the address from SetUp with a port where no server is expected, so the transfer
    // fails without an HTTP answer.
    HttpUtil::setBaseAddress("http://127.0.0.1:1/zuzazadiduzedi");
    Outcome out = send("x", REQUEST::CHECK_SERVER);
    EXPECT_TRUE(out.called);
    EXPECT_FALSE(out.hadPackets);
    EXPECT_EQ(out.resultCode, -1);
}

TEST_F(RequestData, ACallerThatHasGoneGetsNoCallback) {
    peer.answer(200, "{\"result_packet\": {\"status\": 0}, \"message_life\": 11}");
    long before = engine::Ref::liveCount();
    bool called = false;
    // Held by pointer so that it can be destroyed while the request is still under way.
    auto owner = std::make_unique<WqLifeToken>();
    HttpUtil::SharedUtil()->requestData(
        *owner, [&called](Model::ResponseData* response) {
            called = true;
            releaseResponseData(response);
        },
        "9", REQUEST::SET_REVIEW);
    owner.reset();  // the screen is destroyed while the request runs
    ASSERT_TRUE(waitFor([this] { return !peer.received().empty(); }));
    // The log line marks the point where the answer came in and its callback was dropped. Checking
    // earlier would prove nothing, since the callback might simply not have been due.
    EXPECT_TRUE(waitFor([] { return engine::Log::contains("its caller has gone"); }));
    // A few more frames give a late callback the chance to show itself.
    for (int i = 0; i < 5; ++i) engine::Director::getInstance()->step(1.0f / 60.0f);
    EXPECT_FALSE(called);
    // The answer was still read (tuning values apply whatever happens to it) and then freed.
    EXPECT_EQ(StaticVars::s_message_life, 11);
    engine::AutoreleasePool::drain();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

TEST_F(RequestData, ALiveCallerGetsItsCallback) {
    // The token lives on the stack until after the wait, so it is still valid when the answer
    // arrives.
    WqLifeToken owner;
    bool called = false;
    HttpUtil::SharedUtil()->requestData(
        owner, [&called](Model::ResponseData* response) {
            // Set from the result and not simply to true, so a failed answer leaves the wait to
            // time out and the test to fail.
            called = isResponseOK(response);
            releaseResponseData(response);
        },
        "9", REQUEST::SET_REVIEW);
    EXPECT_TRUE(waitFor([&called] { return called; }));
}

} // namespace
