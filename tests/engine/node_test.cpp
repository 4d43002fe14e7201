// Scene-graph rules: child order and lookups, lifecycle order (enter, exit, cleanup, destruction),
// off-stage pausing, transforms and bounding boxes, and the walk.
#include "2d/Layer.h"
#include "2d/LayerColor.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Global rather than in the fixture because probes write to it from their destructors, which may
// run while the engine is torn down. SetUp clears it last, so lines from leftover nodes cannot
// leak into the next test.
std::vector<std::string> journal;

// A node that writes its hooks into the journal. Enter is logged before the base step runs,
// exit after it, so the journal shows the order in which the base steps reach each node.
class Probe : public Node {
public:
    // The new probe starts with one reference, which the pool owns. Until a parent or a retain
    // adds another, the next drain destroys it.
    static Probe* make(const std::string& name, int tag = INVALID_TAG) {
        Probe* p = new Probe();
        p->init();
        p->autorelease();
        p->_label = name;
        p->setTag(tag);
        return p;
    }
    // Runs inside the probe's own enter, before Node::onEnter, so before its children enter and
    // while the parent may still be walking its other children. Tests use it to change the sibling
    // list during that walk.
    std::function<void(Probe*)> enterHook;

    void onEnter() override {
        // The suffix appears when the parent is not running at this moment. No expected list
        // contains it, so a parent must count as running before its children enter and until they
        // have exited.
        journal.push_back("enter " + _label + (getParent() && !getParent()->isRunning() ? " (parent off)" : ""));
        if (enterHook) enterHook(this);
        Node::onEnter();
    }
    void onExit() override {
        // The base step exits the children, so their lines are written before this node's own.
        // That is why exits read bottom-up.
        Node::onExit();
        journal.push_back("exit " + _label + (getParent() && !getParent()->isRunning() ? " (parent off)" : ""));
    }
    void cleanup() override {
        // Written before the base step passes the cleanup on to the children, so cleanup lines
        // read top-down.
        journal.push_back("cleanup " + _label);
        Node::cleanup();
    }
    void draw(Renderer*, const Transform&, uint32_t) override { journal.push_back("draw " + _label); }
    // A derived destructor runs before the base one, so a parent's line precedes those of children
    // it was the last to hold.
    ~Probe() override { journal.push_back("dtor " + _label); }

    // A game class's own resume: the engine must never call it.
    void resume() {
        // A line here would reveal a call to this method. Tests that want the plain step name it
        // in full as Node::resume, which does not come through here.
        journal.push_back("own resume " + _label);
        Node::resume();
    }

    const std::string& label() const { return _label; }

private:
    std::string _label;
};

// Children that are not probes, such as a scene's built-in camera, are left out, so the string
// holds the probes alone, in child order.
std::string names(const Node* parent) {
    std::string out;
    for (Node* c : parent->getChildren()) {
        auto* p = dynamic_cast<Probe*>(c);
        if (!p) continue;
        if (!out.empty()) out += ' ';
        out += p->label();
    }
    return out;
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset lets go of nodes from earlier work and the drain then drops the pool's
        // references. Both come before the hook and the journal are set up, so nothing left over
        // counts against this test.
        Director::getInstance()->reset();
        AutoreleasePool::drain();
        Director::getInstance()->setMainThread();
        Log::clear();
        Log::setEcho(false);
        // The hook captures the fixture, so TearDown has to take it off again before the fixture
        // is destroyed.
        Log::setErrorHook([this](const std::string& e) { errors.push_back(e); });
        journal.clear();
    }
    void TearDown() override {
        // Reset and drain run while the hook is still set, so an engine error raised during
        // teardown also fails the test.
        Director::getInstance()->reset();
        AutoreleasePool::drain();
        Log::setErrorHook(nullptr);
        Log::setEcho(true);
        // A test that provokes errors sets the flag and checks the list itself. In the others each
        // collected error becomes a failure.
        if (!expectErrors)
            for (const auto& e : errors) ADD_FAILURE() << "engine error: " << e;
    }
    // A running scene, entered, with the journal cleared.
    Scene* runningScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->step(1.0f / 60);
        journal.clear();
        return scene;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(1.0f / 60);
    }
    std::vector<std::string> errors;
    bool expectErrors = false;
};

// ---- Child order and lookups

TEST_F(NodeTest, ChildListStaysSortedStableAmongEqualZ) {
    struct Add {
        const char* name;
        int z;
    };
    // In the second case b and e share z -1, d has 0, and a and c share 5. Sorting by z and
    // keeping arrival order within each z gives "b e d a c".
    struct Case {
        const char* title;
        std::vector<Add> adds;
        const char* expected;
    } cases[] = {
        {"arrival order among equal z", {{"a", 0}, {"b", 0}, {"c", 0}}, "a b c"},
        {"lower z first, equal z by arrival", {{"a", 5}, {"b", -1}, {"c", 5}, {"d", 0}, {"e", -1}}, "b e d a c"},
        {"a new child goes after every child of its z", {{"a", 10}, {"b", 10}, {"c", 1}, {"d", 10}}, "c a b d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Node* parent = Node::create();
        for (const auto& a : c.adds) parent->addChild(Probe::make(a.name), a.z);
        EXPECT_EQ(names(parent), c.expected);
    }
}

TEST_F(NodeTest, SetLocalZOrderResortsAtOnceAfterTheOthersOfTheNewZ) {
    Node* parent = Node::create();
    Probe* a = Probe::make("a");
    Probe* b = Probe::make("b");
    Probe* c = Probe::make("c");
    Probe* d = Probe::make("d");
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 10);
    // Added last but at z 1, d goes in ahead of c at 10, so the order before the first change is
    // "a b d c".
    parent->addChild(d, 1);
    a->setLocalZOrder(10); // lifted column: after c, the other child at 10
    EXPECT_EQ(names(parent), "b d c a");
    a->setLocalZOrder(1); // back down: after b and d
    EXPECT_EQ(names(parent), "b d a c");
    c->setLocalZOrder(-5);
    EXPECT_EQ(names(parent), "c b d a");
    EXPECT_EQ(a->getReferenceCount(), 2u); // parent + pool: re-sorting keeps one reference
}

TEST_F(NodeTest, TagLookupFindsTheFirstMatchAndNeverMatchesTheInvalidTag) {
    Node* parent = Node::create();
    Probe* untagged = Probe::make("untagged");
    Probe* info = Probe::make("info", 7);
    Probe* play = Probe::make("play", 7);
    Probe* later = Probe::make("later", 7);
    // Untagged nodes carry INVALID_TAG, so a plain comparison would match this child. Looking up
    // or removing by that tag must still find nothing.
    parent->addChild(untagged, 10);
    parent->addChild(play, 10);  // added first at z 10
    parent->addChild(info, 10);
    parent->addChild(later, 20);
    // The first match is decided by child order, not by creation: info was created before play but
    // added after it, at the same z.
    EXPECT_EQ(parent->getChildByTag(7), play);
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), nullptr);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    parent->removeChildByTag(7); // first match only
    EXPECT_EQ(names(parent), "untagged info later");
    EXPECT_EQ(parent->getChildByTag(7), info);
    parent->removeChildByTag(Node::INVALID_TAG);
    EXPECT_EQ(names(parent), "untagged info later");
}

TEST_F(NodeTest, AddingNullOrAParentedChildIsAnEngineErrorAndIgnored) {
    expectErrors = true;
    Node* first = Node::create();
    Node* second = Node::create();
    Probe* child = Probe::make("c");
    first->addChild(child);
    second->addChild(child);
    second->addChild(nullptr);
    // One error is for the child that already has a parent and one for the null. The first must
    // also leave the child where it was.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

// ---- Lifecycle order

TEST_F(NodeTest, LifecycleOrderTable) {
    struct Case {
        const char* title;
        // Builds under the running scene; returns what the journal must read afterwards.
        std::function<void(Scene*)> run;
        std::vector<std::string> expected;
    };
    // Adding the finished tree at the end makes all four nodes enter in a single addChild call.
    // The tags 1 to 4 let the cases find a node again through its parent.
    auto tree = [](Node* parent) {
        // a { b { d }, c }
        Probe* a = Probe::make("a", 1);
        Probe* b = Probe::make("b", 2);
        Probe* c = Probe::make("c", 3);
        Probe* d = Probe::make("d", 4);
        b->addChild(d);
        a->addChild(b);
        a->addChild(c);
        parent->addChild(a);
        AutoreleasePool::drain(); // from here on the tree owns its nodes
        return a;
    };
    std::vector<Case> cases = {
        {"added to a running parent: top-down, inside addChild",
         [&](Scene* s) {
             tree(s);
             journal.push_back("addChild returned");
         },
         {"enter a", "enter b", "enter d", "enter c", "addChild returned"}},
        {"removal with cleanup: exit bottom-up, cleanup of the subtree, then release",
         [&](Scene* s) {
             Node* a = tree(s);
             // Drops the lines written while the tree entered, so that the case compares the
             // removal alone.
             journal.clear();
             // The pool has been drained, so the parent holds the last reference to b. Its
             // destruction, and that of d below it, must therefore happen inside this call, before
             // "removed" is written.
             a->removeChildByTag(2);
             journal.push_back("removed");
         },
         {"exit d", "exit b", "cleanup b", "cleanup d", "dtor b", "dtor d", "removed"}},
        {"removal without cleanup: exit and detach only",
         [&](Scene* s) {
             Node* a = tree(s);
             Node* b = a->getChildByTag(2);
             // Without this reference the removal would destroy b, and the getParent call after it
             // would read a dead node.
             b->retain();
             journal.clear();
             b->removeFromParentAndCleanup(false);
             journal.push_back(b->getParent() ? "attached" : "detached");
             // The last reference goes here, and b and d are destroyed with no cleanup lines:
             // destruction alone does not run the cleanup hook.
             b->release();
         },
         {"exit d", "exit b", "detached", "dtor b", "dtor d"}},
        {"removing a whole tree exits children before parents",
         [&](Scene* s) {
             tree(s);
             journal.clear();
             // The expected list has three full passes: all exits bottom-up, then all cleanups
             // top-down, then the destructors. No node is cleaned up while another is still to
             // exit.
             s->removeAllChildren();
         },
         {"exit d", "exit b", "exit c", "exit a", "cleanup a", "cleanup b", "cleanup d", "cleanup c", "dtor a",
          "dtor b", "dtor d", "dtor c"}},
        {"a sibling removed during an earlier sibling's enter never enters",
         [&](Scene* s) {
             Probe* holder = Probe::make("h");
             Probe* first = Probe::make("first");
             Probe* second = Probe::make("second", 9);
             // The second child is removed before its turn, so it gets a cleanup but neither an
             // enter nor an exit. Its destructor line comes with the later drain, since the pool
             // still holds it.
             first->enterHook = [](Probe* self) { self->getParent()->removeChildByTag(9); };
             holder->addChild(first);
             holder->addChild(second);
             s->addChild(holder);
         },
         {"enter h", "enter first", "cleanup second", "dtor second"}},
        {"a sibling added during an enter enters once, inside that addChild",
         [&](Scene* s) {
             Probe* holder = Probe::make("h");
             Probe* first = Probe::make("first");
             // The holder is already running here, so "late" enters inside this addChild. The
             // holder's walk over its children must not enter it a second time.
             first->enterHook = [](Probe* self) { self->getParent()->addChild(Probe::make("late")); };
             holder->addChild(first);
             s->addChild(holder);
         },
         {"enter h", "enter first", "enter late"}},
        {"a node added to a parent that is off the stage enters with that parent",
         [&](Scene* s) {
             Probe* holder = Probe::make("h");
             holder->addChild(Probe::make("x"));
             journal.push_back("built");
             s->addChild(holder);
         },
         {"built", "enter h", "enter x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Scene* scene = runningScene();
        c.run(scene);
        // Nodes that only the pool still holds die here, so their destructor lines are in the
        // journal before it is compared.
        AutoreleasePool::drain();
        EXPECT_EQ(journal, c.expected);
        // Tearing the scene down writes further lines, but only after the comparison, and
        // runningScene clears them before the next case.
        Director::getInstance()->reset();
        AutoreleasePool::drain();
    }
}

TEST_F(NodeTest, SceneReplacementExitsBottomUpThenCleansUpAndDestroys) {
    Scene* scene = runningScene();
    Probe* a = Probe::make("a");
    Probe* b = Probe::make("b");
    a->addChild(b);
    scene->addChild(a);
    step();
    journal.clear();
    Director::getInstance()->replaceScene(Scene::create());
    step();
    // The test itself never drains the pool, so the destructor lines can appear only if stepping a
    // frame also empties it. As in a plain removal, all exits come before the first cleanup.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit b", "exit a", "cleanup a", "cleanup b", "dtor a", "dtor b"}));
}

TEST_F(NodeTest, DestroyedParentLeavesARetainedChildWithoutParent) {
    Node* parent = Node::create();
    parent->retain();
    Probe* child = Probe::make("c");
    // This reference keeps the child alive when its parent goes. The child's parent link must be
    // reset then, or adding it elsewhere would be refused as already parented.
    child->retain();
    parent->addChild(child);
    AutoreleasePool::drain();
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    Node* other = Node::create();
    other->addChild(child); // it can be added again without an error
    EXPECT_EQ(child->getParent(), other);
    child->release();
}

TEST_F(NodeTest, DestructionRemovesTheNodesOwnTimersAndUpdate) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Probe* p = Probe::make("p");
    p->schedule([](float) {}, 1.0f, "tick");
    p->scheduleUpdate();
    // After the drain the node is gone, and the address serves only to ask the scheduler whether
    // anything is still registered for it.
    const Node* address = p;
    AutoreleasePool::drain(); // destroyed without any cleanup
    EXPECT_FALSE(scheduler->isScheduled("tick", address));
    EXPECT_FALSE(scheduler->isUpdateScheduled(address));
}

TEST_F(NodeTest, EnterAndExitUseInternalPausingAndReenteringResumesANodePausedByHand) {
    Scene* scene = runningScene();
    Probe* p = Probe::make("p");
    p->retain();
    int calls = 0;
    // Scheduled while the node is off the stage. After it is added, one step gives exactly one
    // call.
    p->schedule([&](float) { ++calls; }, "tick");
    scene->addChild(p);
    step();
    EXPECT_EQ(calls, 1);

    p->pause();
    step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(p->isPaused());

    // Removed without cleanup, so the timer is kept and can fire again after the return. The
    // retain above keeps the node alive in between.
    p->removeFromParentAndCleanup(false);
    scene->addChild(p); // re-entering resumes, through the engine's internal step
    EXPECT_FALSE(p->isPaused());
    step();
    EXPECT_EQ(calls, 2);
    // The node has entered twice by now, and neither time may the engine have gone through the
    // probe's own resume.
    for (const auto& line : journal) EXPECT_EQ(line.find("own resume"), std::string::npos) << line;
    p->release();
}

TEST_F(NodeTest, ResumeOffTheStageKeepsTimersPaused) {
    Probe* p = Probe::make("p");
    // Stepping frames can empty the pool, which would destroy a node that has no parent and no
    // other reference.
    p->retain();
    int calls = 0;
    p->schedule([&](float) { ++calls; }, "tick");
    p->pause();
    // The node was never added to a scene, so even an explicit resume must not start its timer.
    p->Node::resume();
    step(3);
    EXPECT_EQ(calls, 0);
    p->release();
}

TEST_F(NodeTest, CascadingIsOffByDefault) {
    LayerColor* parent = LayerColor::create(Color4B(0, 0, 0, 0));
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(0);
    parent->setColor(Color3B(70, 70, 70));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    // The opacity was set before cascading was switched on, so enabling it has to push the current
    // value down to the child at once.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
}

// ---- Defaults and transforms

TEST_F(NodeTest, DefaultsByType) {
    struct Case {
        const char* title;
        Node* node;
        Vec2 anchor;
        // When true, the position places the bottom-left corner instead of the anchor point.
        // Scenes and layers start this way, so their centred anchor does not shift them.
        bool ignoreAnchor;
        Size size;
    } cases[] = {
        {"Node", Node::create(), Vec2(0, 0), false, Size(0, 0)},
        {"Scene", Scene::create(), Vec2(0.5f, 0.5f), true, Size(960, 640)},
        {"Layer", Layer::create(), Vec2(0.5f, 0.5f), true, Size(960, 640)},
        {"LayerColor", LayerColor::create(Color4B(1, 2, 3, 4)), Vec2(0.5f, 0.5f), true, Size(960, 640)},
        {"LayerColor sized", LayerColor::create(Color4B(1, 2, 3, 4), 760, 420), Vec2(0.5f, 0.5f), true,
         Size(760, 420)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.node->getAnchorPoint(), c.anchor);
        EXPECT_EQ(c.node->isIgnoreAnchorPointForPosition(), c.ignoreAnchor);
        EXPECT_EQ(c.node->getContentSize(), c.size);
        EXPECT_FALSE(c.node->isCascadeOpacityEnabled());
        EXPECT_EQ(c.node->getTag(), Node::INVALID_TAG);
    }
    EXPECT_EQ(Scene::create()->getChildrenCount(), 1u); // the built-in camera
    // The colour given at creation is split: its alpha becomes the node's opacity and the other
    // three channels its colour.
    EXPECT_EQ(LayerColor::create(Color4B(1, 2, 3, 4))->getOpacity(), 4);
    EXPECT_EQ(LayerColor::create(Color4B(1, 2, 3, 4))->getColor(), Color3B(1, 2, 3));
}

void expectNear(const Vec2& got, const Vec2& want) {
    // Each message prints the other coordinate, so one failing axis still shows the whole point.
    EXPECT_NEAR(got.x, want.x, 1e-3) << "y " << got.y;
    EXPECT_NEAR(got.y, want.y, 1e-3) << "x " << got.x;
}

TEST_F(NodeTest, LocalTransformAndBoundingBox) {
    // Scale example: size 40 x 20 with a centred anchor puts the pivot at (20, 10). The local
    // point (40, 20) is (20, 10) from it, which scales by (2, 3) to (40, 30) and lands at (100 +
    // 40, 50 + 30) = (140, 80).
    struct Case {
        const char* title;
        Vec2 position;
        Vec2 anchor;
        // Only the placement changes, not the pivot. At scale 2 with the pivot at (20, 10), the
        // local origin lands at 20 - 2 * 20 = -20 and 10 - 2 * 10 = -10.
        bool ignoreAnchor;
        Size size;
        // Rotation is in degrees. A clockwise quarter turn sends (x, y) to (y, -x): around the
        // pivot (10, 5) the corner (20, 10) is (10, 5) away, becomes (5, -10), and from position
        // (50, 50) lands at (55, 40).
        float sx, sy, rotation;
        Vec2 local;       // a point in node space
        Vec2 parentPoint; // where it lands in the parent
        // The box is upright in parent space and encloses the transformed corners, so a quarter
        // turn swaps width and height. With scale -1 the origin moves to -10 and the width stays
        // positive at 10.
        Rect box;
    } cases[] = {
        {"plain node: the anchor point sits on the position", {100, 50}, {0, 0}, false, {40, 20}, 1, 1, 0, {0, 0},
         {100, 50}, {100, 50, 40, 20}},
        {"centred anchor", {100, 50}, {0.5f, 0.5f}, false, {40, 20}, 1, 1, 0, {0, 0}, {80, 40}, {80, 40, 40, 20}},
        {"anchor ignored for position: bottom-left corner", {100, 50}, {0.5f, 0.5f}, true, {40, 20}, 1, 1, 0, {0, 0},
         {100, 50}, {100, 50, 40, 20}},
        {"scale pivots on the anchor", {100, 50}, {0.5f, 0.5f}, false, {40, 20}, 2, 3, 0, {40, 20}, {140, 80},
         {60, 20, 80, 60}},
        {"scale pivots on the anchor even when it is ignored for position", {0, 0}, {0.5f, 0.5f}, true, {40, 20}, 2,
         2, 0, {0, 0}, {-20, -10}, {-20, -10, 80, 40}},
        {"rotation is clockwise", {0, 0}, {0, 0}, false, {10, 0}, 1, 1, 90, {10, 0}, {0, -10}, {0, -10, 0, 10}},
        {"rotation around a centred anchor", {50, 50}, {0.5f, 0.5f}, false, {20, 10}, 1, 1, 90, {20, 10}, {55, 40},
         {45, 40, 10, 20}},
        {"a negative scale mirrors", {0, 0}, {0, 0}, false, {10, 10}, -1, 1, 0, {10, 0}, {-10, 0}, {-10, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Node* n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.parentPoint);
        Rect box = n->getBoundingBox();
        expectNear(box.origin, c.box.origin);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
        // The round trip through the inverse comes back.
        expectNear(n->getParentToNodeTransform().apply(c.parentPoint), c.local);
    }
}

TEST_F(NodeTest, WorldConversionsThroughNestedNodes) {
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(30, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    root->addChild(child);

    // The child's corner lies at (10 - 15, 0 - 5) = (-5, -5) in the root, which doubles and shifts
    // to (90, 90) in the world. The AR variants measure from the anchor point instead, which lies
    // at (100 + 2 * 10, 100) = (120, 100), or (15, 5) in the child's own space.
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100 + 2 * (10 - 15), 100 + 2 * (0 - 5)));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 100));
    expectNear(child->convertToNodeSpace(Vec2(120, 100)), Vec2(15, 5));
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 100)), Vec2(0, 0));
    // The bounding box stays in parent space and leaves the children out.
    Node* grandChild = Node::create();
    grandChild->setContentSize(Size(500, 500));
    child->addChild(grandChild);
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 30, 1e-4);
    EXPECT_NEAR(box.origin.x, -5, 1e-4);
}

TEST_F(NodeTest, NonInvertibleTransformConvertsEveryPointToPositiveInfinity) {
    Node* popup = Node::create();
    popup->setContentSize(Size(100, 100));
    popup->setScale(0); // a pop-in's first frame
    Node* button = Node::create();
    button->setContentSize(Size(50, 20));
    // The button's own transform can be inverted. The zero scale comes from its parent, so the
    // check covers the whole chain up to the world.
    popup->addChild(button);
    for (Vec2 world : {Vec2(0, 0), Vec2(-3, 7), Vec2(480, 320)}) {
        Vec2 local = button->convertToNodeSpace(world);
        // With infinity in both coordinates no finite rectangle contains the point, so a hit test
        // on a node scaled to nothing fails by itself, without a special case.
        EXPECT_TRUE(std::isinf(local.x) && local.x > 0) << local.x;
        EXPECT_TRUE(std::isinf(local.y) && local.y > 0) << local.y;
        EXPECT_FALSE(Rect(0, 0, 50, 20).containsPoint(local));
        Vec2 ar = button->convertToNodeSpaceAR(world);
        // Taking a finite anchor offset from infinity leaves infinity, so the AR variant must not
        // turn into NaN either.
        EXPECT_FALSE(std::isnan(ar.x) || std::isnan(ar.y));
    }
}

// ---- The walk

TEST_F(NodeTest, VisitSkipsInvisibleSubtreesAndDrawsNegativeZBeforeTheParent) {
    Scene* scene = runningScene();
    Probe* root = Probe::make("root");
    root->setPosition(10, 20);
    scene->addChild(root);
    root->addChild(Probe::make("above"), 1);
    root->addChild(Probe::make("below"), -1);
    root->addChild(Probe::make("level"), 0);
    Probe* hidden = Probe::make("hidden");
    hidden->addChild(Probe::make("under hidden"));
    // Only the parent is hidden; its child is still marked visible. Neither may draw, so the walk
    // has to stop at the hidden node.
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    journal.clear();
    step();
    // Siblings below zero are drawn before their parent, and those at zero or above after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"draw below", "draw root", "draw level", "draw above"}));
    const Transform& world = root->getModelViewTransform();
    EXPECT_DOUBLE_EQ(world.tx, 10);
    EXPECT_DOUBLE_EQ(world.ty, 20);
    // The walk must leave the director's matrix as it found it. A translation of (10, 20) left
    // behind would shift whatever is drawn next.
    EXPECT_TRUE(Director::getInstance()->getMatrix().tx == 0 && Director::getInstance()->getMatrix().ty == 0);
}

TEST_F(NodeTest, TagPathRunsFromTheSceneDown) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    a->setTag(1002);
    Node* b = Node::create();
    b->setTag(1101);
    Node* c = Node::create();
    c->setTag(7);
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    // The scene adds no part of its own, so the path starts with the tag of its direct child.
    EXPECT_EQ(c->getTagPath(), "1002/1101/7");
    EXPECT_EQ(scene->getDescription(), "Scene");
}

// The path is kept between reads: each change above the node must still reach it.
TEST_F(NodeTest, TagPathFollowsRetagsAndMovesAboveTheNode) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    ASSERT_EQ(c->getTagPath(), "1/2/3");
    // The change is two levels above c, and reading c's path again must still show it.
    a->setTag(10);
    EXPECT_EQ(c->getTagPath(), "10/2/3");
    c->setTag(30);
    EXPECT_EQ(c->getTagPath(), "10/2/30");
    // Holds b through the moves below, in which it has no parent for a while.
    b->retain();
    b->removeFromParent();
    EXPECT_EQ(c->getTagPath(), "2/30"); // no scene above: from the top node down
    scene->addChild(b);
    // Directly under the scene the path reads the same as off the stage, because the scene
    // contributes nothing.
    EXPECT_EQ(c->getTagPath(), "2/30");
    b->removeFromParent();
    a->addChild(b);
    b->release();
    // Back under a, whose tag is now 10, the path takes up the new ancestor without any tag having
    // been set since.
    EXPECT_EQ(c->getTagPath(), "10/2/30");
    EXPECT_EQ(c->getTagPathShared(), "10/2/30");
    EXPECT_EQ(scene->getTagPath(), "");
}

} // namespace
