/*
 * Steps a scene holding one bar-shaped ProgressTimer and checks its visible rectangle, its
 * recorded draw and the two actions that move its percentage. The fixture builds a 200 x 40 bar
 * before each test, so a test only changes that bar and reads it back. Getters answer at once,
 * whereas draws and action progress appear only after frames is stepped or advanced.
 */
#include "2d/ProgressActions.h"
#include "2d/ProgressTimer.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "media/Image.h"
#include "media/MediaCaches.h"
#include "render/FrameRecord.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ProgressTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetMediaCaches();
        // A 200 x 40 bar picture.
        Image::registerVirtualImage("ui/bar_blue.png", Size(200, 40));
        Image::registerVirtualImage("ui/bar_red.png", Size(100, 20));
        scene = runScene(Scene::create());
        bar = ProgressTimer::create(Sprite::create("ui/bar_blue.png"));
        bar->setType(ProgressTimer::Type::BAR);
        // The rate of 0 in y keeps the height at 40; only the width follows the percentage.
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setAnchorPoint(Vec2::ZERO);
        scene->addChild(bar);
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetMediaCaches();
    }
    Scene* scene = nullptr;
    ProgressTimer* bar = nullptr;
};

TEST_F(ProgressTest, VisibleShareFollowsMidpointAndClampedPercentage) {
    struct Case {
        Vec2 midpoint;
        float percentage;
        float expectedPercentage;
        // The left edge is midpoint.x times the hidden width: 25 percent filled from the right
        // gives 1 x (200 - 50) = 150.
        Rect visible;
    } cases[] = {
        {Vec2(0, 0.5f), 25, 25, Rect(0, 0, 50, 40)},       // fills from the left
        {Vec2(1, 0.5f), 25, 25, Rect(150, 0, 50, 40)},     // fills from the right
        {Vec2(0.5f, 0.5f), 50, 50, Rect(50, 0, 100, 40)},  // grows from the middle
        {Vec2(1, 0.5f), 130, 100, Rect(0, 0, 200, 40)},    // clamped above
        {Vec2(0, 0.5f), -20, 0, Rect(0, 0, 0, 40)},        // clamped below
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setPercentage(c.percentage);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.expectedPercentage);
        EXPECT_EQ(bar->getVisibleRect(), c.visible) << c.midpoint.x << " " << c.percentage;
    }
}

TEST_F(ProgressTest, RecordedFrameHoldsTheVisibleRectInTheWorld) {
    bar->setPosition(100, 300);
    bar->setMidpoint(Vec2(1, 0.5f));
    bar->setPercentage(40);
    frames.step();
    auto entries = lastFrame().entriesOf(bar);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->kind, DrawKind::ProgressTimer);
    // 40 percent of 200 is 80; filled from the right it starts at 120, and the position adds 100.
    EXPECT_EQ(entries[0]->visibleRect, Rect(220, 300, 80, 40));
    EXPECT_EQ(entries[0]->texture, "ui/bar_blue.png");
}

TEST_F(ProgressTest, SetSpriteSwapsThePictureAndSize) {
    bar->setSprite(Sprite::create("ui/bar_red.png"));
    EXPECT_EQ(bar->getContentSize(), Size(100, 20));
    bar->setPercentage(50);
    frames.step();
    auto entries = lastFrame().entriesOf(bar);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->texture, "ui/bar_red.png");
    // worldRect covers only the shown half of the new 100-wide picture.
    EXPECT_EQ(entries[0]->worldRect, Rect(0, 0, 50, 20));
}

TEST_F(ProgressTest, ProgressToStartsFromTheValueAtItsFirstAdvance) {
    bar->setPercentage(10);
    bar->runAction(ProgressTo::create(0.5f, 100));
    bar->setPercentage(20); // set after run: still the start
    frames.advance(0.25);
    // Halfway from 20 to 100 is 60; a start at 10 would give 55.
    EXPECT_NEAR(bar->getPercentage(), 60, 0.5);
    frames.advance(0.5);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST_F(ProgressTest, ProgressFromToIgnoresTheCurrentValue) {
    bar->setPercentage(55);
    bar->runAction(ProgressFromTo::create(1.0f, 100, 0));
    frames.step();
    // One frame covers 1/60 of the way from 100 to 0, so the value is about 98.33 and the 55 plays
    // no part.
    EXPECT_NEAR(bar->getPercentage(), 100 - 100.0 / 60, 0.01);
    frames.advance(1.0);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
}

} // namespace
