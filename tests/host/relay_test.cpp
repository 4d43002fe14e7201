// The host's relay between the game and its server: answers pass through, an answer that trickles
// for ever ends at the relay's deadline, and stop() does not wait on a relay that is stuck.
#include "ObservingProxy.h"
#include "PythonServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes of the system time, so the measured spans stay valid.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class RelayTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override {
        ASSERT_TRUE(trickle.start(std::string(TEST_SOURCE_DIR) + "/fixtures/trickle_server.py"));
    }
    testsupport::PythonServer trickle;
};

TEST_F(RelayTest, AnswerThatTricklesForEverEndsAtTheDeadline) {
    host::ObservingProxy proxy;
    // Set before start() and far below the bound of 30 seconds checked later.
    proxy.setDeadline(1);
    ASSERT_TRUE(proxy.start("http://127.0.0.1:" + std::to_string(trickle.port()) + "/base"));
    httplib::Client client("127.0.0.1", std::stoi(proxy.baseURL().substr(17)));
    // Longer than the bound below, so the client cannot give up first and hide a relay that fails
    // to end the answer.
    client.set_read_timeout(60, 0);
    const auto start = Clock::now();
    httplib::Result answer = client.Post("/base/user/login", "loginInfo=x", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 502);
    // A generous bound: without the deadline the relay waits for ever.
    EXPECT_LT(secondsSince(start), 30);
    proxy.stop();
}

TEST_F(RelayTest, StopDoesNotWaitForARelayThatIsStuck) {
    auto proxy = std::make_unique<host::ObservingProxy>();
    ASSERT_TRUE(proxy->start("http://127.0.0.1:" + std::to_string(trickle.port())));
    const int port = std::stoi(proxy->baseURL().substr(17));
    // The request blocks until the relay ends it, so it runs on its own thread while this one
    // calls stop(). The port is copied into the lambda.
    std::future<int> status = std::async(std::launch::async, [port] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        httplib::Result answer = client.Get("/stuck");
        // -1 stands for no HTTP answer at all, which keeps a dropped connection apart from a
        // status sent by the relay.
        return answer ? answer->status : -1;
    });
    while (proxy->requestsSeen().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Timing starts only once the proxy has seen the request; otherwise stop() might run before
    // anything is stuck.
    const auto start = Clock::now();
    proxy->stop(20);
    EXPECT_LT(secondsSince(start), 20) << "stop() waited for its bound";
    // The stuck client still receives a proper 502, and get() waits for its thread.
    EXPECT_EQ(status.get(), 502);
}

} // namespace

namespace {

TEST(RelayLines, AnswersAreDescribedWithTheirStatusBalancesAndReason) {
    struct Case {
        int http;
        const char* body;
        const char* line;
    };
    // A balance reads the same whether it came as the string "100" or as the number 5. An empty
    // message adds nothing to the line, a body without a result packet gives "status none", and
    // for the 502 the HTTP status alone is reported.
    const Case cases[] = {
        {200, R"({"result_packet":{"status":0},"user_packet":{"coins":"100","chips":5,"keys":3}})",
         "status 0 coins 100 chips 5 keys 3"},
        {200, R"({"result_packet":{"status":1,"message":"not_enough_coins"}})", "status 1 \"not_enough_coins\""},
        {200, R"({"result_packet":{"status":2,"message":""}})", "status 2"},
        {200, R"({"maintain_notice":"x"})", "status none +maintain_notice"},
        {200, "<html>", "not JSON"},
        {502, "", "http 502"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::ObservingProxy::describeAnswer(c.http, c.body), c.line) << c.body;
}

} // namespace
