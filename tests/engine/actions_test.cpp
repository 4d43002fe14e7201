/*
 * Checks how the engine's actions change nodes over simulated time: timing, order, repeats,
 * easing, end values and what survives when nodes or actions are removed. The fixture puts a node
 * on a running scene, and its step() hands the director a chosen dt, so results follow from that
 * dt and not from the speed of the machine. Tests then read the node's properties or the log
 * filled by mark() callbacks. Probe objects raise a flag from their destructors, and a counting
 * operator new lets one test compare heap use. An engine error fails the test unless
 * expectErrors() was called first.
 */
#include "2d/Node.h"
#include "2d/Scene.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

// Counts every heap allocation of this test program, to prove that lazy repeats allocate nothing
// per cycle. The frees go through an out-of-line helper so the compiler does not pair them with
// the replaced operator new.
namespace {
// Constant-initialised, so allocations made by static initialisers before main() already find a
// valid counter. Atomic, because another thread may allocate at the same moment.
std::atomic<long> g_allocations{0};
} // namespace
// AddressSanitizer brings its own allocator, which a replaced operator new would fight with; there
// the count stays 0 and only the normal build checks it.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
__attribute__((noinline)) void releaseBlock(void* p) { std::free(p); }
} // namespace
// The standard operator new[] forwards here, so plain array allocations are counted as well.
void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like running out of memory; asking for one byte
    // keeps a zero-sized new valid.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { releaseBlock(p); }
// The compiler may pick this sized form for a delete expression. It has to end in free() like the
// other one, since the block came from malloc.
void operator delete(void* p, std::size_t) noexcept { releaseBlock(p); }
#endif

using namespace engine;

namespace {

const float kFrame = 1.0f / 60.0f;

// A node that reports its destruction.
class ProbeNode : public Node {
public:
    // Returns an autoreleased node: the caller owns nothing, and without a parent or a retain()
    // the node dies when the pool drains.
    static ProbeNode* create(bool* destroyed) {
        auto* n = new ProbeNode();
        n->init();
        n->_destroyed = destroyed;
        n->autorelease();
        return n;
    }
    ~ProbeNode() override {
        if (_destroyed) *_destroyed = true;
    }

private:
    // Borrowed from the test, usually a local bool. The node has to die before the test body ends,
    // because TearDown() runs after that local is gone and the destructor would write through a
    // dangling pointer.
    bool* _destroyed = nullptr;
};

// A plain object that reports its destruction.
class ProbeRef : public Ref {
public:
    static ProbeRef* create(bool* destroyed) {
        auto* r = new ProbeRef();
        r->_destroyed = destroyed;
        r->autorelease();
        return r;
    }
    ~ProbeRef() override {
        if (_destroyed) *_destroyed = true;
    }

private:
    // Same rule as for ProbeNode: the flag must outlive the object, so tests let the object die
    // inside their own body.
    bool* _destroyed = nullptr;
};

// A running scene with one node on it; steps count frames so callbacks can record when they ran.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->setMainThread();
        Log::setEcho(false);
        // Turns an engine error into a test failure, so a test that checks only positions still
        // notices one. After expectErrors() the errors are counted instead, for the test to
        // compare.
        Log::setErrorHook([this](const std::string& message) {
            if (_expectErrors)
                ++errors;
            else
                ADD_FAILURE() << "engine error: " << message;
        });
        scene = Scene::create();
        d->runWithScene(scene);
        // Lets the director take up the scene without any time passing. It goes around the
        // fixture's step(), so `frame` is still 0 when the test begins.
        d->step(0);
        node = addNode();
        // Drops the pool's references from the setup; the scene graph keeps the node alive from
        // here on, and later drains free only what the test itself made.
        AutoreleasePool::drain();
    }

    void TearDown() override {
        // Tears the scene down while the error hook is still set, so errors raised during the
        // teardown are reported too.
        Director::getInstance()->reset();
        AutoreleasePool::drain();
        // The hook captured this fixture, which is destroyed after the test; left in place it
        // would be called with a dangling pointer.
        Log::setErrorHook(nullptr);
    }

    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }

    void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the director runs, so a callback fired during the first step records
            // frame 1, not 0.
            ++frame;
            Director::getInstance()->step(dt);
        }
    }

    // A CallFunc that appends `name` (and the frame) to the log.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] {
            calls += name;
            frames.push_back(frame);
        });
    }

    // Call it before the action that provokes the error: the hook reads the flag at the moment the
    // error is logged.
    void expectErrors() { _expectErrors = true; }

    Scene* scene = nullptr;
    Node* node = nullptr;
    int frame = 0;
    std::string calls;
    std::vector<int> frames;
    int errors = 0;

private:
    bool _expectErrors = false;
};

// ---- Frame timing and sequences

TEST_F(ActionsTest, SequenceStepsLandOnTheFramesTheirDurationsCover) {
    // The delay fills frames 1 to 30 and the move frames 31 to 45, which is where "a" and "b" are
    // expected.
    node->runAction(Sequence::create(DelayTime::create(0.5f), mark("a"), MoveBy::create(0.25f, Vec2(60, 0)), mark("b"),
                                     nullptr));
    step(29);
    EXPECT_EQ(calls, "");
    step();
    EXPECT_EQ(calls, "a");
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    step(8);
    // Frame 38 is 8 of the move's 15 frames: 60 * 8 / 15 = 32.
    EXPECT_NEAR(node->getPositionX(), 32, 0.01);
    step(7);
    EXPECT_EQ(calls, "ab");
    EXPECT_EQ(frames, (std::vector<int>{30, 45}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OneBigStepRunsEveryInstantActionOnceAndInOrder) {
    const Vec2 end(40, 50);
    node->runAction(Sequence::create(mark("a"), DelayTime::create(0.1f), mark("b"), DelayTime::create(0), mark("c"),
                                     MoveTo::create(0.1f, end), mark("d"), DelayTime::create(1), mark("e"), nullptr));
    // The steps up to "d" need 0.1 + 0 + 0.1 = 0.2 s, so 0.3 s of this step go into the last
    // delay. That delay stands at 0.8 s after the second step and passes its 1 s in the third,
    // where "e" fires.
    step(1, 0.5f);
    EXPECT_EQ(calls, "abcd");
    EXPECT_EQ(node->getPosition(), end);
    step(1, 0.5f);
    EXPECT_EQ(calls, "abcd");
    step(1, 0.5f);
    EXPECT_EQ(calls, "abcde");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, LeftoverTimeOfAFinishedStepGoesToTheNextInTheSamePass) {
    node->runAction(Sequence::create(DelayTime::create(0.005f), mark("a"), nullptr));
    node->runAction(Sequence::create(MoveBy::create(0.01f, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 100)), nullptr));
    step();
    EXPECT_EQ(calls, "a");
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    // The first move uses 0.01 s of the 0.01667 s frame; the 0.00667 s left over carry the second
    // move about 0.67 points up. Dropping the remainder would leave y at 0 and make long sequences
    // lag.
    EXPECT_NEAR(node->getPositionY(), 100 * (kFrame - 0.01), 1e-3);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestMemberAndHandsOnTheRest) {
    // The members end after 6, 18 and 12 frames, so the spawn hands over at frame 18, although the
    // move and the fade are done by then.
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.1f, Vec2(10, 0)), DelayTime::create(0.3f), FadeOut::create(0.2f), nullptr),
        mark("a"), nullptr));
    step(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    step(11);
    EXPECT_EQ(calls, "");
    EXPECT_EQ(node->getOpacity(), 0);
    step();
    EXPECT_EQ(calls, "a");
    EXPECT_EQ(frames, std::vector<int>{18});
}

TEST_F(ActionsTest, ActionsStartedDuringAPassFirstMoveInTheNextStepWithItsFullDt) {
    // Were the new move given this pass's time, x would already be 1 after the first step. Both
    // checks together show that it neither moves early nor loses the step that follows.
    node->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this] {
                                         calls += "x";
                                         node->runAction(MoveBy::create(1, Vec2(60, 0)));
                                     }),
                                     nullptr));
    step();
    EXPECT_EQ(calls, "x");
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    step();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(ActionsTest, ActionStartedByATimerInTheSameStepWaitsForTheNextStep) {
    // The timer removes itself while it is running, so the move is started once and the next step
    // does not add a second one.
    node->schedule(
        [this](float) {
            node->unschedule("start");
            node->runAction(MoveBy::create(1, Vec2(60, 0)));
        },
        "start");
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    step();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(ActionsTest, ChainRestartingItselfFromItsCallbackAdvancesOncePerStep) {
    int count = 0;
    // Named as a std::function so that the lambda can hand itself to the next CallFunc. It is
    // captured by reference and must outlive the chain, which ends at the tenth call, inside this
    // test.
    std::function<void()> again;
    again = [&] {
        ++count;
        // A 0.005 s delay would fit three times into one frame. The count still rises by one per
        // step, because a chain started during a pass waits for the next; otherwise a restart with
        // no delay could loop forever within one pass.
        if (count < 10) node->runAction(Sequence::create(DelayTime::create(0.005f), CallFunc::create(again), nullptr));
    };
    node->runAction(Sequence::create(DelayTime::create(0.005f), CallFunc::create(again), nullptr));
    for (int i = 1; i <= 10; ++i) {
        step();
        EXPECT_EQ(count, i);
    }
}

// ---- Start values, overlap, order

TEST_F(ActionsTest, StartValuesAreReadAtTheFirstAdvance) {
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Moved after runAction() but before the first advance: half of the 10 points on top of 100
    // gives 105, whereas a start value read in runAction() would give 5.
    node->setPosition(100, 0);
    step(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 105);

    Node* other = addNode();
    other->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 3), nullptr));
    step(1, 0.25f);
    other->setScale(2); // set while the sequence is still waiting: the ScaleTo starts from 2
    // 0.25 + 0.5 s have passed, 0.25 s beyond the delay. That is half of the scaling, so the scale
    // is halfway from 2 to 3.
    step(1, 0.5f);
    EXPECT_FLOAT_EQ(other->getScale(), 2.5f);
}

TEST_F(ActionsTest, TwoActionsOnOnePropertyBothApplyAndTheLaterStartedWins) {
    node->runAction(MoveTo::create(1, Vec2(100, 0)));
    Action* later = node->runAction(MoveTo::create(1, Vec2(0, 100)));
    step(1, 0.5f);
    // The earlier one moved first to (50, 0); the later one read that as its start and applied last.
    EXPECT_EQ(node->getPosition(), Vec2(25, 50));
    // The earlier one kept running underneath.
    node->stopAction(later);
    // The first move has now had 0.75 s and stands at (75, 0). It writes a position worked out
    // from its own start and elapsed time, so the detour to (25, 50) leaves no trace.
    step(1, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(75, 0));
}

TEST_F(ActionsTest, TargetsRunInTheOrderTheyFirstGotAnActionThenActionsInStartOrder) {
    Node* first = addNode();
    Node* second = addNode();
    // `second` gets an action before `first` does, so it leads the pass although it was added to
    // the scene later. Its "s2" runs with "s1", ahead of "f1", despite being started last.
    second->runAction(mark("s1"));
    first->runAction(mark("f1"));
    second->runAction(mark("s2"));
    step();
    EXPECT_EQ(calls, "s1s2f1");
}

// Dropped targets are swept out of the list in batches: across a sweep, the survivors keep their
// order, a target given actions again runs them once per pass, and a paused target keeps its state.
TEST_F(ActionsTest, ManyTargetsComingAndGoingKeepOrderAndRunOncePerPass) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 60; ++i) nodes.push_back(addNode());
    auto slide = [] { return MoveBy::create(100, Vec2(6000, 0)); }; // 1 point per frame
    for (Node* n : nodes) n->runAction(slide());
    // Paused before the first step, so its slide exists but has not advanced; a sweep must keep
    // both the action and the pause.
    nodes[59]->pause();
    step();
    for (int i = 0; i < 50; ++i) nodes[i]->stopAllActions(); // past the sweep threshold
    // Node 3 lost its place in the order when its actions were stopped. Given new ones it goes
    // behind the survivors, so "c" comes after "a" from node 52 and "b" from node 55.
    nodes[3]->runAction(slide());
    nodes[3]->runAction(mark("c"));
    nodes[55]->runAction(mark("b"));
    nodes[52]->runAction(mark("a"));
    step();
    EXPECT_EQ(calls, "abc");
    for (int i = 0; i < 60; ++i) {
        // Two frames moved the survivors and node 3 by 2 points, the other stopped nodes got the
        // first frame only, and node 59 is paused. A target visited twice in a pass would show up
        // as 3.
        float expected = i == 59 ? 0 : (i >= 50 || i == 3) ? 2 : 1;
        EXPECT_NEAR(nodes[i]->getPositionX(), expected, 1e-3) << "node " << i;
    }
    nodes[59]->resume();
    step();
    EXPECT_NEAR(nodes[59]->getPositionX(), 1, 1e-3);
    EXPECT_NEAR(nodes[3]->getPositionX(), 3, 1e-3);
    EXPECT_NEAR(nodes[4]->getPositionX(), 1, 1e-3);
}

TEST_F(ActionsTest, PausedTargetsAreSkippedAndResumeWhereTheyStopped) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    step(6);
    node->pause();
    // Half a second passes here. Were it added on resuming, x would end near 42 instead of 12.
    step(30);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-3);
    node->resume();
    step(6);
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3);

    Node* offStage = Node::create();
    // create() returns an autoreleased node and no parent holds it yet, so the test keeps it alive
    // until the scene takes over.
    offStage->retain();
    offStage->runAction(MoveBy::create(1, Vec2(60, 0)));
    step(10);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 0);
    scene->addChild(offStage);
    offStage->release();
    // Six frames of movement, not sixteen: the ten steps spent off stage did not count towards the
    // action.
    step(6);
    EXPECT_NEAR(offStage->getPositionX(), 6, 1e-3);
}

// ---- Repeats

struct RepeatCase {
    const char* name;
    // Builds the repeat around the counting callback. It is called inside the test body, so the
    // action is made after SetUp() and not while the suite is being registered.
    std::function<Action*(CallFunc*)> build;
    float dt;
    int steps;
    int expectedCalls;
};
// GoogleTest uses this to print the parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatCounts : public ActionsTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCounts, RunsEachCrossedCycleOnce) {
    const RepeatCase& c = GetParam();
    int count = 0;
    node->runAction(c.build(CallFunc::create([&count] { ++count; })));
    step(c.steps, c.dt);
    EXPECT_EQ(count, c.expectedCalls);
}

// With the callback first in a 0.1 s cycle, one step of 0.35 s enters the cycles starting at 0,
// 0.1, 0.2 and 0.3 s, hence 4 calls. Steps of 10 s would cross a hundred cycles each, but the
// count holds them to 3. A cycle without length runs once per pass whatever the dt, because no
// amount of time could ever use it up.
INSTANTIATE_TEST_SUITE_P(
    Actions, RepeatCounts,
    ::testing::Values(
        RepeatCase{"FiveCyclesOfATenthAt60",
                   [](CallFunc* f) { return Repeat::create(Sequence::create(DelayTime::create(0.1f), f, nullptr), 5); },
                   kFrame, 120, 5},
        RepeatCase{"ForeverCountsEveryCycle",
                   [](CallFunc* f) {
                       // 60 frames make one second, so ten cycles of 0.1 s end, the last exactly
                       // on the final frame; rounding that loses a cycle would give 9.
                       return RepeatForever::create(Sequence::create(DelayTime::create(0.1f), f, nullptr));
                   },
                   kFrame, 60, 10},
        RepeatCase{"OneBigStepCrossesSeveralCycles",
                   [](CallFunc* f) { return Repeat::create(Sequence::create(f, DelayTime::create(0.1f), nullptr), 10); },
                   0.35f, 1, 4},
        RepeatCase{"BigStepsStopAtTheCount",
                   [](CallFunc* f) { return Repeat::create(Sequence::create(DelayTime::create(0.1f), f, nullptr), 3); },
                   10.0f, 2, 3},
        RepeatCase{"ZeroLengthCycleOncePerPass", [](CallFunc* f) { return Repeat::create(f, 3); }, 1.0f, 2, 2},
        RepeatCase{"ZeroLengthCycleStopsAtTheCount", [](CallFunc* f) { return Repeat::create(f, 3); }, kFrame, 10, 3},
        RepeatCase{"ZeroLengthForeverOncePerPass", [](CallFunc* f) { return RepeatForever::create(f); }, 5.0f, 7, 7},
        RepeatCase{"ZeroTimesRunsNothing", [](CallFunc* f) { return Repeat::create(f, 0); }, kFrame, 3, 0}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, RepeatRereadsStartValuesEveryCycleAndFinishes) {
    // Each cycle takes its start from where the previous one ended: 10, 20, 30. Reusing the first
    // start value would bring the node back to 10 every time.
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    step(6);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    step(12);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, MillionCycleRepeatCostsNothingUpFrontNorPerCycle) {
    int count = 0;
    AutoreleasePool::drain(); // same pool growth for both builds
    long before = Ref::liveCount();
    long allocBefore = g_allocations;
    auto* small = Repeat::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++count; }), nullptr), 10);
    long smallRefs = Ref::liveCount() - before;
    long smallAllocs = g_allocations - allocBefore;
    // Keeps the small repeat alive through the drain below, so its release cannot disturb the
    // counts taken for the huge one.
    small->retain();
    AutoreleasePool::drain();
    before = Ref::liveCount();
    allocBefore = g_allocations;
    auto* huge =
        Repeat::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++count; }), nullptr), 1000000);
    // Same object count for 10 and for 1,000,000 cycles: the inner sequence is not copied per
    // cycle. The allocation check below says the same for the heap, though it compares 0 with 0
    // where the replaced operator new is compiled out.
    EXPECT_EQ(Ref::liveCount() - before, smallRefs);
    EXPECT_EQ(g_allocations - allocBefore, smallAllocs);
    EXPECT_FLOAT_EQ(huge->getDuration(), 200000.0f);
    small->release();

    // Driven directly: nothing is allocated and no object is made while cycles go by.
    huge->startWithTarget(node);
    // Half a cycle ahead, so the later steps end in the middle of a cycle and rounding cannot tip
    // a boundary. It also puts whatever the first advance may allocate before the readings that
    // follow.
    huge->step(0.1f);
    long live = Ref::liveCount();
    long allocs = g_allocations;
    for (int i = 0; i < 1000; ++i) huge->step(0.2f);
    huge->step(1.0f); // five cycles in one advance
    EXPECT_EQ(g_allocations - allocs, 0);
    EXPECT_EQ(Ref::liveCount(), live);
    // The total is about 201.1 s; divided by 0.2 s that is 1005 full cycles, 1000 from the loop
    // and 5 from the last step.
    EXPECT_EQ(count, 1005);
    EXPECT_FALSE(huge->isDone());
    // 0.2f is slightly more than 0.2, and over 1000 steps that adds about 3e-6, more than the
    // tolerance. So the expected value uses the float widened to double, and an elapsed time
    // summed in float would drift too far to pass.
    EXPECT_NEAR(huge->getElapsed(), 0.1 + 1000 * static_cast<double>(0.2f) + 1.0, 1e-6);
}

// ---- Removal and destruction during a pass

TEST_F(ActionsTest, ActionsAfterRemoveSelfNeverRunAndTheNodeIsFreedAfterThePass) {
    bool destroyed = false;
    Node* probe = ProbeNode::create(&destroyed);
    scene->addChild(probe);
    probe->runAction(Sequence::create(mark("a"), RemoveSelf::create(), mark("b"), nullptr));
    // One second is ample for the whole sequence, so "b" is missing because of the removal and not
    // for lack of time.
    step(1, 1.0f);
    EXPECT_EQ(calls, "a");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildByTag(Node::INVALID_TAG), nullptr);
    step(3);
    EXPECT_EQ(calls, "a");
}

TEST_F(ActionsTest, CallbackRemovingItsOwnNodeRunsToTheEndAndTheNodeDiesAfterwards) {
    bool destroyed = false;
    bool aliveInside = false;
    ProbeNode* probe = ProbeNode::create(&destroyed);
    scene->addChild(probe);
    probe->runAction(Sequence::create(CallFunc::create([&] {
                                          probe->removeFromParent();
                                          // Read right after the removal: the node must outlive
                                          // its own callback, since the running action still
                                          // refers to it. The same flag is true once step()
                                          // returns.
                                          aliveInside = !destroyed;
                                          probe->setPosition(1, 1); // still safe to touch here
                                      }),
                                      mark("after"), nullptr));
    step();
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(calls, "");
}

TEST_F(ActionsTest, CallFuncNeverFiresOnANodeRemovedWithCleanup) {
    Node* victim = addNode();
    // The test touches the victim after its removal and adds it again, so it needs a reference of
    // its own.
    victim->retain();
    // An earlier target of the pass removes the victim in the very step its callback is due.
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { victim->removeFromParent(); }),
                                     nullptr));
    victim->runAction(Sequence::create(DelayTime::create(0.1f), mark("never"), nullptr));
    // Both delays end within this step. `node` got its action first and therefore runs first,
    // removing the victim before its callback comes up in the same pass.
    step(1, 0.2f);
    EXPECT_EQ(victim->getNumberOfRunningActions(), 0u);
    // Back on stage, nothing of the old sequence is left to fire.
    scene->addChild(victim);
    step(10);
    EXPECT_EQ(calls, "");
    victim->release();
}

TEST_F(ActionsTest, CallbackMayStopActionsAndRunNewOnes) {
    // Captured by reference and assigned further down, before the first step; the callback sees
    // the finished pointer and not this null.
    Action* later = nullptr;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->stopAction(later); // started after us: never advances
                                         node->stopAllActions();  // includes this very sequence
                                         node->runAction(MoveBy::create(1, Vec2(60, 0)));
                                     }),
                                     mark("rest"), nullptr));
    later = node->runAction(mark("later"));
    step();
    EXPECT_EQ(calls, "");
    // The one action left is the move started after stopAllActions(): the stop covers what existed
    // then, not what the callback adds later.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    step();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(ActionsTest, DestroyingANodeDropsItsActionsWithoutKeepingItAlive) {
    bool destroyed = false;
    ProbeNode* probe = ProbeNode::create(&destroyed);
    scene->addChild(probe);
    probe->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    step();
    long live = Ref::liveCount();
    // The parent held the last reference, so the node dies right here, before any drain. If the
    // action manager retained its targets, `destroyed` would still be false.
    probe->removeFromParentAndCleanup(false); // actions stay, but do not hold the node
    EXPECT_TRUE(destroyed);
    AutoreleasePool::drain();
    EXPECT_LT(Ref::liveCount(), live - 2); // node, forever, rotate
    // Passes over the emptied entry: a leftover pointer to the freed node would be used here.
    step(3);
}

// ---- Tags

TEST_F(ActionsTest, StopActionByTagStopsEveryMatch) {
    for (int i = 0; i < 3; ++i) {
        Action* a = MoveBy::create(1, Vec2(10, 0));
        a->setTag(7);
        node->runAction(a);
    }
    Action* keep = FadeOut::create(1);
    keep->setTag(8);
    node->runAction(keep);
    step();
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getActionByTag(8), keep);
    float x = node->getPositionX();
    step(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
    // One frame of the fade leaves about 250.75, and six frames about 229.5. Staying below 250
    // shows that the action with tag 8 went on after the others were stopped.
    EXPECT_LT(node->getOpacity(), 250);
}

// ---- The kept-object callback

TEST_F(ActionsTest, KeptObjectIsHeldUntilTheActionDiesEvenWhenStoppedBeforeFiring) {
    bool destroyed = false;
    bool fired = false;
    ProbeRef* bot = ProbeRef::create(&destroyed);
    node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&](Ref*) { fired = true; }, bot), nullptr));
    // A sixth of a second, well short of the delay. The pool no longer holds the object, so it is
    // the waiting callback that keeps it alive.
    step(10);
    EXPECT_FALSE(destroyed);
    node->stopAllActions();
    AutoreleasePool::drain();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(fired);

    destroyed = false;
    Ref* got = nullptr;
    ProbeRef* other = ProbeRef::create(&destroyed);
    node->runAction(CallFunc::create([&](Ref* r) { got = r; }, other));
    step();
    // Compares addresses only; the object is already destroyed at this point and must not be
    // dereferenced.
    EXPECT_EQ(got, other);
    EXPECT_TRUE(destroyed);
}

// ---- Ease curves

struct EaseCase {
    const char* name;
    // Puts the curve under test around the action it is given; run per test, so the actions do not
    // exist before the fixture is ready.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float t;
    float expected;
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class EaseCurves : public ActionsTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseCurves, ReshapeProgressOfTheInnerAction) {
    const EaseCase& c = GetParam();
    node->runAction(c.wrap(MoveTo::create(1, Vec2(1000, 0))));
    // The inner move lasts 1 s, so the dt equals the raw progress t, and x is the eased progress
    // times 1000.
    step(1, c.t);
    EXPECT_NEAR(node->getPositionX(), 1000 * c.expected, 0.01);
}

// Worked values: EaseIn is t^rate, so 0.5^2 = 0.25 and 0.25^0.5 = 0.5. EaseInOut at rate 2 gives
// 0.5 * 0.5^2 = 0.125 and, mirrored, 0.875. Exponential out at the middle is 1 - 2^-5 = 0.96875;
// at t = 1 the bare formula would stop at 1 - 2^-10, about one point short, so the end has to be
// set exactly. The last case steps 2 s through a 1 s action, and the progress stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Actions, EaseCurves,
    ::testing::Values(
        EaseCase{"InRate2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        EaseCase{"InRateHalf", [](ActionInterval* a) { return EaseIn::create(a, 0.5f); }, 0.25f, 0.5f},
        EaseCase{"InOutFirstHalf", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f},
        EaseCase{"InOutSecondHalf", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
        EaseCase{"InOutMiddle", [](ActionInterval* a) { return EaseInOut::create(a, 0.8f); }, 0.5f, 0.5f},
        EaseCase{"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.2928932f},
        EaseCase{"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.7071068f},
        EaseCase{"BackInDipsBelowZero", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.5f, -0.0876975f},
        EaseCase{"BackOutOvershoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.5f, 1.0876975f},
        EaseCase{"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.5f, 0.96875f},
        EaseCase{"ExponentialOutEndsExactly", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 1.0f,
                 1.0f},
        EaseCase{"BackOutEndsExactly", [](ActionInterval* a) { return EaseBackOut::create(a); }, 2.0f, 1.0f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

// ---- RotateTo

struct RotateCase {
    const char* name;
    float start, target, middle;
};
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class RotateToShortestWay : public ActionsTest, public ::testing::WithParamInterface<RotateCase> {};

// The halfway angle tells which way the node turned, as both ways end on the same target.
TEST_P(RotateToShortestWay, TurnsThroughTheSmallerArcAndEndsOnTheTarget) {
    const RotateCase& c = GetParam();
    node->setRotation(c.start);
    node->runAction(RotateTo::create(1, c.target));
    step(1, 0.5f);
    EXPECT_NEAR(node->getRotation(), c.middle, 1e-3);
    step(1, 0.5f);
    // From 350 to 10 the node passes 360 and would arrive at 370; the final value must be the
    // target as given, 10.
    EXPECT_FLOAT_EQ(node->getRotation(), c.target);
}

// From 0 to 270 the difference is more than half a turn, so it becomes -90 with its middle at -45.
// From -90 to 180 the 270 likewise becomes -90, with its middle at -135. A start of 720 counts as
// 0, so nothing turns. At exactly 180 both ways are equally long and the positive one is taken.
INSTANTIATE_TEST_SUITE_P(Actions, RotateToShortestWay,
                         ::testing::Values(RotateCase{"Small", 0, 7, 3.5f}, RotateCase{"AcrossZero", 7, -7, 0},
                                           RotateCase{"Across360Upwards", 350, 10, 360},
                                           RotateCase{"Across360Downwards", 10, 350, 0},
                                           RotateCase{"ThreeQuartersIsAQuarterBack", 0, 270, -45},
                                           RotateCase{"FullTurnsAreIgnored", 720, 0, 0},
                                           RotateCase{"NegativeStart", -90, 180, -135},
                                           RotateCase{"HalfTurnGoesClockwise", 0, 180, 90}),
                         [](const ::testing::TestParamInfo<RotateCase>& info) { return std::string(info.param.name); });

// ---- End values of the property actions

TEST_F(ActionsTest, PropertyActionsEndExactlyOnTheirValues) {
    // `prepare` sets a start value that differs from the end where it matters, `action` makes a
    // fresh object for the case's own node, and `check` compares exactly, without a tolerance.
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<Action*()> action;
        std::function<bool(Node*)> check;
    };
    const std::vector<Case> cases = {
        {"MoveTo", [](Node* n) { n->setPosition(3, 4); }, [] { return MoveTo::create(0.3f, Vec2(-5, 7)); },
         [](Node* n) { return n->getPosition() == Vec2(-5, 7); }},
        {"BezierTo", [](Node* n) { n->setPosition(0, 0); },
         [] { return BezierTo::create(0.3f, BezierConfig{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)}); },
         [](Node* n) { return n->getPosition() == Vec2(100, 0); }},
        {"ScaleToPerAxis", [](Node* n) { n->setScale(0.5f); }, [] { return ScaleTo::create(0.3f, 1.2f, 1.0f); },
         [](Node* n) { return n->getScaleX() == 1.2f && n->getScaleY() == 1.0f; }},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(0.3f, 720); },
         [](Node* n) { return n->getRotation() == 750; }},
        {"FadeInFromCurrent", [](Node* n) { n->setOpacity(100); }, [] { return FadeIn::create(0.3f); },
         [](Node* n) { return n->getOpacity() == 255; }},
        {"FadeTo", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(0.3f, 128); },
         [](Node* n) { return n->getOpacity() == 128; }},
        {"TintTo", [](Node* n) { n->setColor(Color3B::WHITE); }, [] { return TintTo::create(0.3f, 10, 20, 30); },
         [](Node* n) { return n->getColor() == Color3B(10, 20, 30); }},
        {"TintByClamps", [](Node* n) { n->setColor(Color3B(100, 100, 100)); },
         [] { return TintBy::create(0.3f, 200, -50, -300); },
         [](Node* n) { return n->getColor() == Color3B(255, 50, 0); }},
        {"Hide", [](Node* n) { n->setVisible(true); }, [] { return Hide::create(); },
         [](Node* n) { return !n->isVisible(); }},
        {"OrbitCameraChangesNothing", [](Node* n) { n->setPosition(1, 2); },
         [] { return OrbitCamera::create(0.3f, 1, 0, 0, 90, 0, 0); },
         [](Node* n) { return n->getPosition() == Vec2(1, 2) && n->getRotation() == 0; }},
    };
    for (const Case& c : cases) {
        Node* n = addNode();
        c.prepare(n);
        n->runAction(c.action());
        // 18 frames are the full 0.3 s. A value calculated as start plus change times progress
        // could miss by a rounding error, which the exact comparisons would catch. For TintBy the
        // sums 300, 50 and -200 are expected as 255, 50 and 0.
        step(18);
        EXPECT_TRUE(c.check(n)) << c.name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionsTest, BezierFollowsTheCubicCurve) {
    node->runAction(BezierTo::create(1, BezierConfig{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)}));
    step(1, 0.5f);
    // 0.375 c1 + 0.375 c2 + 0.125 end from the origin
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    // 0.375 * 100 from each control point makes 75, and the end point adds nothing as its y is 0.
    EXPECT_NEAR(node->getPositionY(), 75, 1e-3);
}

// ---- Zero durations and dt = 0

TEST_F(ActionsTest, ZeroDurationFinishesAtTheFirstAdvanceEvenWithDtZero) {
    node->setOpacity(0);
    node->runAction(FadeIn::create(0));
    node->runAction(Sequence::create(DelayTime::create(0), mark("a"), nullptr));
    node->runAction(Spawn::create(ScaleTo::create(0, 2), MoveTo::create(0, Vec2(9, 9)), nullptr));
    Node* other = addNode();
    other->runAction(MoveBy::create(1, Vec2(60, 0)));
    // No time passes, yet actions without length must complete, so progress cannot be worked out
    // as elapsed / duration, which would be 0 / 0. The one-second move on `other` shows the
    // opposite: it advances by nothing and stays in the list.
    step(1, 0);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(calls, "a");
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

// ---- One node at a time, clones

TEST_F(ActionsTest, ClonesRunIndependentlyAndOneObjectRunsOnOneNodeOnly) {
    auto* original = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), mark("x"), nullptr);
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(original);
    // Cloned after the original was started; the copy has its own progress and target, so stopping
    // it on `b` leaves `a` running.
    b->runAction(original->clone());
    step(15);
    b->stopAllActions();
    step(15);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10);
    // Stopped after 15 of 30 frames, so half of the 10 points, and its callback was not reached:
    // the single "x" comes from `a`.
    EXPECT_FLOAT_EQ(b->getPositionX(), 5);
    EXPECT_EQ(calls, "x");

    expectErrors();
    Action* running = node->runAction(RotateBy::create(1, 90));
    // The action already belongs to `node`. The second start is refused with one logged error, and
    // `a` gets no action, since one object holds a single target and elapsed time.
    a->runAction(running);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

} // namespace
