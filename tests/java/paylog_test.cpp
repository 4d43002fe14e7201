// The purchase-log cache: its stored form, removal, and the re-send at start against a loopback
// stand-in of the game server's "/order/setPaylog".
#include "EngineTest.h"

#include "HttpUtil.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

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
    PaylogServer() = default;
    PaylogServer(const PaylogServer&) = delete;
    PaylogServer& operator=(const PaylogServer&) = delete;
    ~PaylogServer() { stop(); }

    bool start() {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0) return false;
        if (pipe(fromChild) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::string script = PAYLOG_SERVER_SCRIPT;
        char python[] = "python3";
        char* argv[] = {python, &script[0], nullptr};
        int rc = posix_spawnp(&_pid, "python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        _stdin = toChild[1];
        fcntl(_stdin, F_SETFD, FD_CLOEXEC);
        if (rc != 0) {
            _pid = -1;
            close(fromChild[0]);
            stop();
            return false;
        }
        FILE* out = fdopen(fromChild[0], "r");
        char line[128] = {0};
        bool ok = out && std::fgets(line, sizeof line, out) && std::sscanf(line, "PORT=%d", &_port) == 1;
        if (out) std::fclose(out);
        if (!ok) stop();
        return ok;
    }

    void stop() {
        if (_stdin >= 0) {
            close(_stdin);  // the server ends when its stdin closes
            _stdin = -1;
        }
        if (_pid > 0) {
            int status = 0;
            for (int i = 0; i < 100 && waitpid(_pid, &status, WNOHANG) == 0; ++i) usleep(20000);
            if (waitpid(_pid, &status, WNOHANG) == 0) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
            }
            _pid = -1;
        }
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/zuzazadiduzedi"; }

    // The bodies the server received, in order.
    std::vector<std::string> posts() const {
        WqURLRequest* request =
            WqHttpClient::getInstance()->startSyncLoad("http://127.0.0.1:" + std::to_string(_port) + "/posts", "");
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
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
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
        WqLib::restorePaylog([&done] { ++done; });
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
