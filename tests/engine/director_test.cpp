// The frame and scene changes: phase order of a step, when run and replace apply, destruction
// order, the fade transition, and the main-thread queue.
#include "2d/LayerColor.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "platform/Clock.h"
#include "render/FrameRecord.h"
#include "render/GLView.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// File-wide because scene hooks and destructors write to it from inside a step, with no link to
// the fixture. SetUp and runFirst clear it, so expected lists start from a known point.
std::vector<std::string> journal;

// A scene whose hooks and destructor go to the journal.
class TraceScene : public Scene {
public:
    // Only the autorelease pool holds the returned scene, so it must be handed to the director or
    // a transition before the next step drains the pool.
    static TraceScene* make(const std::string& name) {
        auto* s = new TraceScene();
        s->init();
        s->autorelease();
        s->_label = name;
        journal.push_back("build " + name);
        return s;
    }
    void onEnter() override {
        journal.push_back("enter " + _label);
        Scene::onEnter();
        if (afterEnter) afterEnter();
    }
    void onExit() override {
        Scene::onExit();
        journal.push_back("exit " + _label);
    }
    ~TraceScene() override { journal.push_back("dtor " + _label); }
    std::function<void()> afterEnter;

private:
    std::string _label;
};

// A node that notes its draws.
class Marker : public Node {
public:
    ENGINE_CREATE_FUNC(Marker)
    std::string label;
    void draw(Renderer*, const Transform&, uint32_t) override { journal.push_back("draw " + label); }
};

// Once autoreleased it has no other owner, so its destructor marks the moment the pool is drained.
struct PoolProbe : Ref {
    ~PoolProbe() override { journal.push_back("pool released"); }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftover scenes can be destroyed by the reset or the drain, and their destructors write
        // to the journal, so it is cleared last.
        director()->reset();
        AutoreleasePool::drain();
        director()->setMainThread();
        Log::clear();
        Log::setEcho(false);
        // The hook captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Log::setErrorHook([this](const std::string& e) { errors.push_back(e); });
        journal.clear();
    }
    void TearDown() override {
        director()->reset();
        AutoreleasePool::drain();
        Clock::setAdvanceWithSteps(false);
        Clock::useFakeClock(false);
        Log::setErrorHook(nullptr);
        Log::setEcho(true);
        if (!expectErrors)
            for (const auto& e : errors) ADD_FAILURE() << "engine error: " << e;
    }
    static Director* director() { return Director::getInstance(); }
    static void step(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) director()->step(dt);
    }
    // One step applies the request, and clearing the journal then drops the build and enter
    // entries. Later lists hold just what the test causes.
    TraceScene* runFirst(const std::string& name) {
        TraceScene* s = TraceScene::make(name);
        director()->runWithScene(s);
        step();
        journal.clear();
        return s;
    }
    std::vector<std::string> errors;
    bool expectErrors = false;
};

// The phases are 1 queue, 2 timers, 3 actions, 4 scene change, 5 rendering, 6 pool. The queue task
// is added after the timer, action and replace, so the expected order must come from the step and
// not from the order of the calls.
TEST_F(DirectorTest, StepRunsQueueSchedulerActionsSceneChangeRenderAndPoolInThatOrder) {
    TraceScene* first = runFirst("first");
    Node* worker = Node::create();
    first->addChild(worker);
    bool once = false;
    worker->schedule(
        [&](float) {
            if (!once) journal.push_back("timer");
            once = true;
        },
        "tick");
    worker->runAction(CallFunc::create([] { journal.push_back("action"); }));
    TraceScene* second = TraceScene::make("second");
    Marker* marker = Marker::create();
    marker->label = "second";
    second->addChild(marker);
    director()->replaceScene(second);
    director()->runOnMainThread([] { journal.push_back("queue"); });
    (new PoolProbe())->autorelease();
    journal.clear();
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"queue", "timer", "action", "exit first", "dtor first",
                                                 "enter second", "draw second", "pool released"}));
}

TEST_F(DirectorTest, RunWithSceneAppliesOnTheNextStepAndReplaceNeverInsideTheCall) {
    TraceScene* first = TraceScene::make("first");
    director()->runWithScene(first);
    // The request is only stored, so even the first scene is not running until a step applies it.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    step();
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    TraceScene* second = TraceScene::make("second");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first); // code after the call still runs on the old screen
    EXPECT_TRUE(first->isRunning());
    step();
    EXPECT_EQ(director()->getRunningScene(), second);
}

TEST_F(DirectorTest, ReplaceTimingDependsOnThePhaseItIsCalledIn) {
    // From a timer (phase 2): applied in the same step.
    TraceScene* first = runFirst("first");
    Node* n = Node::create();
    first->addChild(n);
    n->scheduleOnce([](float) { director()->replaceScene(TraceScene::make("fromTimer")); }, 0, "go");
    step();
    auto* running = dynamic_cast<TraceScene*>(director()->getRunningScene());
    ASSERT_NE(running, nullptr);
    // first has been destroyed by now, so only its address is compared. The new scene was built
    // while first was alive, so the two addresses must differ.
    EXPECT_NE(running, first);

    // From an enter hook (phase 4): applied in the next step.
    TraceScene* entering = TraceScene::make("entering");
    // The change phase is already under way when this hook runs, so the new request waits until
    // that phase comes round again.
    entering->afterEnter = [] { director()->replaceScene(TraceScene::make("fromEnter")); };
    director()->replaceScene(entering);
    step();
    EXPECT_EQ(director()->getRunningScene(), entering);
    step();
    EXPECT_NE(director()->getRunningScene(), entering);
}

TEST_F(DirectorTest, LastRequestWinsAndAnUnrunSceneDiesWithoutEnterOrExit) {
    runFirst("first");
    director()->replaceScene(TraceScene::make("loser"));
    director()->replaceScene(TraceScene::make("winner"));
    step();
    // The loser only ever had the pool's reference besides the request: it dies with the step's drain.
    EXPECT_EQ(journal, (std::vector<std::string>{"build loser", "build winner", "exit first", "dtor first",
                                                 "enter winner", "dtor loser"}));
}

TEST_F(DirectorTest, DirectReplaceDestroysTheOutgoingSceneAfterTheIncomingWasBuilt) {
    TraceScene* first = runFirst("first");
    Marker* child = Marker::create();
    first->addChild(child);
    Node* kept = Node::create();
    // The extra reference lets kept outlive its parent, to show that the dying scene clears the
    // parent pointer and stops the node. The release at the end balances it.
    kept->retain();
    first->addChild(kept);
    director()->replaceScene(TraceScene::make("second"));
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"build second", "exit first", "dtor first", "enter second"}));
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isRunning());
    kept->release();
}

TEST_F(DirectorTest, NullScenesAreEngineErrorsAndChangeNothing) {
    // Without this, TearDown would fail the test for the two expected errors, one from each null
    // scene.
    expectErrors = true;
    TraceScene* first = runFirst("first");
    director()->replaceScene(nullptr);
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
    step();
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(errors.size(), 2u);
}

// After SetUp only the pool holds in, so a test has to pass it to a transition before its first
// step. Once a fade ends, out is destroyed and its pointer must not be followed.
class FadeTest : public DirectorTest {
protected:
    // Outgoing and incoming screens with a colour layer each and a ticking timer.
    void SetUp() override {
        DirectorTest::SetUp();
        out = runFirst("out");
        outLayer = LayerColor::create(Color4B(0, 0, 0, 0));
        outLayer->setTag(1002);
        out->addChild(outLayer);
        outLayer->schedule([this](float) { ++outTicks; }, "tick");
        in = TraceScene::make("in");
        inLayer = LayerColor::create(Color4B(0, 0, 0, 0));
        inLayer->setTag(1004);
        in->addChild(inLayer);
        inLayer->schedule([this](float) { ++inTicks; }, "tick");
        journal.clear();
    }
    // Which screen layer the last frame drew, and the quad's opacity (-1 without a quad).
    std::string drawnLayer() const {
        const FrameRecord& frame = director()->getRenderer()->lastFrame();
        std::string which;
        // Both names are added if both layers were drawn, so a match with one name also proves
        // that the other screen was left out. A fully transparent layer still gets an entry.
        for (const FrameEntry* e : frame.byKind(DrawKind::ColorLayer)) {
            if (e->node.get() == outLayer) which += "out";
            if (e->node.get() == inLayer) which += "in";
        }
        return which;
    }
    // color is written only when a quad exists, so it keeps the caller's value when the result is
    // -1.
    int quadOpacity(Color3B* color = nullptr) const {
        auto quads = director()->getRenderer()->lastFrame().byKind(DrawKind::TransitionQuad);
        if (quads.empty()) return -1;
        if (color) *color = quads.back()->color;
        return quads.back()->opacity;
    }
    TraceScene* out = nullptr;
    TraceScene* in = nullptr;
    LayerColor* outLayer = nullptr;
    LayerColor* inLayer = nullptr;
    int outTicks = 0, inTicks = 0;
};

// At 1/60 s per step the 0.5 s fade takes 30 steps after the one that applies it. The quad rises
// for 15 steps, the screens swap while it is opaque, and it falls for the other 15.
TEST_F(FadeTest, IncomingEntersAtOnceOutgoingExitsAtTheEndAndTheQuadRisesThenFalls) {
    director()->replaceScene(TransitionFade::create(0.5f, in, Color3B::WHITE));
    step(); // applies the transition
    EXPECT_EQ(journal, (std::vector<std::string>{"enter in"}));
    Scene* running = director()->getRunningScene();
    EXPECT_NE(dynamic_cast<TransitionFade*>(running), nullptr);
    EXPECT_EQ(running->getChildByTag(1002), nullptr); // lookups on the transition find no screen
    EXPECT_EQ(running->getChildByTag(1004), nullptr);
    EXPECT_TRUE(director()->isTransitioning());
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    Color3B quadColor;
    EXPECT_EQ(quadOpacity(&quadColor), 0);
    EXPECT_EQ(quadColor, Color3B::WHITE);
    EXPECT_EQ(drawnLayer(), "out");

    std::vector<int> opacities;
    std::vector<std::string> drawn;
    // Entry k - 1 holds the state after step k. Step 30 is left out because it ends the fade.
    for (int k = 1; k <= 29; ++k) {
        step();
        opacities.push_back(quadOpacity());
        drawn.push_back(drawnLayer());
        EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << k;
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"enter in"})); // no exit before d
    for (int k = 1; k < 15; ++k) EXPECT_EQ(drawn[k - 1], "out") << k;
    for (int k = 15; k <= 29; ++k) EXPECT_EQ(drawn[k - 1], "in") << k;
    // Step 7 of the 15 rising ones gives 255 * 7 / 15 = 119. On the way down, step 22 has 8 steps
    // left, which gives 255 * 8 / 15 = 136.
    EXPECT_NEAR(opacities[7 - 1], 255 * 7 / 15, 1);
    EXPECT_EQ(opacities[15 - 1], 255);
    EXPECT_NEAR(opacities[22 - 1], 255 * 8 / 15, 1);
    for (int k = 1; k < 15; ++k) EXPECT_GT(opacities[k], opacities[k - 1]) << k;
    for (int k = 15; k < 29; ++k) EXPECT_LT(opacities[k], opacities[k - 1]) << k;

    step(); // the 30th step after the one that applied it: d reached
    EXPECT_EQ(journal, (std::vector<std::string>{"enter in", "exit out", "dtor out"}));
    EXPECT_EQ(director()->getRunningScene(), in);
    EXPECT_EQ(in->getParent(), nullptr);
    EXPECT_FALSE(director()->isTransitioning());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(quadOpacity(), -1);
    EXPECT_EQ(drawnLayer(), "in");
    EXPECT_EQ(director()->getRunningScene()->getChildByTag(1004), inLayer);
}

TEST_F(FadeTest, BothScenesTimersRunDuringTheFade) {
    director()->replaceScene(TransitionFade::create(0.5f, in));
    step();
    // Counting starts after the applying step, so it does not matter which timers ran in that one.
    // Ten more steps stay well inside the fade.
    int outBefore = outTicks, inBefore = inTicks;
    step(10);
    EXPECT_EQ(outTicks - outBefore, 10);
    EXPECT_EQ(inTicks - inBefore, 10);
}

TEST_F(FadeTest, TouchesAreDroppedWhileTheFadeRuns) {
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, outLayer);
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    // This touch before the fade proves that the listener works, so the unchanged count later is
    // due to the fade.
    dispatcher->touchBegan(1, Vec2(10, 10));
    dispatcher->touchEnded(1, Vec2(10, 10));
    ASSERT_EQ(began, 1);
    director()->replaceScene(TransitionFade::create(0.5f, in));
    step(5);
    dispatcher->touchBegan(2, Vec2(10, 10));
    dispatcher->touchEnded(2, Vec2(10, 10));
    EXPECT_EQ(began, 1);
}

TEST_F(FadeTest, ARequestDuringTheFadeIsAppliedWhenItEnds) {
    director()->replaceScene(TransitionFade::create(0.5f, in));
    step(5); // the applying step and 4 of the 30 the fade lasts
    director()->replaceScene(TraceScene::make("third"));
    // 5 + 25 steps are the applying one and 29 of the fade, so it is still running. The next step
    // ends the fade and applies the stored request too: in becomes current and is replaced at once
    // by third.
    step(25);
    EXPECT_NE(dynamic_cast<TransitionFade*>(director()->getRunningScene()), nullptr);
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter in", "build third", "exit out", "dtor out", "exit in",
                                                 "dtor in", "enter third"}));
}

TEST_F(DirectorTest, MainQueueIsFifoFromSeveralThreads) {
    const int threads = 4, perThread = 500;
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The workers only queue tasks. The tasks themselves run in the step below, on one thread,
        // so ran needs no lock.
        workers.emplace_back([t, &ran] {
            for (int i = 0; i < perThread; ++i)
                director()->runOnMainThread([t, i, &ran] {
                    EXPECT_TRUE(director()->isMainThread());
                    ran.emplace_back(t, i);
                });
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(director()->pendingMainThreadTasks(), static_cast<std::size_t>(threads * perThread));
    step();
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(threads * perThread));
    // Threads may interleave freely, so order is checked per thread: next starts at 0 for a thread
    // not seen before and then expects 1, 2 and so on up to 499.
    std::map<int, int> next;
    for (const auto& r : ran) {
        EXPECT_EQ(r.second, next[r.first]) << "thread " << r.first;
        next[r.first] = r.second + 1;
    }
}

TEST_F(DirectorTest, TasksQueuedDuringTheDrainRunInTheNextStep) {
    std::vector<std::string> log;
    // The drain takes the tasks that were waiting when it began. One queued by a running task
    // stays pending, so unpack and second run now and callback a step later.
    director()->runOnMainThread([&] {
        log.push_back("unpack");
        director()->runOnMainThread([&] { log.push_back("callback"); });
    });
    director()->runOnMainThread([&] { log.push_back("second"); });
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"unpack", "second"}));
    EXPECT_EQ(director()->pendingMainThreadTasks(), 1u);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"unpack", "second", "callback"}));
}

TEST_F(DirectorTest, OnlyTheSteppingThreadIsTheMainThread) {
    // Starts as true so that the check passes only if the thread really wrote false. The join
    // makes that write visible here.
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = director()->isMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(director()->isMainThread());
}

TEST_F(DirectorTest, AutoreleasedObjectsDieAtTheEndOfTheNextStep) {
    runFirst("first");
    Node* holder = Node::create();
    director()->getRunningScene()->addChild(holder);
    (new PoolProbe())->autorelease(); // between steps
    // A delay of 0 fires in the next step's timer phase, so this probe enters the pool during the
    // step and dies in the same drain as the one above.
    holder->scheduleOnce([](float) { (new PoolProbe())->autorelease(); }, 0, "during");
    journal.clear();
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"pool released", "pool released"}));
    EXPECT_EQ(AutoreleasePool::size(), 0u);
}

TEST_F(DirectorTest, WindowSizeFollowsTheViewAndScenesTakeIt) {
    // This is the size before the test sets a view. The scene and layer below are created after
    // the view is set, and take their size from it.
    EXPECT_EQ(director()->getWinSize(), Size(960, 640));
    GLView* view = GLView::create("Quendiro");
    view->setFrameSize(1136, 640);
    director()->setOpenGLView(view);
    EXPECT_EQ(director()->getWinSize(), Size(1136, 640));
    EXPECT_EQ(director()->getVisibleSize(), Size(1136, 640));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1136, 640));
    EXPECT_EQ(LayerColor::create(Color4B(0, 0, 0, 0))->getContentSize(), Size(1136, 640));
}

TEST_F(DirectorTest, FakeClocksAdvanceWithStepsWhenAsked) {
    Clock::useFakeClock(true);
    Clock::setAdvanceWithSteps(true);
    int64_t before = Clock::monotonicMs();
    step(30, 1.0f / 60);
    // 30 steps of 1/60 s are 500 ms, with 1 ms allowed for rounding. Once the setting is off, the
    // same steps leave the clock at exactly the same value.
    EXPECT_NEAR(static_cast<double>(Clock::monotonicMs() - before), 500.0, 1.0);
    Clock::setAdvanceWithSteps(false);
    before = Clock::monotonicMs();
    step(30, 1.0f / 60);
    EXPECT_EQ(Clock::monotonicMs(), before);
}

} // namespace
