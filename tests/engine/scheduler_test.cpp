// Timers and per-frame updates as the screens use them: the call grid (delay, interval, repeat),
// the registered-before-the-step rule, keys, unscheduling from inside a callback and pausing.
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One timer call: the step it happened in and the dt it was given.
struct Call {
    int frame;
    float dt;
};

// Writes its updates and its destruction to a journal owned by the test. The pointer must be null
// or still valid whenever the node is updated or destroyed.
class Ticker : public Node {
public:
    ENGINE_CREATE_FUNC(Ticker)
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void update(float) override {
        if (journal) journal->push_back("update " + label);
    }
    ~Ticker() override {
        if (journal) journal->push_back("dtor " + label);
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        AutoreleasePool::drain();
        Director::getInstance()->setMainThread();
        Log::setEcho(false);
        // Turns an error logged by the engine into a test failure, even when no expectation looks
        // for it.
        Log::setErrorHook([](const std::string& e) { ADD_FAILURE() << "engine error: " << e; });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // One step is spent on the new scene before counting starts, so a test begins with the
        // scene already running.
        step(1.0f / 60);
        frame = 0;
    }
    void TearDown() override {
        // The reset and the drain come before the hook is removed, so errors logged while nodes
        // are torn down still fail the test.
        Director::getInstance()->reset();
        AutoreleasePool::drain();
        Log::setErrorHook(nullptr);
        Log::setEcho(true);
    }
    void step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a callback sees the number of the step it runs in,
            // starting from 1.
            ++frame;
            Director::getInstance()->step(dt);
        }
    }
    // A node on the stage.
    Ticker* onStage() {
        Ticker* t = Ticker::create();
        scene->addChild(t);
        return t;
    }
    Scene* scene = nullptr;
    int frame = 0;
};

TEST_F(SchedulerTest, CallGridTable) {
    const float f60 = 1.0f / 60;
    struct Case {
        const char* title;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        int steps;
        std::vector<int> frames; // step numbers of the calls, counted from the first step after scheduling
        std::vector<float> dts;  // dt handed to each call (empty: every call gets `interval`)
    } cases[] = {
        {"the first call comes one interval later", 1.0f, Node::REPEAT_FOREVER, 0, f60, 130, {60, 120}, {}},
        {"repeat n gives n + 1 calls", 0.1f, 2, 0, 0.05f, 20, {2, 4, 6}, {}},
        {"two steps of 0.05 fire a 0.1 timer on the second", 0.1f, 0, 0, 0.05f, 5, {2}, {}},
        {"delay first, then the interval; the delay call gets the delay", 5, 3, 3, 1, 30, {3, 8, 13, 18},
         {3, 5, 5, 5}},
        {"a long step fires once per crossed period, on the grid", 0.1f, Node::REPEAT_FOREVER, 0, 0.25f, 2,
         {1, 1, 2, 2, 2}, {}},
        {"a long step does not fire past the repeat count", 0.1f, 1, 0, 1.0f, 3, {1, 1}, {}},
        {"interval 0 runs every step with the step's dt", 0, Node::REPEAT_FOREVER, 0, 0.02f, 3, {1, 2, 3},
         {0.02f, 0.02f, 0.02f}},
        {"once after a delay", 0, 0, 0.5f, 0.1f, 10, {5}, {0.5f}},
        {"once without delay fires on the next step", 0, 0, 0, 0.1f, 3, {1}, {0.1f}},
        {"dt 0 moves no timer", 0.1f, Node::REPEAT_FOREVER, 0, 0, 5, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Ticker* t = onStage();
        std::vector<Call> calls;
        t->schedule([&](float dt) { calls.push_back({frame, dt}); }, c.interval, c.repeat, c.delay, "grid");
        // Zeroed after scheduling, so the first step that can advance the timer is number 1.
        frame = 0;
        step(c.dt, c.steps);
        std::vector<int> frames;
        for (const auto& call : calls) frames.push_back(call.frame);
        // For the 0.25 steps on a 0.1 grid, the first step crosses 0.1 and 0.2, the second 0.3,
        // 0.4 and 0.5, hence 1, 1, 2, 2, 2. The leftover 0.05 is carried over, not lost.
        EXPECT_EQ(frames, c.frames);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // Calls that catch up within one long step each get the interval, not the length of
            // the step.
            float want = c.dts.empty() ? c.interval : c.dts[i];
            EXPECT_NEAR(calls[i].dt, want, 1e-6) << "call " << i;
        }
        // A forever-repeating timer holds references to this round's locals, so its node has to go
        // before the next case steps.
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, BingoCallerGridRunsSeventySixCallsAtFrameExactTimes) {
    // interval 5, repeat 75, delay 3 at 60 steps a second: calls at 3, 8, ..., 378 s.
    Ticker* t = onStage();
    std::vector<int> frames;
    t->schedule([&](float) { frames.push_back(frame); }, 5.0f, 75, 3.0f, "callNumber");
    frame = 0;
    // Runs two seconds past the last expected call, so an extra call from drifting time would have
    // a chance to show up as a wrong step number.
    step(1.0f / 60, 380 * 60);
    ASSERT_EQ(frames.size(), 76u);
    // 3 s x 60 = 180 for the delay, then 5 s x 60 = 300 more for the second call at 480.
    EXPECT_EQ(frames.front(), 180);
    EXPECT_EQ(frames[1], 480);
    EXPECT_EQ(frames.back(), 378 * 60);
    // A timer that has used up its repeats gives up its key without being unscheduled.
    EXPECT_FALSE(t->isScheduled("callNumber"));
}

TEST_F(SchedulerTest, ATimerRegisteredDuringAStepFirstAdvancesInTheNext) {
    Ticker* t = onStage();
    std::vector<std::string> log;
    // From a main-thread task (phase 1 of the step): registered after the step began.
    Director::getInstance()->runOnMainThread([&] {
        t->schedule([&](float dt) { log.push_back("queued " + std::to_string(frame) + " " + std::to_string(dt)); },
                    "fromQueue");
    });
    // From another timer's callback.
    t->schedule(
        [&](float) {
            // The outer timer runs every step; without this check it would register the inner one
            // anew each time and keep putting off its first call.
            if (!t->isScheduled("fromTimer"))
                t->schedule([&](float) { log.push_back("inner " + std::to_string(frame)); }, "fromTimer");
        },
        "outer");
    frame = 0;
    step(0.5f, 2);
    // Both were registered during step 1, one before the timers ran and one while they ran, and
    // both wait for step 2. The full dt of 0.5 is then handed over.
    EXPECT_EQ(log, (std::vector<std::string>{"queued 2 0.500000", "inner 2"}));
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainKeepsOneEntryWithTheNewSettings) {
    Ticker* t = onStage();
    std::vector<std::string> log;
    t->schedule([&](float) { log.push_back("old " + std::to_string(frame)); }, 1.0f, "sync");
    frame = 0;
    step(0.25f, 2);
    t->schedule([&](float) { log.push_back("new " + std::to_string(frame)); }, 0.5f, "sync");
    step(0.25f, 6); // counting restarts at the re-schedule: calls 0.5 s and 1.0 s later
    // The old timer was due at step 4, but by then only the new function is registered under the
    // key. The half second already counted is dropped; carried over, it would bring the first new
    // call forward to step 3.
    EXPECT_EQ(log, (std::vector<std::string>{"new 4", "new 6", "new 8"}));
    t->unschedule("sync");
    EXPECT_FALSE(t->isScheduled("sync"));
}

TEST_F(SchedulerTest, UnscheduleInsideItsOwnCallbackStopsEvenTheCatchUpCalls) {
    Ticker* t = onStage();
    int calls = 0;
    t->schedule(
        [&](float) {
            ++calls;
            t->unschedule("once");
        },
        0.1f, "once");
    step(1.0f); // ten periods crossed in one step
    step(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->isScheduled("once"));
}

TEST_F(SchedulerTest, RescheduleInsideItsOwnCallbackStartsTheNewGridNextStep) {
    Ticker* t = onStage();
    std::vector<int> frames;
    // Stored in a named variable so that the lambda can schedule itself again.
    std::function<void(float)> tick = [&](float) {
        frames.push_back(frame);
        t->schedule(tick, 0.2f, "tick");
    };
    t->schedule(tick, 0.1f, "tick");
    frame = 0;
    step(0.5f, 2); // each call re-schedules: one call per step, never a catch-up on the old grid
    // The old 0.1 grid had five periods in the first step and the 0.2 grid has two in the second,
    // yet each first call replaces the timer and cancels the rest of that step.
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, OffStageAndPausedNodesDoNotAdvance) {
    Ticker* t = Ticker::create();
    // The test holds its own reference, because for part of the time no parent does.
    t->retain();
    std::vector<int> frames;
    t->schedule([&](float) { frames.push_back(frame); }, 0.1f, "tick");
    frame = 0;
    step(0.05f, 10); // built in init, not on the stage yet
    EXPECT_TRUE(frames.empty());
    scene->addChild(t);
    frame = 0;
    step(0.05f, 4);
    // Time spent off the stage is not saved up: the first call needs two full steps after the node
    // was added.
    EXPECT_EQ(frames, (std::vector<int>{2, 4}));
    t->pause();
    step(0.05f, 4);
    t->resume();
    step(0.05f, 2);
    // Steps 5 to 8 are paused and add nothing, so steps 9 and 10 together make up the next 0.1.
    EXPECT_EQ(frames, (std::vector<int>{2, 4, 10}));
    // Passing false keeps the timers registered, so they survive the removal.
    t->removeFromParentAndCleanup(false); // off the stage again: paused, still scheduled
    step(0.05f, 4);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_TRUE(t->isScheduled("tick"));
    t->release();
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimersEachInRegistrationOrder) {
    std::vector<std::string> log;
    Ticker* a = onStage();
    Ticker* b = onStage();
    a->journal = b->journal = &log;
    a->label = "a";
    b->label = "b";
    // b registers before a, the reverse of the order in which the nodes were added, so the result
    // shows which order counts. Both use the key "t", which is separate for each node.
    b->schedule([&](float) { log.push_back("timer b"); }, "t");
    a->schedule([&](float) { log.push_back("timer a"); }, "t");
    // Registered after the timers, yet updates run first in a step.
    b->scheduleUpdate();
    a->scheduleUpdate();
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update b", "update a", "timer b", "timer a"}));
    // The nodes live until TearDown and write to the journal when destroyed, by which time this
    // local log is gone.
    a->journal = b->journal = nullptr;
}

TEST_F(SchedulerTest, ANodeRemovingItselfInItsOwnCallbackIsFreedAfterTheCallbackReturns) {
    std::vector<std::string> log;
    Ticker* t = onStage();
    t->journal = &log;
    t->label = "t";
    AutoreleasePool::drain(); // only the scene holds it now
    t->schedule(
        [&](float) {
            t->removeFromParent();
            // The scene's reference is gone, and the remaining one keeps the node alive while its
            // callback runs. That is why t can still be read here.
            log.push_back("after removal, references " + std::to_string(t->getReferenceCount()));
            log.push_back(t->getParent() ? "parented" : "detached");
        },
        "selfRemove");
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"after removal, references 1", "detached", "dtor t"}));
}

TEST_F(SchedulerTest, ATimerOfANodeDestroyedEarlierInThePassNeverRuns) {
    Ticker* killer = onStage();
    Ticker* victim = onStage();
    // Leaves the scene as the only holder, so removing victim destroys it at once, in the middle
    // of the pass.
    AutoreleasePool::drain();
    int victimCalls = 0;
    // Registered before the victim's timer, so it runs first in the same step.
    killer->scheduleOnce([&](float) { victim->removeFromParent(); }, 0, "kill");
    victim->schedule([&](float) { ++victimCalls; }, "victim");
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(SchedulerTest, StandaloneSchedulerMarksItsOwnPasses) {
    // Without a Director step, each update() is a step boundary by itself.
    Scheduler scheduler;
    // Never added to a scene: here the node serves only as the target that the key belongs to.
    Ticker* t = Ticker::create();
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, t, 0.5f, 1, 0, false, "k");
    scheduler.update(0.5f);
    scheduler.update(0.5f);
    scheduler.update(0.5f);
    // A repeat of 1 means two calls, so the third update finds nothing left to run.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(scheduler.isScheduled("k", t));
}

} // namespace
