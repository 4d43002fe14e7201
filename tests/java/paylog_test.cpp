// The purchase-log cache: its stored form, removal, and the asynchronous re-send at start against
// a loopback stand-in of the game server's "/order/setPaylog" that can hold its answers.
#include "EngineTest.h"
#include "PythonServer.h"

#include "HttpUtil.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "base/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

engine::Settings* settings() { return engine::Settings::getInstance(); }
std::string cache() { return settings()->getStringForKey("pCache"); }

// ---- The stored form

using PaylogCache = testsupport::EngineTest;

TEST_F(PaylogCache, SavedLogsAreEncodedAndEndWithAComma) {
    unsigned flushes = settings()->flushCount();
    WqLib::savePaylogCache("a=1&b=2");
    WqLib::savePaylogCache("c=3");
    EXPECT_EQ(cache(), "a=1;amp;b=2,c=3,");
    EXPECT_EQ(settings()->flushCount(), flushes + 2);
}

struct RemoveCase {
    const char* name;
    std::string before;
    std::string log;
    std::string after;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class PaylogRemoval : public testsupport::EngineTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(PaylogRemoval, RemovesEveryCopyAndKeepsTheRestInOrder) {
    settings()->setStringForKey("pCache", GetParam().before);
    unsigned flushes = settings()->flushCount();
    WqLib::removePaylogCache(GetParam().log);
    EXPECT_EQ(cache(), GetParam().after);
    EXPECT_EQ(settings()->flushCount(), flushes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaylogRemoval,
    ::testing::Values(RemoveCase{"first", "a=1;amp;b=2,c=3,", "a=1&b=2", "c=3,"},
                      RemoveCase{"middle", "x=1,a=1;amp;b=2,c=3,", "a=1&b=2", "x=1,c=3,"},
                      RemoveCase{"not_cached", "a=1;amp;b=2,c=3,", "d=4", "a=1;amp;b=2,c=3,"},
                      RemoveCase{"both_copies", "c=3,a=1,c=3,", "c=3", "a=1,"},
                      RemoveCase{"prefix_is_another_log", "c=30,c=3,", "c=3", "c=30,"},
                      RemoveCase{"absent_cache", "", "c=3", ""}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

// ---- The re-send

// tests/java/paylog_server.py on an ephemeral loopback port.
class PaylogServer {
public:
    bool start() { return _server.start(PAYLOG_SERVER_SCRIPT); }
    void stop() { _server.stop(); }

    std::string base() const { return _server.url("/zuzazadiduzedi"); }

    // The bodies the server received, in order.
    std::vector<std::string> posts() const {
        std::string text = get("/posts");
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }
    // Answers the held post whose body holds "hold=<key>".
    void release(const std::string& key) const { get("/release?key=" + key); }

private:
    std::string get(const std::string& path) const {
        WqURLRequest* request = WqHttpClient::getInstance()->startSyncLoad(_server.url(path), "");
        std::string text;
        if (request && request->responseCode == 200) text.assign(request->data.begin(), request->data.end());
        if (request) request->release();
        if (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }

    testsupport::PythonServer _server;
};

class PaylogResend : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        server.stop();
        EngineTest::TearDown();
    }
    // Starts the re-send with the game's own reading of the answers; the count of done calls when
    // it returned.
    int restore() {
        int done = 0;
        WqLib::restorePaylog(server.base(), HttpUtil::isAnswerOK, [&done] { ++done; });
        return done;
    }
    // Steps frames until the re-sends of this test have decided `count` posts in all (taken or
    // kept, each logs its outcome).
    bool decided(std::size_t count) {
        return frames.stepUntilRealTime([count] { return decisions() == count; }, 20);
    }
    static std::size_t decisions() {
        const std::string prefix = "restorePaylog: a purchase log was ";
        std::size_t count = 0;
        for (const std::string& line : engine::Log::lines())
            if (line.compare(0, prefix.size(), prefix) == 0) ++count;
        return count;
    }
    bool stepUntil(const std::function<bool()>& condition) { return frames.stepUntilRealTime(condition, 20); }

    PaylogServer server;
};

TEST_F(PaylogResend, PostsEveryLogInOrderAndKeepsOnlyTheOneTheServerRefused) {
    WqLib::savePaylogCache("a=1&b=2");
    WqLib::savePaylogCache("fail=1&sig=x y");
    WqLib::savePaylogCache("c=3");
    unsigned flushes = settings()->flushCount();
    EXPECT_EQ(restore(), 1);
    ASSERT_TRUE(decided(3));
    EXPECT_EQ(server.posts(), (std::vector<std::string>{"a=1&b=2", "fail=1&sig=x y", "c=3"}));
    EXPECT_EQ(cache(), "fail=1;amp;sig=x y,");
    EXPECT_GT(settings()->flushCount(), flushes);

    // The next start sends it again.
    EXPECT_EQ(restore(), 1);
    ASSERT_TRUE(decided(4));
    EXPECT_EQ(server.posts().size(), 4u);
    EXPECT_EQ(server.posts().back(), "fail=1&sig=x y");
    EXPECT_EQ(cache(), "fail=1;amp;sig=x y,");
}

TEST_F(PaylogResend, EveryLogTakenEmptiesTheCache) {
    WqLib::savePaylogCache("a=1&b=2");
    WqLib::savePaylogCache("c=3");
    EXPECT_EQ(restore(), 1);
    ASSERT_TRUE(decided(2));
    EXPECT_EQ(server.posts(), (std::vector<std::string>{"a=1&b=2", "c=3"}));
    EXPECT_EQ(cache(), "");
}

TEST_F(PaylogResend, NothingCachedSendsNothingAndIsDoneAtOnce) {
    for (const char* stored : {",", ",,", ""}) {
        settings()->setStringForKey("pCache", stored);
        EXPECT_EQ(restore(), 1) << stored;
        EXPECT_EQ(cache(), "") << stored;
    }
    EXPECT_TRUE(server.posts().empty());
}

TEST_F(PaylogResend, NoServerKeepsEveryLog) {
    WqLib::savePaylogCache("a=1&b=2");
    WqLib::savePaylogCache("c=3");
    server.stop();  // connection refused
    EXPECT_EQ(restore(), 1);
    ASSERT_TRUE(decided(2));
    EXPECT_EQ(cache(), "a=1;amp;b=2,c=3,");
}

// Only an answer that reads as the server's success takes a log off the cache.
TEST_F(PaylogResend, EveryAnswerButASuccessfulResultKeepsItsLog) {
    const char* const kept[] = {"fail=1",     // HTTP 500
                                "refuse=1",   // 200, result status 1
                                "plain=1"};   // 200, not the server's JSON
    WqLib::savePaylogCache("a=1");
    for (const char* log : kept) WqLib::savePaylogCache(log);
    WqLib::savePaylogCache("c=3");
    EXPECT_EQ(restore(), 1);
    ASSERT_TRUE(decided(5));
    EXPECT_EQ(server.posts().size(), 5u);
    EXPECT_EQ(cache(), "fail=1,refuse=1,plain=1,");
}

// A slow server: the start-up goes on at once, and each log stays cached until its own Ok, while
// a log the Java side caches meanwhile is kept.
TEST_F(PaylogResend, ASlowServerHoldsNothingBackAndEachLogStaysUntilItsOwnOk) {
    WqLib::savePaylogCache("order=1&hold=a");
    WqLib::savePaylogCache("order=2&hold=b");
    WqLib::savePaylogCache("order=3&hold=c");
    EXPECT_EQ(restore(), 1);  // done before any answer

    ASSERT_TRUE(stepUntil([&] { return server.posts().size() == 1; }));
    EXPECT_EQ(cache(), "order=1;amp;hold=a,order=2;amp;hold=b,order=3;amp;hold=c,");
    WqLib::savePaylogCache("order=4");

    server.release("a");
    ASSERT_TRUE(stepUntil([&] { return cache() == "order=2;amp;hold=b,order=3;amp;hold=c,order=4,"; }));
    ASSERT_TRUE(stepUntil([&] { return server.posts().size() == 2; }));
    server.release("b");
    ASSERT_TRUE(stepUntil([&] { return cache() == "order=3;amp;hold=c,order=4,"; }));
    server.release("c");
    ASSERT_TRUE(decided(3));
    EXPECT_EQ(cache(), "order=4,");
    EXPECT_EQ(server.posts(), (std::vector<std::string>{"order=1&hold=a", "order=2&hold=b", "order=3&hold=c"}));
}

// The Java side removes a log while its post is in flight and caches another: the late Ok removes
// nothing else, and a log cached twice is posted twice, each Ok taking one copy.
TEST_F(PaylogResend, WhatTheJavaSideChangesMeanwhileIsLeftAlone) {
    WqLib::savePaylogCache("order=1&hold=a");
    WqLib::savePaylogCache("order=2");
    WqLib::savePaylogCache("order=2");
    EXPECT_EQ(restore(), 1);
    ASSERT_TRUE(stepUntil([&] { return server.posts().size() == 1; }));
    WqLib::removePaylogCache("order=1&hold=a");
    WqLib::savePaylogCache("order=5");
    server.release("a");
    ASSERT_TRUE(decided(3));
    EXPECT_EQ(cache(), "order=5,");
    EXPECT_EQ(server.posts(), (std::vector<std::string>{"order=1&hold=a", "order=2", "order=2"}));
}

} // namespace
