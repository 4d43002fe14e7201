// The purchase-log cache: its stored form, removal, and the re-send at start against a loopback
// stand-in of the game server's "/order/setPaylog".
#include "EngineTest.h"
#include "PythonServer.h"

#include "HttpUtil.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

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
        WqURLRequest* request = WqHttpClient::getInstance()->startSyncLoad(_server.url("/posts"), "");
        std::string text;
        if (request && request->responseCode == 200) text.assign(request->data.begin(), request->data.end());
        if (request) request->release();
        if (!text.empty() && text.back() == '\0') text.pop_back();
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }

private:
    testsupport::PythonServer _server;
};

class PaylogResend : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _savedBase = HttpUtil::getBaseAddress();
        ASSERT_TRUE(server.start());
        HttpUtil::setBaseAddress(server.base());
    }
    void TearDown() override {
        HttpUtil::setBaseAddress(_savedBase);
        server.stop();
        EngineTest::TearDown();
    }
    // Runs the re-send; the count of done calls when it returned.
    int restore() {
        int done = 0;
        WqLib::restorePaylog(HttpUtil::getBaseAddress(), [&done] { ++done; });
        return done;
    }

    PaylogServer server;

private:
    std::string _savedBase;
};

TEST_F(PaylogResend, PostsEveryLogInOrderAndKeepsOnlyTheOneTheServerRefused) {
    WqLib::savePaylogCache("a=1&b=2");
    WqLib::savePaylogCache("fail=1&sig=x y");
    WqLib::savePaylogCache("c=3");
    unsigned flushes = settings()->flushCount();
    EXPECT_EQ(restore(), 1);
    EXPECT_EQ(server.posts(), (std::vector<std::string>{"a=1&b=2", "fail=1&sig=x y", "c=3"}));
    EXPECT_EQ(cache(), "fail=1;amp;sig=x y,");
    EXPECT_GT(settings()->flushCount(), flushes);

    // The next start sends it again.
    EXPECT_EQ(restore(), 1);
    EXPECT_EQ(server.posts().size(), 4u);
    EXPECT_EQ(server.posts().back(), "fail=1&sig=x y");
    EXPECT_EQ(cache(), "fail=1;amp;sig=x y,");
}

TEST_F(PaylogResend, EveryLogTakenEmptiesTheCache) {
    WqLib::savePaylogCache("a=1&b=2");
    WqLib::savePaylogCache("c=3");
    EXPECT_EQ(restore(), 1);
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
    EXPECT_EQ(cache(), "a=1;amp;b=2,c=3,");
}

} // namespace
