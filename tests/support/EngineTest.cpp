/*
 * Brackets each engine test between two resets of the engine's shared singletons. SetUp resets
 * first, then hooks the error log, sizes a window, points the files at the assets and a private
 * folder, and turns on the fake clock. TearDown finishes open requests, resets while the error
 * hook still listens, and then reports the collected errors and, after a failure, the log.
 */
#include "EngineTest.h"

#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "media/MediaCaches.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "render/GLView.h"
#include "render/Renderer.h"

#include "WqHttpClient.h"


namespace testsupport {

using engine::Director;

// Leaves the real clock running and the random seed at 1, so a test that wants the fake clock must
// turn it on after this call.
void resetEngine() {
    Director* director = Director::getInstance();
    director->reset();
    engine::AutoreleasePool::drain();
    engine::Files::getInstance()->reset();
    engine::Clock::useFakeClock(false);
    engine::Clock::setAdvanceWithSteps(false);
    engine::Random::seed(1);
    engine::Settings::getInstance()->reset();
    engine::Audio::getInstance()->reset();
    engine::App::resetPlatform();
    engine::resetMediaCaches();
}

void EngineTest::finishRequests() {
    // A request still on its way completes through the main-thread queue; resetting the engine
    // first would drop its completion and the request with it. Unanswered scripted requests are
    // cancelled (they complete without their callbacks).
    network.uninstall();
    WqHttpClient::getInstance()->waitIdle(20);
    Director::getInstance()->drainMainQueue();
}

void EngineTest::SetUp() {
    resetEngine();
    engine::Log::clear();
    engine::Log::setEcho(false);
    // The hook captures this fixture, so TearDown has to clear it before the fixture is destroyed.
    engine::Log::setErrorHook([this](const std::string& text) { _errors.push_back(text); });
    Director* director = Director::getInstance();
    director->setMainThread();
    engine::GLView* view = engine::GLView::create("Quendiro");
    view->setFrameSize(960, 640);
    director->setOpenGLView(view);
    engine::Files* files = engine::Files::getInstance();
    files->setSearchPaths({std::string(TEST_ASSETS_DIR) + "/"});
    files->setWritablePath(writable.path());
    engine::Clock::useFakeClock(true);
    engine::Clock::setAdvanceWithSteps(true);
}

void EngineTest::TearDown() {
    finishRequests();
    resetEngine();
    engine::Log::setErrorHook(nullptr);
    if (!_allowErrors) {
        for (const auto& e : _errors) ADD_FAILURE() << "engine error: " << e;
    }
    // The failures added just above count as well, so an unexpected engine error also prints the
    // log.
    if (HasFailure()) {
        for (const auto& line : engine::Log::lines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
    }
    engine::Log::setEcho(true);
}

engine::Scene* EngineTest::runScene(engine::Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    frames.step();
    return scene;
}

const engine::FrameRecord& EngineTest::lastFrame() const {
    return Director::getInstance()->getRenderer()->lastFrame();
}

void EngineTest::setWindowSize(float width, float height) {
    Director::getInstance()->getOpenGLView()->setFrameSize(width, height);
}

} // namespace testsupport
