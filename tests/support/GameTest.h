#pragma once
// The game's own process state around a test: StaticVars and GameLinks back to their start before
// and after it, and every engine object (Ref) the test made gone once it is torn down, so that
// nothing one test leaves behind reaches the next and a leak fails the test that leaked.
#include "EngineTest.h"
#include "JvmFixture.h"

namespace testsupport {

// The two halves of that check, for fixtures that cannot derive from GameTest.
class GameStateCheck {
public:
    // Resets the engine and the game state, and notes how many Refs are alive.
    void begin();
    // Resets the game state, drains the autorelease pool and fails the running test when the
    // number of Refs alive differs from the one noted by begin().
    void end();
    long refsAtStart() const { return _refsAtStart; }

private:
    long _refsAtStart = 0;
};

// The check around a fixture: begun before the fixture's SetUp, ended after its TearDown.
template <class Fixture>
class GameTestOn : public Fixture {
protected:
    void SetUp() override {
        _state.begin();
        Fixture::SetUp();
    }
    void TearDown() override {
        Fixture::TearDown();
        _state.end();
    }

private:
    GameStateCheck _state;
};

// Base fixture of the game's tests: EngineTest with a clean game state and the leak check.
class GameTest : public GameTestOn<EngineTest> {};
// The same for tests that run the stand-in activity in a real JVM.
class JvmGameTest : public GameTestOn<JvmTest> {};

// Puts the game's process state back to its start: StaticVars and GameLinks.
void resetGameState();

} // namespace testsupport
