/*
 * Draws panels that cut their children off at a rectangle and reads back the result: the clip in
 * force for a node, the area left visible and the scissor calls made on the view. Each test builds
 * a small tree in the scene from SetUp and steps one frame before it looks at lastFrame. Positions
 * are given relative to the parent, while the expected rectangles are in world space.
 */
#include "WqLib/ScissorPanel.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "render/FrameRecord.h"
#include "render/GLView.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// "widgets/row.png" is 300 x 100.
class ScissorPanelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene(Scene::create());
    }

    ScissorPanel* panel(Node* parent, const Vec2& at, const Size& size, int z = 0) {
        ScissorPanel* p = ScissorPanel::create(size);
        EXPECT_NE(p, nullptr);
        p->setPosition(at);
        parent->addChild(p, z);
        return p;
    }

    Sprite* sprite(Node* parent, const Vec2& at, int z = 0) {
        Sprite* s = Sprite::create("widgets/row.png");
        EXPECT_NE(s, nullptr);
        s->setPosition(at);
        parent->addChild(s, z);
        return s;
    }

    // The scissor rectangle in force when the node drew; fails when it drew unclipped or not at all.
    Rect clipOf(const Node* node) {
        Rect r;
        EXPECT_TRUE(lastFrame().clipInForce(node, &r));
        return r;
    }

    GLView* view() { return Director::getInstance()->getOpenGLView(); }

    Scene* scene = nullptr;
};

TEST_F(ScissorPanelTest, ClipsChildrenToItsWorldRectangleOnlyWhileItDraws) {
    ScissorPanel* p = panel(scene, Vec2(100, 100), Size(400, 300));
    // The 300 x 100 sprite is centred on world (250, 100) and covers y 50 to 150, so the panel,
    // which starts at y 100, cuts off the lower half.
    Sprite* inside = sprite(p, Vec2(150, 0));
    Sprite* after = sprite(scene, Vec2(700, 500));
    frames.step();
    EXPECT_TRUE(clipOf(inside).equals(Rect(100, 100, 400, 300)));
    // The sprite straddles the panel's lower edge: only its upper half shows.
    EXPECT_TRUE(lastFrame().visibleArea(inside).equals(Rect(100, 100, 300, 50)));
    // This sprite is drawn later in the same frame, so the clip must be lifted as soon as the
    // panel is done and not at the end of the frame.
    EXPECT_FALSE(lastFrame().clipInForce(after));
    EXPECT_FALSE(view()->isScissorEnabled());
    EXPECT_EQ(p->getColor(), Color3B::BLACK);
    EXPECT_EQ(p->getOpacity(), 0);
}

TEST_F(ScissorPanelTest, NestedPanelClipsToOverlapAndRestoresOuterClip) {
    ScissorPanel* outer = panel(scene, Vec2(100, 100), Size(400, 300));
    Sprite* before = sprite(outer, Vec2(100, 100));
    ScissorPanel* inner = panel(outer, Vec2(300, 150), Size(300, 300)); // world (400, 250)-(700, 550)
    Sprite* innerChild = sprite(inner, Vec2(100, 100));
    Sprite* afterInner = sprite(outer, Vec2(200, 200));
    // Cleared so that the list checked below holds the calls of this one frame.
    view()->clearCalls();
    frames.step();

    const Rect outerRect(100, 100, 400, 300);
    // The outer panel ends at (500, 400) and the inner one begins at (400, 250), which leaves 100
    // x 150 in common.
    const Rect overlap(400, 250, 100, 150);
    EXPECT_TRUE(clipOf(before).equals(outerRect));
    EXPECT_TRUE(clipOf(innerChild).equals(overlap));
    EXPECT_TRUE(clipOf(afterInner).equals(outerRect));

    const auto& calls = view()->getCalls();
    // Scissoring is switched on and off once for the whole nest; the inner panel just narrows the
    // rectangle and then sets the outer one back.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, GLView::GLCall::EnableScissor);
    EXPECT_EQ(calls[1].kind, GLView::GLCall::ScissorRect);
    EXPECT_TRUE(calls[1].rect.equals(outerRect));
    EXPECT_TRUE(calls[2].rect.equals(overlap));
    EXPECT_TRUE(calls[3].rect.equals(outerRect));
    EXPECT_EQ(calls[4].kind, GLView::GLCall::DisableScissor);
}

TEST_F(ScissorPanelTest, InnerPanelOutsideOuterKeepsOuterClip) {
    ScissorPanel* outer = panel(scene, Vec2(100, 100), Size(200, 200));
    ScissorPanel* inner = panel(outer, Vec2(400, 0), Size(100, 100)); // world (500, 100): apart
    Sprite* child = sprite(inner, Vec2(0, 0));
    frames.step();
    // The outer clip ends at x 300, so a panel starting at x 500 shares nothing with it. The clip
    // then stays the outer rectangle and does not become empty.
    EXPECT_TRUE(clipOf(child).equals(Rect(100, 100, 200, 200)));
}

TEST_F(ScissorPanelTest, ZeroSizePanelShowsNothing) {
    ScissorPanel* p = panel(scene, Vec2(100, 100), Size(0, 300));
    Sprite* child = sprite(p, Vec2(50, 50));
    frames.step();
    // The child is still drawn; the zero-width clip is what hides it.
    EXPECT_TRUE(lastFrame().wasDrawn(child));
    Rect visible = lastFrame().visibleArea(child);
    EXPECT_EQ(visible.size.width * visible.size.height, 0.0f);
}

TEST_F(ScissorPanelTest, ScaledParentHalvesTheClip) {
    Node* holder = Node::create();
    holder->setScale(0.5f);
    scene->addChild(holder);
    ScissorPanel* p = panel(holder, Vec2(200, 200), Size(400, 300));
    Sprite* child = sprite(p, Vec2(100, 100));
    frames.step();
    // Half of (200, 200) and half of 400 x 300: the clip follows the scale of the ancestors.
    EXPECT_TRUE(p->getViewRect().equals(Rect(100, 100, 200, 150)));
    EXPECT_TRUE(clipOf(child).equals(Rect(100, 100, 200, 150)));
}

TEST_F(ScissorPanelTest, HiddenPanelDrawsNoChildren) {
    ScissorPanel* p = panel(scene, Vec2(100, 100), Size(400, 300));
    Sprite* child = sprite(p, Vec2(100, 100));
    p->setVisible(false);
    view()->clearCalls();
    frames.step();
    EXPECT_FALSE(lastFrame().wasDrawn(child));
    EXPECT_FALSE(lastFrame().wasDrawn(p));
    // A hidden panel is skipped whole, scissor calls included.
    EXPECT_TRUE(view()->getCalls().empty());
}

TEST_F(ScissorPanelTest, NegativeZChildrenDrawBeforeThePanelAndAreClippedToo) {
    ScissorPanel* p = panel(scene, Vec2(100, 100), Size(400, 300));
    Sprite* front = sprite(p, Vec2(100, 100), 0);
    Sprite* back = sprite(p, Vec2(100, 100), -1);
    Sprite* back2 = sprite(p, Vec2(100, 100), -1);
    frames.step();
    // Gives the place of a node's first entry in the frame, or -1 if it was not drawn.
    auto orderOf = [this](const Node* n) {
        auto entries = lastFrame().entriesOf(n);
        return entries.empty() ? -1 : entries.front()->order;
    };
    EXPECT_LT(orderOf(back), orderOf(back2)) << "equal z: child-list order";
    EXPECT_LT(orderOf(back2), orderOf(p));
    EXPECT_LT(orderOf(p), orderOf(front));
    // This child is drawn before the panel itself, so the clip has to be set ahead of the negative
    // z children and not at the panel's own turn.
    EXPECT_TRUE(clipOf(back).equals(Rect(100, 100, 400, 300)));
    EXPECT_TRUE(clipOf(front).equals(Rect(100, 100, 400, 300)));
}

} // namespace
