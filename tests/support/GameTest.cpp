#include "GameTest.h"

#include "BingoReportSender.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "StaticVars.h"
#include "WqHttpClient.h"

#include "base/Director.h"
#include "base/Ref.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"

namespace testsupport {

void resetGameState() {
    BingoReportSender::get().reset();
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

void GameStateCheck::end() {
    resetGameState();
    engine::AutoreleasePool::drain();
    const long now = engine::Ref::liveCount();
    if (now != _refsAtStart)
        ADD_FAILURE() << "engine objects outlive the test: " << now << " alive, " << _refsAtStart << " at its start";
}

} // namespace testsupport
