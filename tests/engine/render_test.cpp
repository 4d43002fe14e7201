/*
 * Steps small scenes and checks which draws the renderer records, in what order and under which
 * scissor. A frame has two phases: the walk over the node tree queues draws and custom commands,
 * then the renderer sorts them by global Z and executes them, noting the scissor in force for each
 * draw. The helper nodes change the scissor in one phase or the other, which lets a test tell the
 * two apart. The last tests use a Renderer or a FrameRecord directly, without a scene.
 */
#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Ref.h"
#include "render/FrameRecord.h"
#include "render/GLView.h"
#include "render/Renderer.h"

#include "EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// A drawn rectangle: one frame entry per draw.
class Box : public Node {
public:
    ENGINE_CREATE_FUNC(Box)
    std::string getDescription() const override { return "Box"; }
    // Runs during the walk, when the clip for this draw is not yet known; the scissor fields of
    // the entry are settled at execution.
    void draw(Renderer* renderer, const Transform& transform, uint32_t) override {
        renderer->addDraw(FrameEntry::make(this, transform, DrawKind::ColorLayer));
    }
};

// Clips its children to its world rectangle, intersected with the enclosing clip, and restores the
// enclosing state after them: the scissor set by custom commands around the children.
class ClipNode : public Node {
public:
    ENGINE_CREATE_FUNC(ClipNode)
    void visit(Renderer* renderer, const Transform& parentTransform, uint32_t flags) override {
        // Returning before either command is queued keeps the pair balanced: a hidden node leaves
        // the scissor untouched.
        if (!isVisible()) return;
        const Size& size = getContentSize();
        // Worked out during the walk and captured by value below, because the function runs after
        // visit has returned.
        Rect world = getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
        _begin.init(getGlobalZOrder());
        _begin.func = [this, world] {
            GLView* view = Director::getInstance()->getOpenGLView();
            // The enclosing state has to be read here, at execution: during the walk the begin
            // command of an outer ClipNode has been queued but has not run.
            _hadScissor = glIsEnabled(GL_SCISSOR_TEST);
            _enclosing = view->getScissorRect();
            // An inner clip may only narrow the outer one: (300, 150, 400, 100) inside (100, 100,
            // 400, 300) becomes (300, 150, 200, 100). With the scissor off, the view's rectangle
            // is not in force and is ignored.
            Rect clip = _hadScissor ? world.intersection(_enclosing) : world;
            glEnable(GL_SCISSOR_TEST);
            view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
        };
        // Begin and end share one global Z, and the stable sort then keeps them around the
        // children queued between them. A child with a different global Z would be sorted out of
        // the pair and miss the clip.
        renderer->addCommand(&_begin);
        Node::visit(renderer, parentTransform, flags);
        _end.init(getGlobalZOrder());
        _end.func = [this] {
            if (_hadScissor) {
                // Inside another clip the scissor stays on and only its rectangle goes back, so
                // later siblings are clipped by the outer node again.
                Director::getInstance()->getOpenGLView()->setScissorInPoints(
                    _enclosing.origin.x, _enclosing.origin.y, _enclosing.size.width, _enclosing.size.height);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        };
        renderer->addCommand(&_end);
    }

private:
    // Members rather than locals, because the renderer does not own commands: both must stay alive
    // from the walk until they are executed.
    CustomCommand _begin, _end;
    // Written by _begin and read by _end in the same frame. Each node has its own copy, so nested
    // clips do not overwrite each other's saved state.
    bool _hadScissor = false;
    Rect _enclosing;
};

class RenderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene(Scene::create());
        // Drops the calls made while the scene was started, so the call list holds only what the
        // test itself causes.
        view()->clearCalls();
    }

    static GLView* view() { return Director::getInstance()->getOpenGLView(); }

    // The rectangle's origin is relative to the parent, and z is the local order among siblings.
    // The returned pointer is not retained for the caller; the parent keeps the node alive.
    template <class T = Box>
    T* add(Node* parent, int tag, Rect rect, int z = 0) {
        T* n = T::create();
        n->setTag(tag);
        n->setPosition(rect.origin);
        n->setContentSize(rect.size);
        parent->addChild(n, z);
        return n;
    }

    // Tags in execution order, which differs from walk order once a global Z is set.
    std::vector<int> drawnTags() const {
        std::vector<int> tags;
        for (const auto& e : lastFrame().entries) tags.push_back(e.tag);
        return tags;
    }

    Scene* scene = nullptr;
};

TEST_F(RenderTest, WalkDrawsNegativeZChildrenFirstAndSkipsHiddenSubtrees) {
    Box* a = add(scene, 1, Rect(0, 0, 10, 10));
    add(a, 11, Rect(0, 0, 10, 10), -1);
    add(a, 12, Rect(0, 0, 10, 10), 1);
    add(scene, 2, Rect(0, 0, 10, 10), -2);
    Box* hidden = add(scene, 3, Rect(0, 0, 10, 10));
    add(hidden, 31, Rect(0, 0, 10, 10));
    hidden->setVisible(false);
    frames.step();

    // Node 2 has z -2 and precedes its sibling 1; 11 has z -1 and so is drawn before its own
    // parent 1, while 12 follows it. Hiding 3 also drops 31, although 31 itself is visible.
    EXPECT_THAT(drawnTags(), ElementsAre(2, 11, 1, 12));
    for (std::size_t i = 0; i < lastFrame().entries.size(); ++i) {
        EXPECT_EQ(lastFrame().entries[i].order, static_cast<int>(i));
        EXPECT_EQ(lastFrame().entries[i].frameNumber, Director::getInstance()->getTotalFrames());
    }
}

TEST_F(RenderTest, CommandsRunStablySortedByGlobalZ) {
    add(scene, 1, Rect(0, 0, 10, 10))->setGlobalZOrder(1);
    Box* parent = add(scene, 2, Rect(0, 0, 10, 10));
    add(parent, 3, Rect(0, 0, 10, 10))->setGlobalZOrder(-1);
    add(scene, 4, Rect(0, 0, 10, 10))->setGlobalZOrder(1);
    add(scene, 5, Rect(0, 0, 10, 10), -1);
    frames.step();
    // The walk queues 5, 1, 2, 3, 4 with global Z 0, 1, 0, -1, 1. Sorting brings 3 to the front,
    // even ahead of its parent, and ties keep walk order: 5 before 2, and 1 before 4.
    EXPECT_THAT(drawnTags(), ElementsAre(3, 5, 2, 1, 4));
    EXPECT_EQ(lastFrame().entries.front().globalZ, -1);
}

// Queues one custom command of its own every frame: it notes the scissor at walk time and at
// execution time, then switches the scissor on.
class ScissorSwitch : public Node {
public:
    ENGINE_CREATE_FUNC(ScissorSwitch)
    void draw(Renderer* renderer, const Transform&, uint32_t) override {
        // Read directly in draw, so this is the state during the walk, before any command of this
        // frame has run.
        onDuringWalk.push_back(glIsEnabled(GL_SCISSOR_TEST));
        _command.init(getGlobalZOrder());
        _command.func = [this] {
            // Must be read before the next line switches the scissor on, or the node would see its
            // own change.
            onAtExecution.push_back(glIsEnabled(GL_SCISSOR_TEST));
            glEnable(GL_SCISSOR_TEST);
            Director::getInstance()->getOpenGLView()->setScissorInPoints(0, 0, 50, 50);
        };
        renderer->addCommand(&_command);
    }
    // One value is appended per frame and nothing is cleared, so the length also counts the draws
    // and the runs.
    std::vector<bool> onDuringWalk, onAtExecution;

private:
    // Has to outlive the draw call, since the renderer is given only its address.
    CustomCommand _command;
};

TEST_F(RenderTest, CustomCommandReadsAndSetsTheScissorAtExecutionTime) {
    add(scene, 1, Rect(0, 0, 100, 100));
    auto* first = add<ScissorSwitch>(scene, 2, Rect::ZERO);
    add(scene, 3, Rect(20, 20, 100, 100));
    auto* second = add<ScissorSwitch>(scene, 5, Rect::ZERO);
    add(scene, 4, Rect(0, 0, 100, 100))->setGlobalZOrder(-1); // runs before both switches
    frames.step();

    // During the walk nothing has run yet; at execution the second sees what the first set.
    EXPECT_THAT(first->onDuringWalk, ElementsAre(false));
    EXPECT_THAT(second->onDuringWalk, ElementsAre(false));
    EXPECT_THAT(first->onAtExecution, ElementsAre(false));
    EXPECT_THAT(second->onAtExecution, ElementsAre(true));
    // The switches 2 and 5 queue commands but no draws, so they leave no entry. Node 4 comes first
    // through its global Z of -1.
    EXPECT_THAT(drawnTags(), ElementsAre(4, 1, 3));
    const auto& e = lastFrame().entries;
    EXPECT_FALSE(e[0].scissorEnabled);
    EXPECT_FALSE(e[1].scissorEnabled);
    EXPECT_EQ(e[1].visibleRect, Rect(0, 0, 100, 100));
    EXPECT_TRUE(e[2].scissorEnabled);
    EXPECT_EQ(e[2].scissorRect, Rect(0, 0, 50, 50));
    // The box spans 20 to 120 on both axes and the clip ends at 50, which leaves 30 x 30.
    EXPECT_EQ(e[2].visibleRect, Rect(20, 20, 30, 30));
    EXPECT_TRUE(lastFrame().clipInForce(scene->getChildByTag(3)));

    // The nodes re-queue their own commands: each runs once per frame.
    glDisable(GL_SCISSOR_TEST);
    // The switches left the scissor on in the first frame; without the call above, first would
    // read true this time.
    frames.step();
    EXPECT_THAT(first->onAtExecution, ElementsAre(false, false));
    // The second frame switched it on again, so it is turned off before the test ends.
    glDisable(GL_SCISSOR_TEST);
}

// Draws its box, then switches the view's scissor by hand during the walk (no command): the draws
// of the frame still record the clip in force when they execute, after the walk.
class WalkScissorSwitch : public Box {
public:
    ENGINE_CREATE_FUNC(WalkScissorSwitch)
    enum { Leave, SwitchOn, SwitchOff } mode = Leave;
    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override {
        Box::draw(renderer, transform, flags);
        // The box above is queued before the switch is thrown, yet its entry still gets the new
        // state, because recording waits for execution.
        if (mode == SwitchOn) {
            glEnable(GL_SCISSOR_TEST);
            Director::getInstance()->getOpenGLView()->setScissorInPoints(0, 0, 50, 50);
        } else if (mode == SwitchOff) {
            glDisable(GL_SCISSOR_TEST);
        }
    }
};

TEST_F(RenderTest, PlainDrawsRecordTheClipInForceAtExecutionFrameAfterFrame) {
    add(scene, 1, Rect(0, 0, 10, 10));
    auto* toggle = add<WalkScissorSwitch>(scene, 2, Rect(0, 0, 10, 10));
    add(scene, 3, Rect(40, 0, 20, 20));
    struct Case {
        const char* name;
        // Held as int because the enum in the node has no name; it is cast back through decltype
        // where it is used.
        int mode;           // what the middle node does during the walk
        bool onBeforeFrame; // the scissor as the frame starts
        bool recordedOn;
    };
    const Case cases[] = {
        {"switched on during the walk", WalkScissorSwitch::SwitchOn, false, true},
        {"switched off during the walk", WalkScissorSwitch::SwitchOff, true, false},
        {"on throughout", WalkScissorSwitch::Leave, true, true},
        {"off throughout", WalkScissorSwitch::Leave, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start state is set explicitly for each case, since the scissor keeps whatever the
        // previous frame left.
        if (c.onBeforeFrame) {
            glEnable(GL_SCISSOR_TEST);
            view()->setScissorInPoints(0, 0, 50, 50);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        toggle->mode = static_cast<decltype(toggle->mode)>(c.mode);
        frames.step();
        const auto& e = lastFrame().entries;
        ASSERT_EQ(e.size(), 3u);
        for (std::size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].tag, static_cast<int>(i + 1));
            EXPECT_EQ(e[i].order, static_cast<int>(i));
            EXPECT_EQ(e[i].frameNumber, Director::getInstance()->getTotalFrames());
            // The same value is expected for the three entries: node 1 is walked before the toggle
            // acts, but executes after the walk has finished.
            EXPECT_EQ(e[i].scissorEnabled, c.recordedOn) << "entry " << i;
            // With the scissor off the recorded rectangle is zero, even if the view was given one
            // earlier.
            EXPECT_EQ(e[i].scissorRect, c.recordedOn ? Rect(0, 0, 50, 50) : Rect::ZERO) << "entry " << i;
        }
        // Box 3 runs from x 40 to 60 and the clip ends at 50, so 10 of its 20 units of width
        // remain.
        EXPECT_EQ(e[2].visibleRect, c.recordedOn ? Rect(40, 0, 10, 20) : Rect(40, 0, 20, 20));
    }
    glDisable(GL_SCISSOR_TEST);
}

// The renderer fills each frame's entries over those of the frame before last: a slot that held a
// label's text style and line rects, a segment, or a clipped draw keeps none of it for the plain
// draw that takes it over.
TEST_F(RenderTest, ASlotTakenOverByAnotherKindKeepsNothingOfItsLastDraw) {
    Label* label = Label::createWithTTF("aaa bbb ccc dd", "Coustard-Black.ttf", 20, Size(100, 0));
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(1, 2, 3, 4));
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    scene->addChild(label);
    DrawNode* segment = DrawNode::create();
    segment->drawSegment(Vec2(0, 0), Vec2(10, 10), 3, Color4F(1, 0, 0, 1));
    scene->addChild(segment);
    glEnable(GL_SCISSOR_TEST);
    view()->setScissorInPoints(0, 0, 50, 50);
    frames.step();
    frames.step(); // both kept buffers have held these draws
    {
        // The braces end this reference before the next steps, which refill the frame buffers. The
        // asserts prove that the slots really held a wrapped label, a clip and a segment;
        // otherwise the checks below would show nothing.
        const auto& e = lastFrame().entries;
        ASSERT_EQ(e.size(), 2u);
        ASSERT_FALSE(e[0].lineRects.empty());
        ASSERT_TRUE(e[0].scissorEnabled);
        ASSERT_EQ(e[1].radius, 3);
    }

    glDisable(GL_SCISSOR_TEST);
    label->removeFromParent();
    segment->removeFromParent();
    // Two plain layers for two old slots: the first takes over the label's, the second the
    // segment's.
    for (int i = 0; i < 2; ++i) scene->addChild(LayerColor::create(Color4B(9, 9, 9, 255), 10, 10));
    // A default-constructed entry supplies the expected values, so the test need not repeat the
    // defaults.
    const FrameEntry fresh;
    // Two frames, so that each of the two kept buffers is written over once and checked.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        frames.step();
        const auto& e = lastFrame().entries;
        ASSERT_EQ(e.size(), 2u);
        for (const FrameEntry& entry : e) {
            EXPECT_EQ(entry.kind, DrawKind::ColorLayer);
            EXPECT_TRUE(entry.text.empty());
            EXPECT_TRUE(entry.font.empty());
            EXPECT_EQ(entry.fontSize, fresh.fontSize);
            EXPECT_EQ(entry.outlineWidth, fresh.outlineWidth);
            EXPECT_EQ(entry.textColor, fresh.textColor);
            EXPECT_TRUE(entry.lineRects.empty());
            EXPECT_FALSE(entry.scissorEnabled);
            EXPECT_EQ(entry.scissorRect, Rect::ZERO);
            // Without a clip, the visible part is the whole world rectangle.
            EXPECT_EQ(entry.visibleRect, entry.worldRect);
            EXPECT_EQ(entry.from, fresh.from);
            EXPECT_EQ(entry.to, fresh.to);
            EXPECT_EQ(entry.radius, fresh.radius);
            EXPECT_EQ(entry.segmentColor, fresh.segmentColor);
        }
    }
}

TEST_F(RenderTest, NestedClipsRecordTheIntersectionAndRestoreTheEnclosingRect) {
    auto* outer = add<ClipNode>(scene, 1, Rect(100, 100, 400, 300));
    add(outer, 11, Rect(10, 10, 100, 100));
    auto* inner = add<ClipNode>(outer, 12, Rect(200, 50, 400, 100)); // world (300, 150, 400, 100)
    add(inner, 121, Rect(150, 0, 100, 100));                         // world (450, 150, 100, 100)
    add(outer, 13, Rect(0, 200, 100, 150));                          // after the inner clip
    add(scene, 2, Rect(600, 500, 100, 100));                         // after every clip
    // A clip of zero size must hide its children, not count as no clip at all.
    auto* empty = add<ClipNode>(scene, 3, Rect(10, 10, 0, 0));
    Box* inEmpty = add(empty, 31, Rect(0, 0, 50, 50));
    frames.step();

    struct Expect {
        int tag;
        bool on;
        Rect scissor, visible;
    };
    const Expect expected[] = {
        {11, true, Rect(100, 100, 400, 300), Rect(110, 110, 100, 100)},
        {121, true, Rect(300, 150, 200, 100), Rect(450, 150, 50, 100)},
        {13, true, Rect(100, 100, 400, 300), Rect(100, 300, 100, 100)},
        {2, false, Rect::ZERO, Rect(600, 500, 100, 100)},
        {31, true, Rect(10, 10, 0, 0), Rect::ZERO},
    };
    const auto& entries = lastFrame().entries;
    // Stops here on a mismatch, because the loop indexes both arrays with the same counter.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("tag " + std::to_string(expected[i].tag));
        EXPECT_EQ(entries[i].tag, expected[i].tag);
        EXPECT_EQ(entries[i].scissorEnabled, expected[i].on);
        if (expected[i].on) {
            EXPECT_EQ(entries[i].scissorRect, expected[i].scissor);
        }
        // Box 121 spans x 450 to 550 and the narrowed inner clip ends at 500, so 50 remain. Box 13
        // spans y 300 to 450 and the outer clip ends at 400, so 100 remain.
        EXPECT_EQ(entries[i].visibleRect, expected[i].visible);
    }
    // A draw clipped away completely still leaves an entry, so being drawn and being visible are
    // separate questions.
    EXPECT_TRUE(lastFrame().wasDrawn(inEmpty));
    EXPECT_EQ(lastFrame().visibleArea(inEmpty), Rect::ZERO);

    using K = GLView::GLCall;
    std::vector<std::pair<K::Kind, Rect>> calls;
    // Only ScissorRect calls have a rectangle worth comparing; the others are set to zero so the
    // pairs compare equal.
    for (const auto& c : view()->getCalls()) calls.emplace_back(c.kind, c.kind == K::ScissorRect ? c.rect : Rect::ZERO);
    // The inner node's end gives one ScissorRect call back to the outer rectangle and no
    // DisableScissor; the scissor goes off only when the outermost clip ends. The last three calls
    // belong to the empty clip.
    EXPECT_THAT(calls, ElementsAre(std::make_pair(K::EnableScissor, Rect::ZERO),
                                   std::make_pair(K::ScissorRect, Rect(100, 100, 400, 300)),
                                   std::make_pair(K::EnableScissor, Rect::ZERO),
                                   std::make_pair(K::ScissorRect, Rect(300, 150, 200, 100)),
                                   std::make_pair(K::ScissorRect, Rect(100, 100, 400, 300)),
                                   std::make_pair(K::DisableScissor, Rect::ZERO),
                                   std::make_pair(K::EnableScissor, Rect::ZERO),
                                   std::make_pair(K::ScissorRect, Rect(10, 10, 0, 0)),
                                   std::make_pair(K::DisableScissor, Rect::ZERO)));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RenderTest, EntryCarriesTheWorldQuadColourAndIdentityOfItsNode) {
    Node* holder = add<Node>(scene, 5, Rect(0, 0, 0, 0));
    Box* box = add(holder, 7, Rect(100, 100, 40, 20));
    // With the anchor in the middle, the position (100, 100) is the centre of the box and the
    // point it turns about.
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setRotation(90);
    box->setColor(Color3B(100, 100, 100));
    box->setOpacity(127);
    frames.step();

    auto drawn = lastFrame().entriesOf(box);
    ASSERT_EQ(drawn.size(), 1u);
    const FrameEntry& e = *drawn[0];
    EXPECT_EQ(e.className, "Box");
    EXPECT_EQ(e.tag, 7);
    EXPECT_EQ(e.tagPath, box->getTagPath());
    EXPECT_EQ(lastFrame().byTagPath(box->getTagPath()).size(), 1u);
    // Turned a quarter clockwise about its centre (100, 100).
    const Vec2 corners[4] = {Vec2(90, 120), Vec2(90, 80), Vec2(110, 80), Vec2(110, 120)};
    // A clockwise quarter turn maps an offset (x, y) from the centre to (y, -x): the lower left
    // corner (-20, -10) goes to (-10, 20), which is (90, 120). The tolerance absorbs rounding in
    // the rotation.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(e.quad[i].x, corners[i].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(e.quad[i].y, corners[i].y, 1e-3) << "corner " << i;
    }
    // The bounding rectangle of the turned quad swaps the sides: 40 x 20 becomes 20 x 40.
    EXPECT_NEAR(e.worldRect.origin.x, 90, 1e-3);
    EXPECT_NEAR(e.worldRect.origin.y, 80, 1e-3);
    EXPECT_NEAR(e.worldRect.size.width, 20, 1e-3);
    EXPECT_NEAR(e.worldRect.size.height, 40, 1e-3);
    EXPECT_EQ(e.color, Color3B(100, 100, 100));
    EXPECT_EQ(e.opacity, 127);

    // Removal drops the parent's reference and the drain drops the one from creation, so the box
    // is destroyed while its entry stays in the record.
    box->removeFromParent();
    AutoreleasePool::drain();
    EXPECT_EQ(lastFrame().entries.front().node.get(), nullptr); // the handle outlives nothing
}

// ---- The renderer on its own

TEST(RendererAlone, RenderTargetRecordsApartAndTheFrameKeepsItsOwnCopies) {
    Renderer renderer;
    FrameEntry entry;
    entry.text = "frame";
    renderer.addDraw(entry);
    entry.text = "changed after queueing"; // the queued copy is not affected

    FrameRecord texture;
    // From here until popTarget, draws go to this record instead of the frame's queue.
    renderer.pushTarget(&texture);
    FrameEntry top, bottom;
    top.text = "top";
    // Queued first but sorted last: a target orders its own draws by global Z, as a frame does.
    top.globalZ = 1;
    bottom.text = "bottom";
    renderer.addDraw(top);
    renderer.addDraw(bottom);
    renderer.popTarget(); // executed at once into the texture's record
    ASSERT_EQ(texture.entries.size(), 2u);
    EXPECT_EQ(texture.entries[0].text, "bottom");
    EXPECT_EQ(texture.entries[1].text, "top");
    EXPECT_EQ(texture.entries[1].order, 1);
    // Only the target's draws were executed; the draw queued before pushTarget is still waiting
    // for render.
    EXPECT_TRUE(renderer.lastFrame().entries.empty());

    renderer.render();
    ASSERT_EQ(renderer.lastFrame().entries.size(), 1u);
    EXPECT_EQ(renderer.lastFrame().entries[0].text, "frame");
    renderer.render(); // the queue was cleared: an empty frame
    EXPECT_TRUE(renderer.lastFrame().entries.empty());
}

TEST(RendererAlone, OwnsNoCommandsAndRunsCustomFunctionsOnlyAtExecution) {
    Renderer renderer;
    int runs = 0;
    CustomCommand command;
    command.func = [&] { ++runs; };
    renderer.addCommand(&command);
    EXPECT_EQ(runs, 0);
    renderer.render();
    renderer.render();
    // The first render ran the command and emptied the queue, so the second had nothing to run. A
    // command must be added again for each frame.
    EXPECT_EQ(runs, 1);
    renderer.addCommand(&command);
    renderer.clear(); // dropped, not run
    renderer.render();
    EXPECT_EQ(runs, 1);
}

// ---- Frame record queries

class FrameRecordQueries : public ::testing::Test {
protected:
    void SetUp() override {
        a = Node::create();
        b = Node::create();
        // Nodes come from create with only an autoreleased reference; without this one, the drain
        // inside the test would destroy them.
        a->retain();
        b->retain();
    }
    void TearDown() override {
        a->release();
        b->release();
    }
    // Fills in just the node and clip fields that the queries read. The node is held weakly, so an
    // entry does not keep it alive.
    FrameEntry entry(Node* n, Rect visible, bool clipped = false, Rect scissor = Rect::ZERO) {
        FrameEntry e;
        e.node = WeakNodeRef(n);
        e.visibleRect = visible;
        e.scissorEnabled = clipped;
        e.scissorRect = scissor;
        return e;
    }
    Node* a = nullptr;
    Node* b = nullptr;
};

TEST_F(FrameRecordQueries, VisibleAreaIsTheUnionOfNonEmptyDrawsAndClipInForceReportsTheScissor) {
    FrameRecord record;
    record.entries = {entry(a, Rect(0, 0, 10, 10)), entry(b, Rect(50, 50, 5, 5)),
                      entry(a, Rect(40, 0, 0, 0), true, Rect(40, 0, 0, 0)), entry(a, Rect(20, 5, 10, 20), true, Rect(0, 0, 30, 30))};
    EXPECT_EQ(record.entriesOf(a).size(), 3u);
    // The union of (0, 0, 10, 10) and (20, 5, 10, 20) reaches x 30 and y 25. The empty draw at x
    // 40 is left out; counting it would stretch the width to 40.
    EXPECT_EQ(record.visibleArea(a), Rect(0, 0, 30, 25));
    Rect scissor;
    EXPECT_TRUE(record.clipInForce(a, &scissor));
    // The first clipped draw of the node decides: its unclipped first entry is passed over and the
    // later (0, 0, 30, 30) is not reached. An empty scissor still counts as a clip.
    EXPECT_EQ(scissor, Rect(40, 0, 0, 0));
    EXPECT_FALSE(record.clipInForce(b));
    EXPECT_TRUE(record.entriesOf(nullptr).empty());

    Node* gone = Node::create();
    gone->retain();
    record.entries.push_back(entry(gone, Rect(0, 0, 1, 1)));
    EXPECT_TRUE(record.wasDrawn(gone));
    // Drops the test's own reference; the drain then drops the last one, and the record's handle
    // turns null.
    gone->release();
    AutoreleasePool::drain();
    EXPECT_EQ(record.entries.back().node.get(), nullptr);
    // The entry of the destroyed node stays in the list and does not disturb queries for other
    // nodes.
    EXPECT_EQ(record.visibleArea(a), Rect(0, 0, 30, 25));
}

} // namespace
