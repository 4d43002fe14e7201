#pragma once
#include "FrameDriver.h"
#include "ScriptedTransport.h"
#include "TempDir.h"
#include "TouchInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class Scene;
class FrameRecord;
} // namespace engine

namespace testsupport {

// Base fixture of every test that touches the engine: a 960x640 window, the staged assets on the
// search path, a fresh writable folder, seeded randomness, fake clocks, and a full reset after.
// The settings store starts empty and writes its file into the writable folder on flush.
// Engine errors fail the test unless the test expects them (allowEngineErrors).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the scene and steps once so that it is the running scene and has entered.
    engine::Scene* runScene(engine::Scene* scene);
    const engine::FrameRecord& lastFrame() const;
    void setWindowSize(float width, float height);
    // Lets every request still on its way complete (TearDown does this before the reset).
    void finishRequests();
    // Sends the test's requests to `network` instead of libcurl from now on (TearDown undoes it).
    void useScriptedNetwork() { network.install(); }

    void allowEngineErrors() { _allowErrors = true; }
    const std::vector<std::string>& engineErrors() const { return _errors; }

    FrameDriver frames;
    TouchInjector touches;
    TempDir writable;
    ScriptedTransport network;

private:
    std::vector<std::string> _errors;
    bool _allowErrors = false;
};

// Puts the engine back to its state at start: used by EngineTest and by tests with their own fixture.
void resetEngine();

} // namespace testsupport
