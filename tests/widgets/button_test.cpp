/*
 * Presses buttons through injected touches and checks what follows: the hit area, the click, the
 * sound, cancelling and the press effects. Buttons come mainly from make, which puts them in a
 * holder under a root so that parent and grandparent scales can be told apart. A test then sends
 * down, move and up and reads clicks, the touched flag, colour, scale or the recorded sounds.
 * Timed effects need frames to pass between touches, while the flag and the tint change at once.
 */
#include "WqLib/Button.h"

#include "2d/Scene.h"
#include "base/WeakNodeRef.h"
#include "media/SpriteFrameCache.h"
#include "platform/Audio.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// "widgets/button.png" is 120 x 60.
const char* const kImage = "widgets/button.png";
const char* const kActiveImage = "widgets/button_active.png";

class ButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs before the scene is made. Root and holder stay at the origin with
        // scale 1, so holder coordinates equal world coordinates until a test scales something.
        EngineTest::SetUp();
        scene = runScene(Scene::create());
        root = Node::create();
        scene->addChild(root);
        holder = Node::create();
        root->addChild(holder);
    }

    // A button in holder (parent) under root (grandparent), centred on (200, 200) of holder space.
    Button* make(Button::Type type = Button::NO_EFFECT, Node* parent = nullptr) {
        Button* b = Button::create(kImage, [this](Button*) { ++clicks; }, type);
        EXPECT_NE(b, nullptr);
        // The 120 x 60 picture then covers x 140 to 260 and y 170 to 230, the edges that the touch
        // points below are chosen against.
        b->setPosition(200, 200);
        (parent ? parent : holder)->addChild(b);
        return b;
    }

    std::vector<AudioCall> effects() const { return Audio::getInstance()->callsOf("playEffect"); }

    Scene* scene = nullptr;
    Node* root = nullptr;
    Node* holder = nullptr;
    int clicks = 0;
};

// ---- Creation

TEST_F(ButtonTest, CreationFailsWithoutPictureAndDefaultsToTheClick) {
    // A missing picture or frame gives a null pointer and not an empty button, so callers must
    // check the result.
    EXPECT_EQ(Button::create("widgets/missing.png", nullptr, Button::JELLY), nullptr);
    EXPECT_EQ(Button::createWithSpriteFrameName("no_such_frame.png", nullptr, Button::JELLY), nullptr);
    Button* b = make(Button::JELLY);
    EXPECT_EQ(b->getSoundEffect(), "sounds/click.mp3");
    EXPECT_EQ(b->getContentSize(), Size(120, 60));
}

// ---- Hit rectangle

struct HitCase {
    const char* name;
    float margin;
    Vec2 offset; // from the image's lower left corner (140, 170)
    bool accepted;
};

class ButtonHitTest : public ButtonTest, public ::testing::WithParamInterface<HitCase> {};

// With margin 10 the accepted area grows from x 140 to 130 and from y 170 to 160, while the right
// edge stays at 260 and the top at 230. The click count confirms that a refused press makes no
// click on release either.
TEST_P(ButtonHitTest, MarginWidensLeftAndDownOnly) {
    const HitCase& c = GetParam();
    Button* b = make();
    b->setTouchMargin(c.margin);
    Vec2 at = Vec2(140, 170) + c.offset;
    touches.down(0, at);
    EXPECT_EQ(b->getIsTouched(), c.accepted);
    touches.up(0, at);
    EXPECT_EQ(clicks, c.accepted ? 1 : 0);
}

// The edges themselves count as hits: (130, 160) is accepted with the margin and x 129 is not; y
// 230 on the top edge is accepted and 235 is not.
INSTANTIATE_TEST_SUITE_P(Rect, ButtonHitTest,
                         ::testing::Values(HitCase{"inside", 0, {60, 30}, true},
                                           HitCase{"onLeftEdge", 0, {0, 30}, true},
                                           HitCase{"justLeft", 0, {-1, 30}, false},
                                           HitCase{"fiveLeftWithMargin", 10, {-5, 30}, true},
                                           HitCase{"fiveBelowWithMargin", 10, {60, -5}, true},
                                           HitCase{"onWidenedCorner", 10, {-10, -10}, true},
                                           HitCase{"elevenLeftWithMargin", 10, {-11, 30}, false},
                                           HitCase{"fiveRightWithMargin", 10, {125, 30}, false},
                                           HitCase{"fiveAboveWithMargin", 10, {60, 65}, false},
                                           HitCase{"onTopEdgeWithMargin", 10, {60, 60}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, HitRectangleFollowsAncestorScalesAndMirroring) {
    // The scale is set on the grandparent, so the rectangle must follow the whole chain: the
    // centre goes to 100, the left edge to 100 - 30 = 70 and the bottom to 100 - 15 = 85.
    root->setScale(0.5f);
    Button* b = make();
    // Holder space (200, 200) is world (100, 100); the image is 60 x 30 there.
    EXPECT_TRUE(b->getViewRect().equals(Rect(70, 85, 60, 30)));
    b->setScaleX(-1);
    // Mirrored: the same picture area, origin moved to the left edge.
    EXPECT_TRUE(b->getViewRect().equals(Rect(70, 85, 60, 30)));
    // x 125 lies right of the centre. A rectangle that began at the mirrored origin, x 130, and
    // ran to the right would miss it.
    touches.tap(Vec2(125, 100));
    EXPECT_EQ(clicks, 1);
}

struct RefusalCase {
    const char* name;
    bool enabled;
    bool visible;
    bool parentVisible;
    bool accepted;
};

class ButtonRefusalTest : public ButtonTest, public ::testing::WithParamInterface<RefusalCase> {};

// A hidden parent does not stop the click: in the last case the holder is invisible and the tap
// still counts. Hiding a box is therefore not enough to make its buttons dead.
TEST_P(ButtonRefusalTest, OnlyEnableAndOwnVisibleFlagCount) {
    const RefusalCase& c = GetParam();
    Button* b = make();
    b->setEnable(c.enabled);
    b->setVisible(c.visible);
    holder->setVisible(c.parentVisible);
    touches.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, c.accepted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, ButtonRefusalTest,
                         ::testing::Values(RefusalCase{"plain", true, true, true, true},
                                           RefusalCase{"disabled", false, true, true, false},
                                           RefusalCase{"hidden", true, false, true, false},
                                           RefusalCase{"parentHidden", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether the button is enabled matters when the press begins, not when it ends. The first release
// counts, the tap after it is refused, and clicks stays at 1.
TEST_F(ButtonTest, DisablingDuringPressStillClicks) {
    Button* b = make();
    touches.down(0, Vec2(200, 200));
    b->setEnable(false);
    touches.up(0, Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    touches.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OffStageButtonTakesNoTouches) {
    Button* b = make();
    // Nodes are reference-counted, so this retain keeps the button alive between removeFromParent
    // and the second addChild; the matching release comes once holder owns it again.
    b->retain();
    b->removeFromParent();
    touches.tap(Vec2(200, 200));
    holder->addChild(b);
    b->release();
    touches.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
}

// ---- Release

TEST_F(ButtonTest, ReleaseRunsEffectSoundFlagThenCallback) {
    Button* b = make(Button::TINT);
    bool ranWithState = false;
    // The checks sit inside the callback because the order shows only there: tint undone, sound
    // played and flag cleared must hold before it runs. A failed ASSERT leaves just the lambda, so
    // ranWithState stays false and the test fails at its end too.
    b->setCallback([&](Button* pressed) {
        EXPECT_EQ(pressed, b);
        EXPECT_EQ(b->getColor(), Color3B::WHITE) << "release effect first";
        auto played = effects();
        ASSERT_EQ(played.size(), 1u) << "then the sound";
        EXPECT_EQ(played[0].file, "sounds/click.mp3");
        EXPECT_FALSE(played[0].loop);
        EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
        EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
        EXPECT_FLOAT_EQ(played[0].gain, 1.0f);
        EXPECT_FALSE(b->getIsTouched()) << "then the flag";
        ranWithState = true;
    });
    touches.down(0, Vec2(200, 200));
    EXPECT_EQ(b->getColor(), Color3B(200, 200, 200));
    EXPECT_TRUE(effects().empty());
    touches.up(0, Vec2(200, 200));
    EXPECT_TRUE(ranWithState);
}

// At volume zero the playEffect call is still made. The silent button is told apart by the call
// count staying at 1 while clicks goes on to 2.
TEST_F(ButtonTest, SilentButtonStillCallsBackAndClickPlaysAtVolumeZero) {
    Audio::getInstance()->setEffectsVolume(0);
    Button* loud = make();
    touches.tap(Vec2(200, 200));
    ASSERT_EQ(effects().size(), 1u);
    loud->setSoundEffect("");
    touches.tap(Vec2(200, 200));
    EXPECT_EQ(effects().size(), 1u);
    EXPECT_EQ(clicks, 2);
}

// A cancel undoes the tint and the flag as a release does, but skips both the sound and the
// callback.
TEST_F(ButtonTest, SystemCancelReleasesWithoutCallback) {
    Button* b = make(Button::TINT);
    touches.down(0, Vec2(200, 200));
    touches.cancel(0, Vec2(200, 200));
    EXPECT_FALSE(b->getIsTouched());
    EXPECT_EQ(b->getColor(), Color3B::WHITE);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(effects().empty());
}

TEST_F(ButtonTest, HandlerMayRemoveItsOwnButtonOrItsBox) {
    Button* b = make();
    WeakNodeRef weakButton(b);
    // The button leaves its parent while its own release is still being handled, so it has to
    // outlive the callback. The weak reference then shows that it is gone a frame later and was
    // not leaked.
    b->setCallback([](Button* pressed) { pressed->removeFromParent(); });
    touches.tap(Vec2(200, 200));
    frames.step();
    EXPECT_EQ(weakButton.get(), nullptr);

    // A box whose button closes it: the box goes with the button inside it.
    Node* box = Node::create();
    root->addChild(box);
    Button* close = make(Button::JELLY, box);
    WeakNodeRef weakBox(box), weakClose(close);
    close->setCallback([box](Button*) { box->removeFromParent(); });
    touches.tap(Vec2(200, 200));
    frames.step();
    EXPECT_EQ(weakBox.get(), nullptr);
    EXPECT_EQ(weakClose.get(), nullptr);
}

// ---- Drift

struct DriftCase {
    const char* name;
    float grandparentScale;
    float parentScale;
    float slide; // world points, sideways
    bool cancelled;
};

class ButtonDriftTest : public ButtonTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(ButtonDriftTest, MoreThanTwentyGrandparentUnitsCancels) {
    const DriftCase& c = GetParam();
    root->setScale(c.grandparentScale);
    holder->setScale(c.parentScale);
    Button* b = make();
    // Taken from the button because the scales move it: with a parent scale of 3 the centre is at
    // (600, 600).
    Vec2 start = testsupport::TouchInjector::centreOf(b);
    touches.down(0, start);
    // The slide comes in two halves to show that the distance from the press point counts: 21
    // arrives as two moves of 10.5, each well below the limit, and must still cancel.
    touches.move(0, start + Vec2(c.slide / 2, 0));
    touches.move(0, start + Vec2(c.slide, 0));
    EXPECT_EQ(b->getIsTouched(), !c.cancelled);
    touches.up(0, start + Vec2(c.slide, 0));
    EXPECT_EQ(clicks, c.cancelled ? 0 : 1);
}

// The limit is 20 units in grandparent space, with exactly 20 still allowed. A grandparent scale
// of 2 turns 40 world points into 20 units and 42 into 21.
INSTANTIATE_TEST_SUITE_P(Spaces, ButtonDriftTest,
                         ::testing::Values(DriftCase{"screenTwenty", 1, 1, 20, false},
                                           DriftCase{"screenTwentyOne", 1, 1, 21, true},
                                           DriftCase{"screenLeftTwentyOne", 1, 1, -21, true},
                                           // The parent's scale plays no part...
                                           DriftCase{"scaledParentTwenty", 1, 3, 20, false},
                                           DriftCase{"scaledParentTwentyOne", 1, 3, 21, true},
                                           // ...the grandparent's does.
                                           DriftCase{"scaledGrandparentTwentyUnits", 2, 1, 40, false},
                                           DriftCase{"scaledGrandparentTwentyOneUnits", 2, 1, 42, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Directly in the scene there is no grandparent to measure in, and the limit still holds: 15 keeps
// the press and 30 ends it, though x 230 is well inside the right edge at 260.
TEST_F(ButtonTest, DriftWithoutGrandparentUsesTheParentsSpace) {
    Button* b = make(Button::NO_EFFECT, scene);
    ASSERT_EQ(b->getParent()->getParent(), nullptr);
    touches.down(0, Vec2(200, 200));
    touches.move(0, Vec2(215, 200));
    EXPECT_TRUE(b->getIsTouched());
    touches.move(0, Vec2(230, 200));
    EXPECT_FALSE(b->getIsTouched());
    touches.up(0, Vec2(230, 200));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, LeavingTheRectangleCancelsAndEndingOffItAfterwardsDoesNothing) {
    Button* b = make(Button::TINT);
    touches.down(0, Vec2(200, 200));
    // The top edge is at 230, so this point is 10 above it. The release effect runs at the cancel,
    // so the tint is gone before the finger lifts.
    touches.move(0, Vec2(200, 240)); // straight up, off the top edge
    EXPECT_FALSE(b->getIsTouched());
    EXPECT_EQ(b->getColor(), Color3B::WHITE);
    touches.move(0, Vec2(200, 200)); // back on: still cancelled
    touches.up(0, Vec2(200, 200));
    EXPECT_EQ(clicks, 0);
}

// ---- Press effects

struct EffectCase {
    const char* name;
    // Kept as an int so that a case can hold a value naming no effect, such as 42, which is
    // expected to act like NO_EFFECT.
    int type;
    Vec2 pressedScale;
    Color3B pressedColour;
};

class ButtonEffectTest : public ButtonTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(ButtonEffectTest, PressAndReleaseSettle) {
    const EffectCase& c = GetParam();
    Button* b = make(static_cast<Button::Type>(c.type));
    touches.down(0, Vec2(200, 200));
    // Long enough for the JELLY press, 5 x 0.1 = 0.5 s, to finish, so the settled scale is read.
    frames.advance(0.6);
    EXPECT_NEAR(b->getScaleX(), c.pressedScale.x, 1e-4);
    EXPECT_NEAR(b->getScaleY(), c.pressedScale.y, 1e-4);
    EXPECT_EQ(b->getColor(), c.pressedColour);
    touches.up(0, Vec2(200, 200));
    frames.advance(0.6);
    EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(b->getScaleY(), 1.0f, 1e-4);
    EXPECT_EQ(b->getColor(), Color3B::WHITE);
    // An action left running could still move the scale after the release had settled.
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(clicks, 1);
}

const Color3B kGrey(200, 200, 200);
INSTANTIATE_TEST_SUITE_P(Types, ButtonEffectTest,
                         ::testing::Values(EffectCase{"scaleDown", Button::SCALE_DOWN, {0.8f, 0.8f}, Color3B::WHITE},
                                           EffectCase{"tint", Button::TINT, {1, 1}, kGrey},
                                           EffectCase{"zoom", Button::ZOOM, {1.1f, 1.1f}, Color3B::WHITE},
                                           EffectCase{"jelly", Button::JELLY, {0.8f, 0.8f}, Color3B::WHITE},
                                           EffectCase{"squash", Button::SQUASH, {1.0f, 0.8f}, Color3B::WHITE},
                                           EffectCase{"none", Button::NO_EFFECT, {1, 1}, Color3B::WHITE},
                                           EffectCase{"outOfRange", 42, {1, 1}, Color3B::WHITE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, TimedEffectsTakeATenthOfASecondPerStep) {
    Button* b = make(Button::SCALE_DOWN);
    touches.down(0, Vec2(200, 200));
    // A frame is 1/60 s here, so three frames are 0.05 s and the scale stands halfway between 1
    // and 0.8.
    frames.step(3); // half of 0.1 s
    EXPECT_NEAR(b->getScaleX(), 0.9f, 1e-3);
    frames.step(3);
    EXPECT_NEAR(b->getScaleX(), 0.8f, 1e-4);

    // JELLY: five steps of 0.1 s, the first reaches 0.75, the whole press 0.8 at 0.5 s.
    Button* j = make(Button::JELLY);
    // Moved clear of the first button and pressed with touch id 1, because touch 0 still holds the
    // first.
    j->setPosition(600, 400);
    touches.down(1, Vec2(600, 400));
    frames.step(6);
    EXPECT_NEAR(j->getScaleX(), 0.75f, 1e-4);
    frames.step(6);
    EXPECT_NEAR(j->getScaleX(), 0.85f, 1e-4);
    frames.step(18);
    EXPECT_NEAR(j->getScaleX(), 0.8f, 1e-4);
    touches.up(1, Vec2(600, 400));
    touches.up(0, Vec2(200, 200));
}

TEST_F(ButtonTest, QuickJellyTapRunsReleaseWhilePressStillRuns) {
    Button* b = make(Button::JELLY);
    touches.down(0, Vec2(200, 200));
    // Lets go after 0.05 s, half way through the first press step, so that the press and release
    // sequences overlap.
    frames.step(3);
    touches.up(0, Vec2(200, 200));
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u) << "the press sequence is not stopped";
    frames.step(6); // the release's first step (to 1.05) started later, so it wins every pass
    EXPECT_NEAR(b->getScaleX(), 1.05f, 1e-4);
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
    frames.advance(0.5); // the press ends first, the release last, at 1.0
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-4);
}

TEST_F(ButtonTest, SwapImageShowsActivePictureAndRestoresOnlyANormalOne) {
    Button* file = make(Button::SWAP_IMAGE);
    file->setActiveSprite(kActiveImage);
    touches.down(0, Vec2(200, 200));
    // The two pictures differ in size, so the content size tells which one is on show: 130 x 70
    // for the active one, 120 x 60 for the normal one.
    EXPECT_EQ(file->getContentSize(), Size(130, 70));
    touches.up(0, Vec2(200, 200));
    EXPECT_EQ(file->getContentSize(), Size(120, 60));

    SpriteFrameCache::getInstance()->registerTestFrame("swap_button.png", Size(50, 50));
    Button* framed = Button::createWithSpriteFrameName("swap_button.png", nullptr, Button::SWAP_IMAGE);
    ASSERT_NE(framed, nullptr);
    framed->setActiveSprite(kActiveImage);
    framed->setPosition(600, 400);
    holder->addChild(framed);
    touches.tap(Vec2(600, 400));
    EXPECT_EQ(framed->getContentSize(), Size(130, 70)) << "no normal image to go back to";
}

TEST_F(ButtonTest, ChildTintActsOnChildTaggedOne) {
    Button* bare = make(Button::CHILD_TINT);
    touches.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1) << "works without a child";

    Sprite* label = Sprite::create(kImage);
    // z order 0 and tag 1; the tag is how the effect finds the child.
    bare->addChild(label, 0, 1);
    touches.down(0, Vec2(200, 200));
    frames.advance(0.2);
    EXPECT_EQ(label->getColor(), kGrey);
    EXPECT_NEAR(label->getScaleX(), 0.9f, 1e-4);
    // Tint and shrinking act on the child alone; the button keeps its own colour and scale.
    EXPECT_EQ(bare->getColor(), Color3B::WHITE);
    EXPECT_NEAR(bare->getScaleX(), 1.0f, 1e-4);
    touches.up(0, Vec2(200, 200));
    frames.advance(0.2);
    EXPECT_EQ(label->getColor(), Color3B::WHITE);
    EXPECT_NEAR(label->getScaleX(), 1.0f, 1e-4);
}

TEST_F(ButtonTest, ForceCancelEndsPressAndAppliesReleaseOnlyWhileEnabled) {
    Button* b = make(Button::TINT);
    touches.down(0, Vec2(200, 200));
    b->setEnable(false);
    // Since the button is disabled, it loses its pressed flag but stays grey, as the release
    // effect is skipped. The later up finds no press to end and makes no click.
    b->forceCancel();
    EXPECT_FALSE(b->getIsTouched());
    EXPECT_EQ(b->getColor(), kGrey);
    touches.up(0, Vec2(200, 200));
    EXPECT_EQ(clicks, 0);
}

} // namespace
