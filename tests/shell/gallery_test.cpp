// The theme carousel: centring, limits, momentum after a flick, press cancelling while dragging,
// recorded one-item shifts, dimmed items and the background's parallax.
#include "ShellFixture.h"

#include "GalleryView.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

const float kWidth = 960;
const float kHeight = 400;
const float kItem = 200; // "ui/btn_b.png" is 200 wide
const float kMargin = 20;

// Fixture for the carousel tests. The view sits at the window's origin, so a touch point and a
// place in the carousel have the same numbers: (480, 190) is the middle of the centred item. Tests
// read the view's own fields, such as frontX and velocity, beside what it shows.
class Carousel : public testsupport::GameTest {
protected:
    // A running carousel of `count` equal items on a plain scene, at the window's origin.
    GalleryView* build(int count, float margin = kMargin) {
        Scene* scene = Scene::create();
        view = GalleryView::create(Size(kWidth, kHeight));
        scene->addChild(view);
        for (int i = 0; i < count; ++i) {
            // Each item reports its own number, caught by value, so `presses` shows which items
            // fired and in what order.
            ThemeSprite* theme = ThemeSprite::create("ui/btn_b.png", [this, i](Button*) { presses.push_back(i); },
                                                     Button::NO_EFFECT);
            view->addTheme(theme);
        }
        // Set after the items are in, so the margin has to reach items already added as well as
        // later ones.
        view->setMargin(margin);
        runScene(scene);
        return view;
    }
    ThemeSprite* item(int i) const { return view->getThemeAtIndex(i); }
    // Where the front stands with item i in the middle.
    static float frontFor(int i) { return kWidth / 2 - kItem / 2 - i * (kItem + kMargin); }

    GalleryView* view = nullptr;
    std::vector<int> presses;
};

// ---- Centring and limits

TEST_F(Carousel, SingleItemBecomesTheCentreFromTheSecondFrame) {
    // Built by hand instead of through build(), because the test has to see the item before the
    // scene runs and then count single frames.
    Scene* scene = Scene::create();
    view = GalleryView::create(Size(kWidth, kHeight));
    scene->addChild(view);
    view->addTheme(ThemeSprite::create("ui/btn_b.png", nullptr, Button::NO_EFFECT));
    EXPECT_FALSE(item(0)->isVisible()) << "new items start hidden";
    Director::getInstance()->runWithScene(scene);
    frames.step(); // enters; the first update runs in the next frame
    frames.step();
    EXPECT_EQ(view->getCenter(), nullptr);
    // One item has just one resting place, so both limits fall together. They are already set one
    // frame before the centre is chosen.
    EXPECT_FLOAT_EQ(view->maxFrontX, view->minFrontX);
    frames.step();
    EXPECT_EQ(view->getCenter(), item(0));
    EXPECT_TRUE(item(0)->isVisible());
    EXPECT_FLOAT_EQ(item(0)->getPositionX(), kWidth / 2);
    EXPECT_FLOAT_EQ(item(0)->getPositionY(), 190);
}

TEST_F(Carousel, SetIndexCentresThatItemOnTheNextFrameAndRefusesOthers) {
    build(5);
    // With five items the valid indexes are 0 to 4, so 5 and -1 are the nearest values on either
    // side that must be refused.
    EXPECT_FALSE(view->setIndex(5));
    EXPECT_FALSE(view->setIndex(-1));
    EXPECT_FLOAT_EQ(view->frontX, frontFor(0)) << "a refused index moved the strip";

    ASSERT_TRUE(view->setIndex(3));
    frames.step();
    EXPECT_EQ(view->getCenter(), item(3));
    EXPECT_EQ(view->index, 3);
    EXPECT_FLOAT_EQ(item(3)->getPositionX(), kWidth / 2);
    // The neighbour sits one whole step to the left: 480 - 200 - 20 = 260.
    EXPECT_FLOAT_EQ(item(2)->getPositionX(), kWidth / 2 - kItem - kMargin);
}

TEST_F(Carousel, DragPastEitherEndStopsWithTheEndItemCentred) {
    build(4);
    frames.step(2);
    touches.drag(Vec2(400, 200), Vec2(900, 200), 10);
    // Momentum lasts at most 70 frames, so 120 frames are enough for the strip to come to rest
    // before its place is compared.
    frames.step(120);
    EXPECT_FLOAT_EQ(view->frontX, frontFor(0));
    EXPECT_EQ(view->getCenter(), item(0));

    // Two drags of 850 units ask for 1700 to the left, while the strip can go only from 380 to
    // -280, which is 660. The far limit is what stops it.
    touches.drag(Vec2(900, 200), Vec2(50, 200), 10);
    touches.drag(Vec2(900, 200), Vec2(50, 200), 10);
    frames.step(200);
    EXPECT_FLOAT_EQ(view->frontX, frontFor(3));
    EXPECT_EQ(view->getCenter(), item(3));
    EXPECT_EQ(view->index, 3);
}

TEST_F(Carousel, TouchOutsideTheCarouselDoesNotMoveIt) {
    build(4);
    frames.step(2);
    touches.drag(Vec2(400, 500), Vec2(100, 500), 5); // above its 400-unit height
    frames.step(5);
    EXPECT_FLOAT_EQ(view->frontX, frontFor(0));
}

// ---- Momentum

struct FlickCase {
    const char* name;
    float move;      // one move of the touch, in units
    int frames;      // frames of momentum after the release
    float travel;    // distance covered by the momentum
};

class CarouselFlick : public Carousel, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(CarouselFlick, SlowsByOneUnitPerFrameAndRunsAtMostSeventyFrames) {
    const FlickCase& c = GetParam();
    // Thirty items keep the limits out of the way: the capped flick ends at 380 - 300 - 2485 =
    // -2405, and the last item is centred only at -6000.
    build(30);
    frames.step(2);
    const float start = view->frontX;
    touches.down(0, Vec2(800, 200));
    touches.move(0, Vec2(800 - c.move, 200));
    touches.up(0, Vec2(800 - c.move, 200));
    // The speed at release equals the number of frames still to run, and is negative because the
    // touch went left.
    EXPECT_FLOAT_EQ(view->velocity, -static_cast<float>(c.frames));
    // Stopping one frame short shows that the momentum lasts exactly the expected number of
    // frames, not merely that it ends by then.
    frames.step(c.frames - 1);
    EXPECT_NE(view->velocity, 0.0f);
    frames.step();
    EXPECT_EQ(view->velocity, 0.0f);
    EXPECT_FLOAT_EQ(view->frontX, start - c.move - c.travel);
    frames.step(10);
    EXPECT_FLOAT_EQ(view->frontX, start - c.move - c.travel) << "the strip moved on after its momentum";
}

// The gentle flick runs 14 + 13 + ... + 1 = 105 units, so the front goes from 380 to 360 under the
// finger and then to 255. The 300-unit move hits the cap of 70 and runs 2485.
INSTANTIATE_TEST_SUITE_P(Speeds, CarouselFlick,
                         ::testing::Values(FlickCase{"gentle", 20, 14, 14 * 15 / 2.0f},
                                           FlickCase{"capped", 300, 70, 70 * 71 / 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Presses while dragging

TEST_F(Carousel, ShortTouchOnTheCentreItemStillPresses) {
    build(3);
    frames.step(2);
    ASSERT_EQ(view->getCenter(), item(0));
    Vec2 centre(kWidth / 2, 190);
    touches.down(0, centre);
    // Ten frames and a slip of 10 units stay inside both the time and the distance that still
    // count as a press.
    frames.step(10);
    touches.move(0, centre + Vec2(10, 0));
    touches.up(0, centre + Vec2(10, 0));
    frames.step();
    EXPECT_EQ(presses, std::vector<int>{0});
}

TEST_F(Carousel, TouchHeldPastHalfASecondDropsEveryPress) {
    build(3);
    frames.step(2);
    Vec2 centre(kWidth / 2, 190);
    touches.down(0, centre);
    frames.step(31); // the clocks move with the frames: more than 500 ms
    // The slip is only 2 units, less than the 10 that still press in the test above, so the
    // holding time alone must drop the press.
    touches.move(0, centre + Vec2(2, 0));
    touches.up(0, centre + Vec2(2, 0));
    frames.step();
    EXPECT_TRUE(presses.empty());
}

// ---- Recorded shifts

TEST_F(Carousel, MoveToRightCarriesTheStripToTheNextItemExactly) {
    build(4);
    frames.step(2);
    EXPECT_FALSE(view->moveToLeft()) << "nothing left of the first item";
    ASSERT_TRUE(view->moveToRight());
    EXPECT_TRUE(view->moving);
    // The shift is recorded when the call returns and carried out over later frames: -220 takes
    // the front from 380 to 160.
    EXPECT_FLOAT_EQ(view->pendingShift, -(kItem + kMargin));
    ASSERT_TRUE(frames.stepUntil([&] { return view->getCenter() == item(1); }, 120));
    EXPECT_FLOAT_EQ(view->frontX, frontFor(1));
    EXPECT_FALSE(view->moving);
    EXPECT_EQ(view->pendingShift, 0.0f);

    ASSERT_TRUE(view->moveToLeft());
    ASSERT_TRUE(frames.stepUntil([&] { return view->getCenter() == item(0); }, 120));
    EXPECT_FLOAT_EQ(view->frontX, frontFor(0));
}

TEST_F(Carousel, TouchOrSetIndexClearsARecordedShift) {
    build(4);
    frames.step(2);
    ASSERT_TRUE(view->moveToRight());
    // Touching down is enough to drop the shift; the finger does not have to move.
    touches.down(0, Vec2(300, 200));
    frames.step();
    EXPECT_FALSE(view->moving);
    EXPECT_EQ(view->pendingShift, 0.0f);
    touches.up(0, Vec2(300, 200));

    ASSERT_TRUE(view->moveToRight());
    ASSERT_TRUE(view->setIndex(2));
    EXPECT_EQ(view->pendingShift, 0.0f);
    // Item 3 exists to the right of item 2, so a shift that outlived setIndex would carry the
    // strip on and show up here as the wrong centre.
    frames.step(60);
    EXPECT_EQ(view->getCenter(), item(2));
}

TEST_F(Carousel, LastItemHasNoRightNeighbour) {
    build(2);
    ASSERT_TRUE(view->setIndex(1));
    frames.step();
    EXPECT_FALSE(view->moveToRight());
    EXPECT_FALSE(view->moving);
}

// ---- Looks and list changes

TEST_F(Carousel, InactiveItemsAreDimmedWithTheirHeadAndNeverEnabledAsCentre) {
    Scene* scene = Scene::create();
    view = GalleryView::create(Size(kWidth, kHeight));
    scene->addChild(view);
    ThemeSprite* theme = ThemeSprite::create("ui/btn_b.png", nullptr, Button::NO_EFFECT);
    Sprite* head = Sprite::create("ui/btn_b.png");
    theme->addChild(head);
    // The endless turn gives the head a running action, so the count of 0 at the end proves that
    // dimming stopped it.
    head->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    theme->headSprite = head;
    theme->inactive = true;
    // Becoming the centre must not switch this item on again, which is why it is disabled before
    // it is added and checked once centred.
    theme->setEnable(false);
    view->addTheme(theme);
    runScene(scene);
    frames.step(3);

    EXPECT_EQ(view->getCenter(), theme);
    EXPECT_FALSE(theme->getEnable());
    EXPECT_EQ(theme->getColor(), Color3B(120, 120, 120));
    EXPECT_EQ(head->getColor(), Color3B(120, 120, 120));
    EXPECT_EQ(head->getNumberOfRunningActions(), 0u);
}

TEST_F(Carousel, BackgroundFollowsAtOneTwentieth) {
    build(6);
    Sprite* background = Sprite::create("ui/btn_b.png");
    view->getParent()->addChild(background);
    view->setBackgroundSprite(background);
    frames.step(2);
    // At the first item this is 100 - 200 + 380 / 20 = -81. At item 4 the front is -500, which
    // gives -125: the strip moves 880 units and the background 44.
    EXPECT_FLOAT_EQ(background->getPositionX(), kItem / 2 - 200 + view->frontX / 20);
    view->setIndex(4);
    frames.step();
    EXPECT_FLOAT_EQ(background->getPositionX(), kItem / 2 - 200 + frontFor(4) / 20);
}

TEST_F(Carousel, RemovingItemsKeepsTagsAndForgetsARemovedCentre) {
    build(3);
    frames.step(2);
    ASSERT_EQ(view->getCenter(), item(0));
    // Index 3 is one past the end of three items, so the call must leave the list as it is.
    view->removeThemeAtIndex(3);
    EXPECT_EQ(view->getThemeCount(), 3);
    view->removeThemeAtIndex(0);
    EXPECT_EQ(view->getThemeCount(), 2);
    EXPECT_EQ(view->getCenter(), nullptr);
    // Tags stay with the items while the indexes close up: the item now at index 0 was added
    // second and still has tag 1.
    EXPECT_EQ(item(0)->getTag(), 1);
    EXPECT_EQ(item(1)->getTag(), 2);
}

TEST_F(Carousel, DisabledCarouselNeitherMovesNorTakesTouches) {
    build(4);
    frames.step(2);
    view->setEnable(false);
    touches.drag(Vec2(800, 200), Vec2(300, 200), 5);
    frames.step(20);
    EXPECT_FLOAT_EQ(view->frontX, frontFor(0));
    EXPECT_FALSE(view->setMargin(-1));
}

} // namespace
