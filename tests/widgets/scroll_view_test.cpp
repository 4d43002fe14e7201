/*
 * Drives a live WqScrollView with injected touches and hand-stepped frames, then checks where its
 * container comes to rest and after how many steps. The fixture puts lists under a holder node in
 * a running scene; a test presses, moves and releases, and settle steps frames until the
 * container's actions are over. Clock and frames are separate here: clock advances made by the
 * test set a drag's duration, while glides run on frame steps. The parameterised suites reuse the
 * fixture and keep their expected numbers in tables.
 */
#include "WqLib/Button.h"
#include "WqLib/WqScrollView.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "platform/Clock.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A 300 x 400 list centred on (480, 320): its view covers (330, 120)-(630, 520) in the world.
// Rows are "widgets/row.png", 300 x 100, with a margin of 10. Ten rows give a range of 0 to 700.
class ScrollViewTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene(Scene::create());
        // Lists hang under this node and not directly under the scene, so that a test can hide a
        // list's parent while the scene stays visible.
        holder = Node::create();
        scene->addChild(holder);
        // Touch timing is set by hand between the touches.
        Clock::setAdvanceWithSteps(false);
    }

    // Each row takes 110 of height, its own 100 plus the margin, so n rows end the range at n x
    // 110 - 400: 700 for ten rows, but -180 for two, which marks a list shorter than its view.
    WqScrollView* makeList(int rows, const Vec2& centre = Vec2(480, 320)) {
        WqScrollView* list = WqScrollView::create(1.0f, Size(300, 400));
        EXPECT_NE(list, nullptr);
        list->setPosition(centre);
        list->setMargin(10);
        for (int i = 0; i < rows; ++i) list->addItem(row(), 0, i);
        holder->addChild(list);
        return list;
    }

    static Sprite* row() { return Sprite::create("widgets/row.png"); }

    // A button on the row's centre, linked to the list when asked.
    Button* rowButton(WqScrollView* list, int index, bool linked = true) {
        Node* item = list->getItems().at(static_cast<std::size_t>(index));
        Button* b = Button::create("widgets/button.png", [this](Button*) { ++clicks; }, Button::JELLY);
        // The position is in the row's own coordinates, half of 300 x 100. In row 0 of a default
        // list that is world (330 + 150, 120 + 345) = (480, 465), the point the button tests
        // press.
        b->setPosition(150, 50);
        if (linked) b->setScrollView(list);
        item->addChild(b);
        return b;
    }

    // Steps until the container has no actions left; the number of steps taken.
    int settle(WqScrollView* list, int budget = 600) {
        int n = 0;
        // The budget keeps an action that never ends from hanging the test: 600 steps are ten
        // seconds at 60 steps a second, well above the longest glide expected here, 3 s or 180
        // steps.
        while (list->getContainer()->getNumberOfRunningActions() > 0 && n < budget) {
            frames.step();
            ++n;
        }
        return n;
    }

    // Each point is worked out from the start, so the last move lands exactly on from plus dy: 30
    // in 3 moves gives 10, 20 and 30. The finger stays down, so that the caller can check the list
    // in mid-drag and must then send the release or cancel itself. The clock is not advanced, so
    // the drag has no measured duration.
    void dragBy(const Vec2& from, float dy, int moves) {
        touches.down(0, from);
        for (int i = 1; i <= moves; ++i) touches.move(0, from + Vec2(0, dy * i / moves));
    }

    Scene* scene = nullptr;
    Node* holder = nullptr;
    int clicks = 0;
};

// ---- Layout

TEST_F(ScrollViewTest, StacksItemsFromTheTopWithMargins) {
    WqScrollView* list = makeList(2);
    auto items = list->getItems();
    // Centres are measured up from the view's lower edge: 400 - 5 - 50 = 345 for the first row,
    // with half the margin above it, and 110 less for the next.
    EXPECT_FLOAT_EQ(items.at(0)->getPositionY(), 345);
    EXPECT_FLOAT_EQ(items.at(1)->getPositionY(), 235);
    EXPECT_FLOAT_EQ(items.at(0)->getPositionX(), 150);
    EXPECT_FLOAT_EQ(list->getMaxHeight(), 220);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), -180);
    EXPECT_TRUE(list->getViewRect().equals(Rect(330, 120, 300, 400)));
}

TEST_F(ScrollViewTest, RemovingClosesTheGapAndBadIndicesAreIgnored) {
    WqScrollView* list = makeList(2);
    Node* second = list->getItems().at(1);
    // Two rows have the indices 0 and 1, so -1 and 2 lie just outside on either side. The third
    // call passes a node that was never added to the list.
    list->removeItem(-1);
    list->removeItem(2);
    list->removeItem(Node::create());
    EXPECT_EQ(list->getItems().size(), 2u);

    list->removeItem(0);
    // The second row moves up into the first one's place, and the range follows the remaining
    // height: 110 - 400 = -290.
    EXPECT_FLOAT_EQ(second->getPositionY(), 345);
    EXPECT_FLOAT_EQ(list->getMaxHeight(), 110);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), -290);
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 1u);

    list->removeAllItems();
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), -400);
    Sprite* again = row();
    // The layout has to start afresh after emptying: a third argument of 1 leaves no gap above the
    // only row, which lands at 345.
    list->addItem(again, 0, 1);
    EXPECT_FLOAT_EQ(again->getPositionY(), 345);
}

// The name becomes part of the test's name, so gtest needs it unique within its table and made of
// letters and digits.
struct CentreCase {
    const char* name;
    int rows;
    int index;
    float offset; // where the list comes to rest
};

// The fixture itself is not parameterised, so the parameter interface is mixed in here; TEST_P
// needs both bases.
class ScrollCentreTest : public ScrollViewTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(ScrollCentreTest, ArrangeItemCentresWithinRange) {
    const CentreCase& c = GetParam();
    WqScrollView* list = makeList(c.rows);
    // The wanted offset is q = 200 - y, which puts the row's centre in the middle of the view,
    // held within the range. Row 5 has y = 345 - 550 = -205, so q = 405; row 9 has y = -645, so q
    // = 845 is cut to 700. Two rows leave no range, and the list stays at 0.
    list->arrangeItem(c.index);
    frames.advance(0.6);
    EXPECT_NEAR(list->getOffset().y, c.offset, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScrollCentreTest,
                         ::testing::Values(CentreCase{"firstOfTwo", 2, 0, 0},      // q = -145
                                           CentreCase{"middleOfTen", 10, 5, 405},  // q = 200 + 205
                                           CentreCase{"lastOfTen", 10, 9, 700},    // q = 845 > range
                                           CentreCase{"outOfRange", 10, 10, 0},
                                           CentreCase{"negative", 10, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Dragging

TEST_F(ScrollViewTest, ShortListFollowsAtOneThirdAndSnapsBack) {
    WqScrollView* list = makeList(2);
    // A list shorter than its view has no range to scroll in, so the whole movement counts a third
    // in both directions: 30 up gives 10, and 30 down gives -10 further below. Both releases must
    // bring it back to 0.
    dragBy(Vec2(480, 300), 30, 3);
    EXPECT_NEAR(list->getOffset().y, 10, 1e-3);
    touches.up(0, Vec2(480, 330));
    settle(list);
    EXPECT_NEAR(list->getOffset().y, 0, 1e-3);

    dragBy(Vec2(480, 300), -30, 3);
    EXPECT_NEAR(list->getOffset().y, -10, 1e-3);
    touches.up(0, Vec2(480, 270));
    settle(list);
    EXPECT_NEAR(list->getOffset().y, 0, 1e-3);
}

TEST_F(ScrollViewTest, LongListFollowsExactlyInsideAndAtOneThirdPastTheTop) {
    WqScrollView* list = makeList(10);
    dragBy(Vec2(480, 300), 90, 3);
    EXPECT_NEAR(list->getOffset().y, 90, 1e-3);
    touches.up(0, Vec2(480, 390));
    settle(list);

    // The release above starts a glide. It has to be over before the position is set by hand, or
    // its action would go on moving the container.
    list->getContainer()->setPositionY(0);
    dragBy(Vec2(480, 400), -60, 2); // first step from the edge in full, then past it at a third
    // The first 30 down start at 0 and count in full, giving -30. The second 30 start past the
    // edge and count as 10, giving -40.
    EXPECT_NEAR(list->getOffset().y, -40, 1e-3);
    touches.up(0, Vec2(480, 340));
    settle(list);
    EXPECT_NEAR(list->getOffset().y, 0, 1e-3);
}

TEST_F(ScrollViewTest, TouchScaleConvertsFingerMovementIntoListUnits) {
    // Built by hand because makeList fixes the touch scale at 1. At scale 2 a finger movement of
    // 60 moves the list by 30.
    WqScrollView* list = WqScrollView::create(2.0f, Size(300, 400));
    list->setPosition(480, 320);
    for (int i = 0; i < 10; ++i) list->addItem(row(), 0, i);
    holder->addChild(list);
    dragBy(Vec2(480, 300), 60, 2);
    EXPECT_NEAR(list->getOffset().y, 30, 1e-3);
    touches.up(0, Vec2(480, 360));
}

// ---- Release and glide

struct Move {
    int64_t afterMs; // clock time since the previous touch event
    float dy;        // finger movement, up positive
};

// The release speed is v = last step x 500 / drag duration in milliseconds, and the list glides 3
// x v further. The table expects 3 s at speeds of 20 and more, and 0.2 s at 10 and less; a glide
// cut short by an edge takes a third of its time.
struct FlingCase {
    const char* name;
    float startOffset;
    std::vector<Move> moves;
    float target;
    double seconds;
};

class ScrollFlingTest : public ScrollViewTest, public ::testing::WithParamInterface<FlingCase> {};

TEST_P(ScrollFlingTest, GlidesInProportionToLastStepOverWholeDrag) {
    const FlingCase& c = GetParam();
    // Clock readings past 2^31 and 2^32 milliseconds must not disturb the drag's duration.
    for (int64_t base : {int64_t(0), (int64_t(1) << 31) - 100, (int64_t(1) << 32) - 100}) {
        SCOPED_TRACE(base);
        // The two large bases lie 100 ms before their power of two, so a drag of 300 ms starts
        // below it and ends above it. The duration must still come out as 300.
        Clock::setMonotonicMs(base);
        WqScrollView* list = makeList(10);
        list->getContainer()->setPositionY(c.startOffset);
        Vec2 at(480, 300);
        touches.down(0, at);
        for (const Move& m : c.moves) {
            Clock::advance(static_cast<double>(m.afterMs) / 1000.0);
            // Moves in the table are relative to each other, so the finger position is added up
            // here, unlike in dragBy.
            at.y += m.dy;
            touches.move(0, at);
        }
        touches.up(0, at);
        int steps = settle(list);
        EXPECT_NEAR(list->getOffset().y, c.target, 1e-2);
        EXPECT_NEAR(steps, c.seconds * 60, 1.5);
        // The next pass builds its list on the same spot, where a leftover list would also lie
        // under the touches.
        list->removeFromParent();
    }
}

// The bottom-edge case drags to 630 and would glide on to 1080, so it is cut to 700. In the last
// case all 2010 ms count: the final 10 ms alone, raised to 50, would give a speed of 300 in place
// of 7.46.
INSTANTIATE_TEST_SUITE_P(
    Speeds, ScrollFlingTest,
    ::testing::Values(
        // v = 12 x 500 / 300 = 20: 60 further over 3 s.
        FlingCase{"twelveIn300ms", 0, {{300, 12}}, 12 + 60, 3.0},
        // dt raised to 50: v = 10, 30 further over 0.2 s.
        FlingCase{"oneIn40ms", 0, {{40, 1}}, 1 + 30, 0.2},
        // v = 150: 450 further over 3 s.
        FlingCase{"thirtyIn100ms", 0, {{100, 30}}, 30 + 450, 3.0},
        // Heading past the bottom edge: stops at the range's end in a third of the time.
        FlingCase{"intoBottomEdge", 600, {{100, 30}}, 700, 1.0},
        // Heading past the top edge: back to 0 in a third of the time.
        FlingCase{"intoTopEdge", 0, {{100, -30}}, 0, 1.0},
        // A long slow drag ending in a flick: 30 x 500 / 2010 = 7.46, so 22.39 further in 0.2 s.
        FlingCase{"slowDragThenFlick", 0, {{1000, 2}, {1000, 2}, {10, 30}}, 34 + 3 * 30 * 500.0f / 2010, 0.2}),
    [](const auto& info) { return std::string(info.param.name); });

struct TapCase {
    const char* name;
    int rows;
    float startOffset;
    float target;
    double seconds;
};

class ScrollTapTest : public ScrollViewTest, public ::testing::WithParamInterface<TapCase> {};

// Without a move the speed is 0, so the target is the list's own offset, corrected where needed. A
// long list at -50 stays there, while a short one goes back to 0 from either side. The times are
// 12 steps for 0.2 s and 4 for a third of it, so a tolerance of 1.5 still tells them apart.
TEST_P(ScrollTapTest, TapWithoutMoveReleasesAtZeroSpeed) {
    const TapCase& c = GetParam();
    WqScrollView* list = makeList(c.rows);
    list->getContainer()->setPositionY(c.startOffset);
    touches.tap(Vec2(480, 300));
    int steps = settle(list);
    EXPECT_NEAR(list->getOffset().y, c.target, 1e-3);
    EXPECT_NEAR(steps, c.seconds * 60, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Rests, ScrollTapTest,
                         ::testing::Values(TapCase{"withinRangeMovesInPlace", 10, 300, 300, 0.2},
                                           TapCase{"pastBottomReturns", 10, 800, 700, 0.2 / 3},
                                           TapCase{"pastTopStays", 10, -50, -50, 0.2},
                                           TapCase{"shortListReturnsToZero", 2, 50, 0, 0.2 / 3},
                                           TapCase{"shortListFromAbove", 2, -50, 0, 0.2 / 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, SystemCancelEndsTheDragAndTheListSettles) {
    WqScrollView* list = makeList(2);
    dragBy(Vec2(480, 300), 30, 3);
    EXPECT_TRUE(list->getIsDragging());
    touches.cancel(0, Vec2(480, 330));
    // The flag has to drop at once, before any frame is stepped, while the way back from 10 to 0
    // needs frames.
    EXPECT_FALSE(list->getIsDragging());
    settle(list);
    EXPECT_NEAR(list->getOffset().y, 0, 1e-3);
}

TEST_F(ScrollViewTest, NewTouchStopsAGlideWhereItIs) {
    WqScrollView* list = makeList(10);
    touches.down(0, Vec2(480, 300));
    Clock::advance(0.1);
    touches.move(0, Vec2(480, 330));
    touches.up(0, Vec2(480, 330));
    // The drag of 30 in 100 ms gives v = 150 and a glide from 30 to 480 over 3 s. Thirty frames
    // are half a second, so the list must be strictly between the two.
    frames.step(30);
    float stopped = list->getOffset().y;
    EXPECT_GT(stopped, 30);
    EXPECT_LT(stopped, 480);
    touches.down(1, Vec2(480, 300));
    // Checked with no frame in between: the press itself has to drop the glide's action, even
    // though it comes from another finger.
    EXPECT_EQ(list->getContainer()->getNumberOfRunningActions(), 0u);
    frames.step(10);
    EXPECT_FLOAT_EQ(list->getOffset().y, stopped);
    touches.up(1, Vec2(480, 300));
}

TEST_F(ScrollViewTest, ScrollEndCallbackAndDelegateAreTold) {
    struct Delegate : WqScrollViewDelegate {
        int calls = 0;
        void scrollViewDidScroll(WqScrollView*) override { ++calls; }
    } delegate;
    WqScrollView* list = makeList(10);
    std::vector<int> pages;
    list->setScrollEndCallback([&](int page) { pages.push_back(page); });
    list->setDelegate(&delegate);
    touches.tap(Vec2(480, 300));
    frames.step();
    // The callback has been told after the first frame, with page 0 because this list does not
    // page. The delegate hears of it later, when the movement is over.
    EXPECT_EQ(pages, std::vector<int>{0});
    EXPECT_EQ(delegate.calls, 0);
    settle(list);
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(ScrollViewTest, HorizontalPagingSnapsToPages) {
    WqScrollView* list = WqScrollView::create(1.0f, Size(300, 400));
    list->setDirection(WqScrollView::HORIZONTAL);
    list->setPaging(true);
    list->setPageSize(300);
    list->setPosition(480, 320);
    for (int i = 0; i < 3; ++i) list->addItem(row(), 0, i);
    holder->addChild(list);
    EXPECT_FLOAT_EQ(list->getItems().at(1)->getPositionX(), 450);
    // For this horizontal list the figure is the full content width, 3 x 300, without the view
    // taken off. The last page still rests at -600.
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 900);
    std::vector<int> pages;
    list->setScrollEndCallback([&](int page) { pages.push_back(page); });

    struct Swipe {
        float dx;
        float rest;
    };
    // On by a third of a page: the next page. Back by a tenth: the same page. On past the end: the last.
    for (const Swipe& swipe : {Swipe{-100, -300}, Swipe{30, -300}, Swipe{-400, -600}, Swipe{-250, -600}}) {
        SCOPED_TRACE(swipe.dx);
        touches.down(0, Vec2(480, 320));
        touches.move(0, Vec2(480 + swipe.dx, 320));
        touches.up(0, Vec2(480 + swipe.dx, 320));
        EXPECT_NEAR(settle(list), 0.3 * 60, 1.5);
        EXPECT_NEAR(list->getOffset().x, swipe.rest, 1e-3);
    }
    // The callback is told once for each swipe, even when the page stays the same.
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 2, 2}));
}

// ---- Who gets to drag

TEST_F(ScrollViewTest, TouchOutsideTheViewDoesNotDrag) {
    WqScrollView* list = makeList(10);
    // Row 0's picture sticks out nowhere, but the point lies just below the view.
    dragBy(Vec2(480, 110), 60, 3);
    touches.up(0, Vec2(480, 170));
    EXPECT_FLOAT_EQ(list->getOffset().y, 0);
    EXPECT_EQ(list->getContainer()->getNumberOfRunningActions(), 0u);
}

struct VisibilityCase {
    const char* name;
    bool parentVisible;
    bool listVisible;
    bool drags;
};

class ScrollVisibilityTest : public ScrollViewTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(ScrollVisibilityTest, OnlyTheParentsVisibilityCounts) {
    const VisibilityCase& c = GetParam();
    WqScrollView* list = makeList(10);
    holder->setVisible(c.parentVisible);
    list->setVisible(c.listVisible);
    dragBy(Vec2(480, 300), 30, 3);
    EXPECT_NEAR(list->getOffset().y, c.drags ? 30 : 0, 1e-3);
    touches.up(0, Vec2(480, 330));
}

INSTANTIATE_TEST_SUITE_P(Flags, ScrollVisibilityTest,
                         ::testing::Values(VisibilityCase{"visible", true, true, true},
                                           VisibilityCase{"parentHidden", false, true, false},
                                           VisibilityCase{"listHidden", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, EnableTouchFreezesDraggingAndSwitchesEveryRowButton) {
    WqScrollView* list = makeList(10);
    Button* direct = rowButton(list, 0);
    // This button sits one node deeper than the direct one, so switching has to reach through a
    // row's whole subtree and not just its children.
    Node* inner = Node::create();
    list->getItems().at(1)->addChild(inner);
    Button* nested = Button::create("widgets/button.png", nullptr, Button::TINT);
    inner->addChild(nested);

    list->setEnableTouch(false);
    EXPECT_FALSE(direct->getEnable());
    EXPECT_FALSE(nested->getEnable());
    dragBy(Vec2(480, 300), 30, 3);
    touches.up(0, Vec2(480, 330));
    EXPECT_FLOAT_EQ(list->getOffset().y, 0);

    nested->setEnable(false); // turned off by its screen: the list turns it on all the same
    list->setEnableTouch(true);
    EXPECT_TRUE(direct->getEnable());
    EXPECT_TRUE(nested->getEnable());
}

// ---- Buttons in rows

TEST_F(ScrollViewTest, DraggingTheListCancelsTheRowButtonUnderTheFinger) {
    WqScrollView* list = makeList(10);
    Button* b = rowButton(list, 0); // world centre (480, 465)
    // Five moves of 10 add up to 50, enough for the list to take the press away from the button.
    // The next test stops at 20 and keeps the press, so the limit lies between the two.
    dragBy(Vec2(480, 465), 50, 5);
    EXPECT_FALSE(b->getIsTouched());
    touches.up(0, Vec2(480, 515));
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(list->getOffset().y, 50, 1e-3);
}

TEST_F(ScrollViewTest, SmallListMovementKeepsTheRowPress) {
    WqScrollView* list = makeList(10);
    Button* b = rowButton(list, 0);
    dragBy(Vec2(480, 465), 20, 2);
    EXPECT_TRUE(b->getIsTouched());
    touches.up(0, Vec2(480, 485));
    // No frame is stepped before this check: the click has to be delivered during the release
    // itself.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, RowButtonOutsideTheViewIsRefusedOnlyWhenLinked) {
    // Rows below the view stay on screen: the view covers (330, 220)-(630, 620).
    WqScrollView* list = makeList(10, Vec2(480, 420));
    rowButton(list, 4); // local y -95: world 125
    Button* unlinked = rowButton(list, 5, false); // local y -205: world 15
    // The view's lower edge is at 220, so this press at 125 hits a row that is on screen but
    // outside the view. The linked button refuses it, while the unlinked one at 15 answers.
    touches.tap(Vec2(480, 125));
    EXPECT_EQ(clicks, 0);
    touches.tap(testsupport::TouchInjector::centreOf(unlinked));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, RowButtonMayRemoveItsOwnRow) {
    WqScrollView* list = makeList(3);
    Button* b = rowButton(list, 0);
    WeakNodeRef weak(b);
    // The row is taken out while its own button is still handling the press, so neither the button
    // nor the list may rely on the row being in place after the callback.
    b->setCallback([list](Button* pressed) { list->removeItem(pressed->getParent()); });
    touches.tap(Vec2(480, 465));
    // The weak reference does not keep the button alive, so it shows when the button is gone. One
    // frame is allowed for that, as the button need not be destroyed inside its own callback.
    frames.step();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_FLOAT_EQ(list->getItems().at(0)->getPositionY(), 345);
}

} // namespace
