// The scripted transport behind WqHttpClient: answers through the client's main-thread queue in a
// later frame, owners that left, failures and resends, and waitIdle(), all without a server.
#include "EngineTest.h"
#include "ScriptedTransport.h"

#include "HttpUtil.h"
#include "Model.h"
#include "WqHttpClient.h"
#include "WqURLRequest.h"

#include "base/Director.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Director;

// The packet's status reaches the callback as resultCode and its message as message: 1 and
// "not_enough_coins" here, 0 for the answer below.
const char* const kRefusal = R"({"result_packet":{"status":1,"message":"not_enough_coins"}})";
const char* const kOk = R"({"result_packet":{"status":0}})";

// What an HttpUtil callback saw.
struct Seen {
    int calls = 0;
    // A value that no test expects, so an unset result cannot pass for a real one.
    int resultCode = -99;
    std::string message;
    bool onMainThread = false;
    unsigned long long frame = 0;
    // The callback keeps a pointer to this object, which must therefore stay in place and outlive
    // the request.
    HttpUtil::Callback callback() {
        return [this](Model::ResponseData* response) {
            ++calls;
            resultCode = response->resultCode;
            message = response->message;
            onMainThread = Director::getInstance()->isMainThread();
            frame = Director::getInstance()->getTotalFrames();
            // The callback owns the response and has to free it, after the fields have been copied
            // out.
            releaseResponseData(response);
        };
    }
};

class ScriptedTransportTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first; from the next line on, requests go to the script held in
        // network.
        EngineTest::SetUp();
        useScriptedNetwork();
    }
    WqHttpClient* client() { return WqHttpClient::getInstance(); }
};

// An answer may be given before its request or after it. In both orders one frame must pass before
// the callback runs, so callers can rely on requestData returning first.
TEST_F(ScriptedTransportTest, AnswerRunsOnTheMainThreadInALaterFrameNeverInsideTheRequest) {
    for (bool answerFirst : {true, false}) {
        SCOPED_TRACE(answerFirst ? "answer given before the request" : "answer given after the request");
        Seen seen;
        if (answerFirst) network.answer(REQUEST::GET_REWARD, kRefusal);
        const auto startFrame = Director::getInstance()->getTotalFrames();
        HttpUtil::SharedUtil()->requestData(seen.callback(), "7::abc", REQUEST::GET_REWARD);
        EXPECT_EQ(seen.calls, 0) << "the callback ran inside requestData";
        if (!answerFirst) {
            frames.step(3);
            EXPECT_EQ(seen.calls, 0) << "an unanswered request completed";
            network.answer(REQUEST::GET_REWARD, kRefusal);
            EXPECT_EQ(seen.calls, 0) << "the callback ran inside the answer";
        }
        frames.step();
        EXPECT_EQ(seen.calls, 1);
        EXPECT_TRUE(seen.onMainThread);
        EXPECT_GT(seen.frame, startFrame);
        EXPECT_EQ(seen.resultCode, 1);
        EXPECT_EQ(seen.message, "not_enough_coins");
        EXPECT_EQ(client()->getOpenCount(), 0u);
    }
    // Each request is recorded with its address, body and type.
    ASSERT_EQ(network.requests().size(), 2u);
    for (const auto& record : network.requests()) {
        EXPECT_EQ(record.url, HttpUtil::buildURL(REQUEST::GET_REWARD));
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(record.body.rfind("app=quendiro&" + HttpUtil::getParamKey(REQUEST::GET_REWARD), 0), 0u) << record.body;
        EXPECT_EQ(record.type, REQUEST::GET_REWARD);
        EXPECT_TRUE(record.answered);
    }
}

// Two requests of one type are open when the answers "1" and "2" arrive, so serving the oldest
// first gives "a1b2". The third has an address that matches no REQUEST, is recorded with type -1,
// and is still waiting at the end.
TEST_F(ScriptedTransportTest, AnswersGoToTheOldestRequestOfTheirType) {
    std::string order;
    // The data is read as a C string, which relies on the 0 byte the client adds to text answers.
    for (const char* name : {"a", "b"})
        client()->startAsyncLoad([&order, name](WqURLRequest* r) { order += name + std::string(r->data.data()); },
                                 HttpUtil::buildURL(REQUEST::CHECK_NEWS), "", nullptr);
    client()->startAsyncLoad([&order](WqURLRequest*) { order += "other"; }, "http://pictures.example/p.png", "", nullptr);
    EXPECT_EQ(network.waiting(REQUEST::CHECK_NEWS), 2u);
    EXPECT_EQ(network.requests().back().type, -1);
    network.answer(REQUEST::CHECK_NEWS, "1");
    network.answer(REQUEST::CHECK_NEWS, "2");
    frames.step();
    EXPECT_EQ(order, "a1b2");
    EXPECT_EQ(network.waiting(), 1u);
}

TEST_F(ScriptedTransportTest, OwnerThatLeftGetsNoCallbackButItsRequestCompletes) {
    bool probeGone = false;
    struct Probe : engine::Ref {
        bool* gone;
        explicit Probe(bool* g) : gone(g) {}
        ~Probe() override { *gone = true; }
    };
    auto* probe = new Probe(&probeGone);
    int calls = 0;
    {
        // The inner block ends the token's life after the request has gone out but before the
        // answer is given.
        WqLifeToken owner;
        client()->startAsyncLoad([&calls](WqURLRequest*) { ++calls; }, HttpUtil::buildURL(REQUEST::CHECK_EVENT), "x=1",
                                 probe, 30, &owner);
        probe->release();
    } // the owner leaves before its answer
    network.answer(REQUEST::CHECK_EVENT, kOk);
    frames.step();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(probeGone) << "the user data was not released";
    EXPECT_EQ(client()->getOpenCount(), 0u);
}

// Five resends make six sends. With five failures the sixth send gets the good answer and the
// result is 0. With six failures no send is left for it and the caller gets -1. The count is 6
// either way.
TEST_F(ScriptedTransportTest, FailuresAreResentFiveTimesBeforeTheCallerHearsOfThem) {
    struct Case {
        int failures;
        int resultCode;
    };
    // FINISH_BONUS_GAME goes out with five resends: five failures are hidden, a sixth is not.
    for (const Case& c : {Case{5, 0}, Case{6, -1}}) {
        SCOPED_TRACE(c.failures);
        // A new transport for each case starts with no recorded requests and no answers left over,
        // such as the good one that the second case never uses.
        testsupport::ScriptedTransport fresh;
        fresh.install();
        for (int i = 0; i < c.failures; ++i) fresh.fail(REQUEST::FINISH_BONUS_GAME);
        fresh.answer(REQUEST::FINISH_BONUS_GAME, kOk);
        WqLifeToken owner;
        Seen seen;
        HttpUtil::SharedUtil()->requestDataWithResends(owner, seen.callback(), "7::1::500", REQUEST::FINISH_BONUS_GAME, 5);
        ASSERT_TRUE(frames.stepUntil([&] { return seen.calls > 0; }, 20));
        // Further frames would reveal a second callback or a seventh send.
        frames.step(3);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.resultCode, c.resultCode);
        EXPECT_EQ(fresh.count(REQUEST::FINISH_BONUS_GAME), 6u);
        EXPECT_EQ(client()->getOpenCount(), 0u);
        fresh.uninstall();
    }
    // The loop replaced the fixture's transport and then removed its own, so the fixture's is
    // installed again.
    network.install();
}

TEST_F(ScriptedTransportTest, FailedTransferHasNoStatusAndNoData) {
    struct Case {
        const char* name;
        int httpStatus;
        int responseCode;
    };
    // Without an answer there is no HTTP status and the code stays -1, while a 500 is passed on.
    // The text "body" is given in both cases and dropped in both.
    for (const Case& c : {Case{"no answer", testsupport::ScriptedTransport::kNoAnswer, -1}, Case{"http 500", 500, 500}}) {
        SCOPED_TRACE(c.name);
        WqURLRequest::Status status = WqURLRequest::Status::Pending;
        int code = 0;
        // Starts away from the expected 0, so a callback that never ran cannot pass.
        std::size_t bytes = 99;
        client()->startAsyncLoad(
            [&](WqURLRequest* r) {
                status = r->status;
                code = r->responseCode;
                bytes = r->data.size();
            },
            HttpUtil::buildURL(REQUEST::CHECK_SERVER), "", nullptr);
        network.answer(REQUEST::CHECK_SERVER, "body", c.httpStatus);
        frames.step();
        EXPECT_EQ(status, WqURLRequest::Status::TransferFailed);
        EXPECT_EQ(code, c.responseCode);
        EXPECT_EQ(bytes, 0u);
    }
}

TEST_F(ScriptedTransportTest, WaitIdleReturnsOnceEveryRequestHasCompleted) {
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        client()->startAsyncLoad([&calls](WqURLRequest*) { ++calls; }, HttpUtil::buildURL(REQUEST::CHECK_NEWS), "",
                                 nullptr);
    network.answer(REQUEST::CHECK_NEWS, kOk);
    network.fail(REQUEST::CHECK_NEWS);
    // No frame is stepped here, yet two callbacks have run afterwards: waitIdle itself runs the
    // completions that are ready, failures included, and returns false when its time is up with a
    // request still open.
    EXPECT_FALSE(client()->waitIdle(0.05)) << "idle with a request unanswered";
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(client()->getOpenCount(), 1u);
    network.answer(REQUEST::CHECK_NEWS, kOk);
    EXPECT_TRUE(client()->waitIdle(1));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(client()->getOpenCount(), 0u);

    // A request left unanswered when the transport goes is cancelled: it completes, silently.
    client()->startAsyncLoad([&calls](WqURLRequest*) { ++calls; }, HttpUtil::buildURL(REQUEST::CHECK_NEWS), "", nullptr);
    // The transport goes while a request is open. The wait below must still succeed, and the call
    // count stays at 3.
    network.uninstall();
    EXPECT_TRUE(client()->waitIdle(1));
    EXPECT_EQ(calls, 3);
}

TEST_F(ScriptedTransportTest, WaitIdleWaitsForTheWorkersOfTheDefaultTransport) {
    // Brings back the default transport, whose transfers run on worker threads, so waitIdle has to
    // wait for work that is not in the main-thread queue yet.
    network.uninstall();
    int calls = 0;
    // Nothing listens on port 9: each transfer fails on its worker, then completes here.
    for (int i = 0; i < 3; ++i)
        client()->startAsyncLoad([&calls](WqURLRequest*) { ++calls; }, "http://127.0.0.1:9/x", "", nullptr, 5);
    EXPECT_TRUE(client()->waitIdle(10));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(client()->getRequestCount(), 0u);
}

TEST_F(ScriptedTransportTest, BlockingLoadTakesItsAnswerAtOnce) {
    // A blocking load cannot wait for a later frame, so its answer must be given beforehand. The
    // type is -1 because the address matches no REQUEST.
    network.answer(-1, "hello");
    WqURLRequest* request = client()->startSyncLoad("http://127.0.0.1:9/order/setPaylog", "a=1");
    EXPECT_EQ(request->status, WqURLRequest::Status::Ok);
    EXPECT_EQ(std::string(request->data.data()), "hello");
    request->release();
    request = client()->startSyncLoad("http://127.0.0.1:9/order/setPaylog", "a=1");
    EXPECT_EQ(request->status, WqURLRequest::Status::TransferFailed) << "no answer given: the load fails";
    request->release();
    // The load that found no answer is recorded as well.
    EXPECT_EQ(network.count(), 2u);
}

} // namespace
