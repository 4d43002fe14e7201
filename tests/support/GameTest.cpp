#include "GameTest.h"

#include "GameLinks.h"
#include "HttpUtil.h"
#include "StaticVars.h"
#include "WqHttpClient.h"

#include "base/Director.h"
#include "base/Ref.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"

#include <chrono>
#include <thread>

namespace testsupport {

void resetGameState() {
    StaticVars::reset();
    GameLinks::reset();
}

void GameStateCheck::begin() {
    resetEngine();
    resetGameState();
    // The process's singletons are made before the count, so that the first test to reach one
    // is not blamed for it.
    engine::Director::getInstance();
    engine::TextureCache::getInstance();
    engine::SpriteFrameCache::getInstance();
    HttpUtil::SharedUtil();
    WqHttpClient::getInstance();
    engine::AutoreleasePool::drain();
    _refsAtStart = engine::Ref::liveCount();
}

void GameStateCheck::settleRequests() {
    engine::Director* director = engine::Director::getInstance();
    WqHttpClient* client = WqHttpClient::getInstance();
    auto idle = [&] { return client->getRequestCount() == 0 && director->pendingMainThreadTasks() == 0; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int quietChecks = 0;
    while (quietChecks < 2 && std::chrono::steady_clock::now() < deadline) {
        director->drainMainQueue();
        quietChecks = idle() ? quietChecks + 1 : 0;
        if (quietChecks < 2) std::this_thread::sleep_for(std::chrono::milliseconds(quietChecks ? 5 : 1));
    }
}

void GameStateCheck::end() {
    resetGameState();
    engine::AutoreleasePool::drain();
    // A cancelled request no longer counts as in flight but still completes from its worker
    // thread; such a tail (the servers are local) gets a moment before anything counts as leaked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (engine::Ref::liveCount() != _refsAtStart && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        engine::Director::getInstance()->drainMainQueue();
        engine::AutoreleasePool::drain();
    }
    const long now = engine::Ref::liveCount();
    if (now != _refsAtStart)
        ADD_FAILURE() << "engine objects outlive the test: " << now << " alive, " << _refsAtStart << " at its start";
}

} // namespace testsupport
