#pragma once
// Shared fixture of the HTTP client tests: one loopback server per suite, a fresh writable
// folder per test, and a frame pump that waits for the worker threads.

#include "HttpTestServer.h"
#include "TempDir.h"
#include "WqHttpClient.h"
#include "WqURLRequest.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httptest {

// User data that reports its own destruction: proves the client released it.
class Probe : public engine::Ref {
public:
    explicit Probe(bool* gone) : _gone(gone) {}
    ~Probe() override { *_gone = true; }

private:
    bool* _gone;
};

// What a callback saw.
struct Completion {
    int calls = 0;
    int responseCode = 0;
    std::string data;
    int dataSize = -1;
    std::string fileName;
    WqURLRequest::Status status = WqURLRequest::Status::Pending;
    bool onMainThread = false;
    uint64_t frame = 0;
    WqURLRequest* request = nullptr;

    WqURLRequest::Callback callback() {
        return [this](WqURLRequest* r) {
            ++calls;
            responseCode = r->responseCode;
            data.assign(r->data.begin(), r->data.end());
            dataSize = r->dataSize;
            fileName = r->fileName;
            status = r->status;
            onMainThread = engine::Director::getInstance()->isMainThread();
            frame = engine::Director::getInstance()->getTotalFrames();
            request = r;
        };
    }
};

class HttpClientTestBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new HttpTestServer();
        serverStarted = server->start();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(serverStarted) << "could not start tests/fixtures/http_server.py";
        engine::Director::getInstance()->setMainThread();
        engine::Files::getInstance()->setWritablePath(writable.path());
        engine::Log::clear();
        engine::Log::setEcho(false);
        client = WqHttpClient::getInstance();
        liveAtStart = engine::Ref::liveCount();
    }

    void TearDown() override {
        // Every request has completed and been freed; nothing is left listed or queued.
        EXPECT_EQ(client->getRequestCount(), 0u);
        step(2);
        EXPECT_EQ(engine::Director::getInstance()->pendingMainThreadTasks(), 0u);
        EXPECT_EQ(engine::Ref::liveCount(), liveAtStart) << "requests or user data leaked";
        engine::Log::setEcho(true);
    }

    static std::string url(const std::string& path) { return server->url(path); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->step(1.0f / 60.0f);
    }

    // Steps frames until the condition holds. The transfers run on real threads, so the pump
    // sleeps between frames; the limit only keeps a broken test from hanging.
    bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Waits without stepping until the worker has queued something for the main thread.
    bool waitForQueuedTask(double limitSeconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (engine::Director::getInstance()->pendingMainThreadTasks() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static std::string text(const char* bytes, std::size_t size) { return std::string(bytes, size); }

    static HttpTestServer* server;
    static bool serverStarted;
    testsupport::TempDir writable;
    WqHttpClient* client = nullptr;
    long liveAtStart = 0;
};

inline HttpTestServer* HttpClientTestBase::server = nullptr;
inline bool HttpClientTestBase::serverStarted = false;

} // namespace httptest
