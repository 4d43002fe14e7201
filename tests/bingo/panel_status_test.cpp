/*
 * Builds a status panel on its own, without a round, and checks its layout, its two counts, the
 * red flash of the remaining count and the dragging of its winner list. The tests create the panel
 * through a shared fixture, feed it counts or winners, then step frames and read the labels' text,
 * colour and scale. Layout and flashing run from tables of cases, the rest as single tests. Time
 * passes only through the frame stepper, so the order of setting a count, stepping and reading
 * decides what a test sees.
 */
#include "PanelFixture.h"

#include "CaseName.h"
#include "PlayerStatusLayer.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using panel_test::WidgetTest;

namespace {

class PanelTest : public WidgetTest {
protected:
    // Keeps the shown panel in the fixture, where the helpers below read it, so a test has to call
    // this before any of them. The default height of 318 is the full panel, and the tests check
    // the result for null before going on.
    PlayerStatusLayer* makePanel(float height = 318) {
        panel = show(PlayerStatusLayer::create(Rect(774, 192, 176, height)));
        return panel;
    }
    // Steps through `seconds` and tells whether the count showed red in any frame.
    bool showsRedWithin(double seconds) {
        bool red = false;
        // Counts frames at 60 a second, and the added 0.5 rounds to the nearest whole frame. One
        // second gives 60.5, cut to 60 steps; without the 0.5, a product landing just below a
        // whole number would lose a frame.
        const int steps = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < steps; ++i) {
            frames.step();
            // The loop goes on after red is found, so the full time passes in either case. The
            // flash test relies on this to keep its counts one second apart.
            red = red || panel->remainingLabel->getColor() == PlayerStatusLayer::kFlashRed;
        }
        return red;
    }
    // Looks through the panel's direct children and returns the first sprite whose texture path
    // ends in the given file, or null when none does. Matching the end of the path keeps
    // player_bg.png from also finding player_bg_bottom.png.
    Sprite* picture(const std::string& file) const {
        for (Node* child : panel->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                if (testsupport::endsWith(testsupport::textureOf(sprite), file)) return sprite;
        return nullptr;
    }

    PlayerStatusLayer* panel = nullptr;
};

// ---- Layout

struct LayoutCase {
    // Pairs a panel height with the list height, list position and bottom picture position that
    // must follow from it.
    float height;
    float listHeight;
    float listY;
    float bottomY;
};

class PanelLayout : public PanelTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PanelLayout, AShorterPanelRaisesItsBottomAndShortensTheList) {
    // Going from 318 to 243 takes 75 off the height. The bottom picture rises by all of it, from
    // 115 to 190, and the list by half, from 36 to 73.5. Taking the list's y as its middle, its
    // top stays at 176 both times: 36 + 140 and 73.5 + 102.5.
    const LayoutCase& c = GetParam();
    ASSERT_NE(makePanel(c.height), nullptr);
    EXPECT_EQ(panel->getPosition(), Vec2(774, 192));
    EXPECT_EQ(panel->getContentSize(), Size(176, c.height));
    EXPECT_EQ(panel->bingoCount, 0);

    ASSERT_NE(panel->winnerList, nullptr);
    EXPECT_EQ(panel->winnerList->getParent(), panel);
    EXPECT_EQ(panel->winnerList->getContentSize(), Size(170, c.listHeight));
    EXPECT_EQ(panel->winnerList->getPosition(), Vec2(89, c.listY));

    Sprite* art = picture("ui/bingo/player_bg.png");
    Sprite* bottom = picture("ui/bingo/player_bg_bottom.png");
    ASSERT_TRUE(art && bottom);
    // This position has no field in the case, because the main picture must stay put when the
    // panel gets shorter.
    EXPECT_EQ(art->getPosition(), Vec2(88, 110));
    EXPECT_EQ(bottom->getPosition(), Vec2(88, c.bottomY));

    // The counts and their captions stand where the full panel has them.
    EXPECT_EQ(panel->remainingLabel->getString(), "0");
    EXPECT_EQ(panel->remainingLabel->getPosition(), Vec2(46, 205));
    EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kCountColour);
    EXPECT_EQ(panel->playerCountLabel->getString(), "0");
    EXPECT_EQ(panel->playerCountLabel->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(panel->playerCountLabel->getPosition(), Vec2(65, 234));
    Label* left = testsupport::labelWithText(panel, "Bingo Left");
    Label* players = testsupport::labelWithText(panel, "players");
    ASSERT_TRUE(left && players);
    EXPECT_EQ(left->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(left->getPosition(), Vec2(68, 202));
    EXPECT_EQ(players->getPosition(), Vec2(71, 234));
}

INSTANTIATE_TEST_SUITE_P(Heights, PanelLayout,
                         ::testing::Values(LayoutCase{318, 280, 36, 115},
                                           // five or more cards on a screen with little margin
                                           LayoutCase{243, 205, 73.5f, 190}),
                         [](const auto& info) { return testsupport::caseName(info.param.height); });

// ---- Counts

TEST_F(PanelTest, CountsShowAsPlainDecimals) {
    ASSERT_NE(makePanel(), nullptr);
    panel->setPlayerCount(123);
    // Four digits show that no thousands separator is put in.
    panel->setRemainingCount(1234);
    EXPECT_EQ(panel->playerCountLabel->getString(), "123");
    EXPECT_EQ(panel->remainingLabel->getString(), "1234");
    // Going back to zero must show the digit, not an empty label.
    panel->setPlayerCount(0);
    EXPECT_EQ(panel->playerCountLabel->getString(), "0");
}

TEST_F(PanelTest, EachCountBumpsTheLabelAndSettlesBelowItsSize) {
    ASSERT_NE(makePanel(), nullptr);
    panel->setRemainingCount(30);
    frames.advance(0.2);
    // At 0.2 s the label is near the top of its bump, and the tolerance allows for the frame the
    // reading falls on.
    EXPECT_NEAR(panel->remainingLabel->getScale(), 1.2f, 0.02f);
    frames.advance(0.25);
    // By 0.45 s the bump is over and the label rests at about 0.733, smaller than its natural
    // size.
    EXPECT_FLOAT_EQ(panel->remainingLabel->getScale(), 11.0f / 15.0f);
    // A new count mid-bump takes over the bump: it still ends at 11/15.
    panel->setRemainingCount(29);
    frames.advance(0.1);
    // This count arrives 0.1 s into the bump for 29. If the scale left by the interrupted bump
    // carried over, the label would come to rest at another size.
    panel->setRemainingCount(28);
    frames.advance(0.5);
    EXPECT_FLOAT_EQ(panel->remainingLabel->getScale(), 11.0f / 15.0f);
}

// Describes one run of counts and the count at which red must first appear.
struct FlashCase {
    const char* name;
    // Counts set one second apart, ending at 0.
    std::vector<int> counts;
    // The first count that flashes; 0 for none.
    int flashFrom;
};

class PanelFlash : public PanelTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(PanelFlash, TheCountFlashesFromExactlyFifteenAndEndsWhiteAtZero) {
    const FlashCase& c = GetParam();
    ASSERT_NE(makePanel(), nullptr);
    bool flashing = false;
    for (int count : c.counts) {
        SCOPED_TRACE(count);
        panel->setRemainingCount(count);
        // Leaving here keeps 0 out of the comparison below, so a flashFrom of 0 can never match
        // and stands for no flash at all.
        if (count == 0) break;
        // Once set, this stays set for the later counts. In the run 15, 15, 14, 0 it turns true at
        // the first 15 and red is expected in each second until the 0.
        flashing = flashing || count == c.flashFrom;
        // Comparing for equality checks both directions: red must show in every second after the
        // start and in no frame before it.
        EXPECT_EQ(showsRedWithin(1.0), flashing);
        if (!flashing) {
            EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kCountColour);
        }
    }
    // At 0 the flashing and the bump stop at once, white, and stay so.
    const float scale = panel->remainingLabel->getScale();
    EXPECT_EQ(panel->remainingLabel->getString(), "0");
    EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kWhite);
    EXPECT_EQ(panel->remainingLabel->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(showsRedWithin(2.0));
    EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kWhite);
    // The scale was read right after the 0 was set, so an equal value two seconds later means no
    // bump went on or started late.
    EXPECT_EQ(panel->remainingLabel->getScale(), scale);
}

// Lists the numbers from the start down to and including 0, so countdown(3) gives 3, 2, 1, 0. The
// closing 0 is what ends the loop in the flash test.
std::vector<int> countdown(int from) {
    std::vector<int> out;
    for (int n = from; n >= 0; --n) out.push_back(n);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, PanelFlash,
    ::testing::Values(FlashCase{"FromTwenty", countdown(20), 15}, FlashCase{"FromFifteen", countdown(15), 15},
                      FlashCase{"FromTenNever", countdown(10), 0},
                      // Only 15 itself starts it: a count that passes over it never flashes.
                      FlashCase{"SkippingFifteen", {17, 16, 14, 13, 5, 0}, 0},
                      FlashCase{"FifteenTwiceFlashesOnce", {15, 15, 14, 0}, 15},
                      FlashCase{"StraightToZero", {20, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, TheFlashAlternatesRedAndWhiteEveryFifthOfASecond) {
    ASSERT_NE(makePanel(), nullptr);
    panel->setRemainingCount(15);
    // One frame is stepped first so that the flash can set its first colour.
    frames.step();
    EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kFlashRed);
    // The readings fall between colour changes, not on them. This one comes at about 0.27 s,
    // inside the white stretch from 0.2 to 0.4, and the next at about 0.47 s, inside the red one
    // up to 0.6.
    frames.advance(0.25);
    EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kWhite);
    frames.advance(0.2);
    EXPECT_EQ(panel->remainingLabel->getColor(), PlayerStatusLayer::kFlashRed);
    // Long past the round's length it still flashes.
    frames.advance(600);
    // Half a second is longer than one full red and white cycle of 0.4 s, so red has to turn up
    // whatever phase the flash is in.
    EXPECT_TRUE(showsRedWithin(0.5));
}

TEST_F(PanelTest, TheColourStepsColourAnyNode) {
    ASSERT_NE(makePanel(), nullptr);
    // A plain node outside the panel shows that the colour steps act on the node they are given
    // and not on the panel's own label.
    Node* node = Node::create();
    panel->setFontColorRed(node);
    EXPECT_EQ(node->getColor(), PlayerStatusLayer::kFlashRed);
    panel->setFontColorWhite(node);
    EXPECT_EQ(node->getColor(), Color3B(255, 255, 255));
    // Null must be accepted quietly; these two calls pass by returning.
    panel->setFontColorRed(nullptr);
    panel->setFontColorWhite(nullptr);
}

// ---- The winner list's dragging

TEST_F(PanelTest, SetEnableFreezesAndFreesDraggingTheWinnerList) {
    ASSERT_NE(makePanel(), nullptr);
    // Ten rows of 60 make 600 against a list height of 280, which leaves room to scroll. With a
    // list that fits, a drag might move nothing even when enabled.
    for (int i = 0; i < 10; ++i) panel->addWinner(i + 1);
    // Lets the rows finish popping in and the list finish following the newest, so that a later
    // change of offset comes from the drag.
    frames.advance(3);
    const Vec2 centre = testsupport::TouchInjector::centreOf(panel->winnerList);

    // Does one drag of 40 units and tells whether the list moved. The offset is read before the
    // finger lifts, so movement after the release does not count, and the closing three seconds
    // let the list settle before the next drag.
    auto dragMoves = [&] {
        const Vec2 before = panel->winnerList->getOffset();
        touches.down(0, centre);
        frames.step();
        touches.move(0, centre + Vec2(0, -40));
        frames.step();
        const bool moved = panel->winnerList->getOffset() != before;
        touches.up(0, centre + Vec2(0, -40));
        frames.advance(3);
        return moved;
    };
    panel->setEnable(false);
    EXPECT_FALSE(panel->winnerList->isTouchEnabled());
    EXPECT_FALSE(dragMoves());
    // The same gesture is repeated on the same panel. Its success here shows that the earlier
    // failure came from the switch and not from a touch that missed the list.
    panel->setEnable(true);
    EXPECT_TRUE(dragMoves());
}

} // namespace
