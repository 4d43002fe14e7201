/*
 * Drives a TopBar inside a running test screen and checks where its bars sit, how the experience
 * fill and the counted labels move, and when its buttons react. A test sets the window and the
 * player's packet first and then creates the bar, because several checks read the bar before any
 * refresh. Later changes go into StaticVars::s_userPacket and reach the bar through one of its
 * refresh methods. Time moves only when a test advances the frames, so states in the middle of an
 * animation can be checked at chosen moments.
 */
#include "CaseName.h"
#include "ScreenFixture.h"

#include "NumberLabel.h"
#include "WqLib.h"
#include "TopBar.h"

#include "2d/ProgressTimer.h"
#include "base/Director.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using screens_test::ScreenTest;

namespace {

class TopBarTest : public ScreenTest {
protected:
    // Starts the screen on first use, so setWindowSize and setPlayer have to be called before it.
    // A failed create is recorded but does not end the test, because a fatal assertion needs a
    // void function; the null bar is then simply not added.
    TopBar* addBar(const TopBar::Callback& callback = nullptr) {
        if (!screen) startScreen();
        bar = TopBar::create(callback);
        EXPECT_NE(bar, nullptr);
        if (bar) screen->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
        return bar;
    }
    // The bars are found under rootNode by tag: 0 for coins, 1 for experience, 2 for chips. Each
    // buy button uses its shop tab as its tag. The cast is unchecked, so both lookups need a bar
    // that addBar has created.
    Button* coinButton() const { return static_cast<Button*>(bar->rootNode->getChildByTag(0)->getChildByTag(SHOP_TAB_COINS)); }
    Button* chipButton() const { return static_cast<Button*>(bar->rootNode->getChildByTag(2)->getChildByTag(SHOP_TAB_CHIPS)); }
    // Lets every count and fill animation end.
    void settle() { frames.advance(3.5); }

    // The screen's node tree holds the bar. This is a plain pointer, not to be used once the bar
    // has left the tree.
    TopBar* bar = nullptr;
};

// ---- Layout

struct LayoutCase {
    float w, h;
    Vec2 coinBar, expBar, chipBar;
    // These are x positions inside the parent node, not on the screen, unlike the bar positions
    // above them.
    float coinLabelX, chipLabelX, coinButtonX, chipButtonX;
};

// TopBarTest already brings the test base class, so only the parameter interface is added here.
class TopBarLayout : public TopBarTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TopBarLayout, BarsFollowTheLetterboxMargins) {
    const LayoutCase& c = GetParam();
    setWindowSize(c.w, c.h);
    // The arguments are level, exp, minExp, maxExp, coins and chips.
    setPlayer(makePlayer(3, 0, 0, 100, 10, 10));
    addBar();
    Node* coin = bar->rootNode->getChildByTag(0);
    Node* exp = bar->rootNode->getChildByTag(1);
    Node* chip = bar->rootNode->getChildByTag(2);
    // Stops here when a bar is missing, before the lines below use the pointers.
    ASSERT_TRUE(coin && exp && chip);
    EXPECT_NEAR(coin->getPositionX(), c.coinBar.x, 0.01);
    EXPECT_NEAR(coin->getPositionY(), c.coinBar.y, 0.01);
    EXPECT_NEAR(exp->getPositionX(), c.expBar.x, 0.01);
    EXPECT_NEAR(exp->getPositionY(), c.expBar.y, 0.01);
    EXPECT_NEAR(chip->getPositionX(), c.chipBar.x, 0.01);
    EXPECT_NEAR(chip->getPositionY(), c.chipBar.y, 0.01);
    EXPECT_EQ(bar->coinLabel->getPositionX(), c.coinLabelX);
    EXPECT_EQ(bar->chipLabel->getPositionX(), c.chipLabelX);
    EXPECT_EQ(coinButton()->getPositionX(), c.coinButtonX);
    EXPECT_EQ(chipButton()->getPositionX(), c.chipButtonX);
    // An anchor at the right edge keeps the last digit in place, so a longer number grows to the
    // left.
    EXPECT_EQ(bar->coinLabel->getAnchorPoint(), Vec2(1, 0.5f));
    // The coin position lies 20 units inside the left edge of the coin bar, at the height of its
    // centre.
    EXPECT_EQ(bar->getCoinPosition(), coin->getPosition() + Vec2(-coin->getContentSize().width / 2 + 20, 0));
}

// The first window has no margins and is the base for the others. In the wide one the coin bar
// moves left by 44 (170 to 126), the chip bar moves right by 13.2, the experience bar stays at
// 388, and labels and buttons move 30 to the right inside their bars. The tall one changes only y,
// from 595 to 635.
INSTANTIATE_TEST_SUITE_P(
    Windows, TopBarLayout,
    ::testing::Values(LayoutCase{960, 640, {170, 595}, {388, 595}, {745, 595}, 225, 150, 270, 195},
                      // 1136 wide: 176 design units of margin, a quarter of it is 44
                      LayoutCase{1136, 640, {126, 595}, {388, 595}, {758.2f, 595}, 255, 180, 300, 225},
                      // 960x800: 160 units of extra height, the bars rise by 40
                      LayoutCase{960, 800, {170, 635}, {388, 635}, {745, 635}, 225, 150, 270, 195}),
    [](const auto& info) { return testsupport::caseName(info.param.w, info.param.h); });

TEST_F(TopBarTest, ButtonsCarryTheShopTabsAndRunTheScreensCallable) {
    std::vector<int> pressed;
    // The callable receives the pressed button, and its tag is enough to tell which shop tab was
    // asked for.
    addBar([&](Button* b) { pressed.push_back(b->getTag()); });
    frames.step();
    ASSERT_EQ(bar->buttons.size(), 2u);
    EXPECT_EQ(bar->buttons.at(0), coinButton());
    EXPECT_EQ(bar->buttons.at(1), bar->chipBuyButton);
    touches.tapNode(coinButton());
    touches.tapNode(chipButton());
    EXPECT_EQ(pressed, (std::vector<int>{SHOP_TAB_COINS, SHOP_TAB_CHIPS}));
}

TEST_F(TopBarTest, ButtonWithoutCallableDoesNothing) {
    addBar(nullptr);
    frames.step();
    Scene* running = Director::getInstance()->getRunningScene();
    // The node count before the taps is the reference: a popup or a new layer would raise it.
    const std::size_t nodes = screens_test::all<Node>(running).size();
    Button* button = coinButton();
    // With no action running beforehand, an action found after the tap must have been started by
    // it.
    ASSERT_EQ(button->getNumberOfRunningActions(), 0u);
    // The second tap shows that the first one left the button working.
    for (int tap = 0; tap < 2; ++tap) {
        touches.tapNode(button);
        EXPECT_GT(button->getNumberOfRunningActions(), 0u) << "tap " << tap << " reached the button: it bounces";
        frames.advance(1.0);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), running) << tap;
        EXPECT_EQ(screens_test::all<Node>(running).size(), nodes) << "tap " << tap << " opened something";
        EXPECT_TRUE(button->getEnable()) << tap;
    }
}

// ---- Experience fill

struct FillCase {
    // Experience is a running total, not a count within the level: 1500 between 1000 and 2000 is
    // half a level.
    int exp, minExp, maxExp;
    float percent;
};

class TopBarFill : public TopBarTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(TopBarFill, FillAfterRefreshStaysWithinTheBar) {
    const FillCase& c = GetParam();
    setPlayer(makePlayer(5, 0, 0, 100, 0, 0));
    addBar();
    // The first fill has to end before the packet changes, so what is measured below comes from
    // refresh alone.
    settle();
    StaticVars::s_userPacket->exp = c.exp;
    StaticVars::s_userPacket->minExp = c.minExp;
    StaticVars::s_userPacket->maxExp = c.maxExp;
    bar->refresh();
    settle();
    EXPECT_NEAR(bar->expProgress->getPercentage(), c.percent, 1e-3);
    // The fill also slides sideways over a width of 200: 0 percent puts it at -200, 50 at -100 and
    // 100 at 0.
    EXPECT_NEAR(bar->expProgress->getPositionX(), (c.percent - 100) / 100 * 200, 1e-3);
    EXPECT_EQ(bar->expProgress->getPositionY(), 30);
    EXPECT_EQ(bar->expLabel->getString(), toScoreString(c.exp));
    EXPECT_EQ(bar->shownExp, c.exp);
}

// Values outside the level are held at the ends: 250 of 100 fills the bar and -40 empties it.
// Equal or reversed bounds leave no range to divide by, and the bar is then expected to be full.
INSTANTIATE_TEST_SUITE_P(Levels, TopBarFill,
                         ::testing::Values(FillCase{50, 0, 100, 50}, FillCase{1500, 1000, 2000, 50},
                                           FillCase{100, 0, 100, 100}, FillCase{250, 0, 100, 100},
                                           FillCase{0, 0, 100, 0}, FillCase{-40, 0, 100, 0},
                                           FillCase{5, 10, 10, 100},   // level bounds equal
                                           FillCase{5, 20, 10, 100}), // level bounds reversed
                         [](const auto& info) {
                             return testsupport::caseName(info.param.exp, "in", info.param.minExp, info.param.maxExp);
                         });

TEST_F(TopBarTest, RefreshAfterALevelUpEmptiesThenRises) {
    setPlayer(makePlayer(5, 80, 0, 100, 0, 0));
    addBar();
    settle();
    ASSERT_NEAR(bar->expProgress->getPercentage(), 80, 1e-3);
    // The new total lies in the next level: (130 - 100) / (200 - 100) gives 30 percent, less than
    // the 80 shown. The fill must therefore drop to empty first and not slide back from 80 to 30.
    StaticVars::s_userPacket->exp = 130;
    StaticVars::s_userPacket->minExp = 100;
    StaticVars::s_userPacket->maxExp = 200;
    bar->refreshExp();
    frames.advance(0.2);
    // The tolerance is wide because a frame need not land exactly on the moment the bar is empty.
    EXPECT_NEAR(bar->expProgress->getPercentage(), 0, 2.0);
    EXPECT_NEAR(bar->expProgress->getPositionX(), -200, 5.0);
    frames.advance(0.55);
    EXPECT_NEAR(bar->expProgress->getPercentage(), 30, 1e-3);
}

TEST_F(TopBarTest, AddExpAcrossALevelFillsEmptiesAndRises) {
    setPlayer(makePlayer(5, 80, 0, 100, 0, 0));
    addBar();
    settle();
    // The packet already holds the next level.
    StaticVars::s_userPacket->minExp = 100;
    StaticVars::s_userPacket->maxExp = 200;
    StaticVars::s_userPacket->exp = 130;
    // The amount is added to the experience already shown, 80 + 50 = 130, which matches the
    // packet. The number changes at once while the fill is still moving.
    bar->addExp(50);
    EXPECT_EQ(bar->shownExp, 130);
    EXPECT_EQ(bar->expLabel->getString(), "130");
    // Three moves are followed here: full after 0.5 seconds, empty after 0.7, and at 30 percent of
    // the new level after 1.25.
    frames.advance(0.5);
    EXPECT_NEAR(bar->expProgress->getPercentage(), 100, 2.0);
    frames.advance(0.2);
    EXPECT_NEAR(bar->expProgress->getPercentage(), 0, 2.0);
    frames.advance(0.55);
    EXPECT_NEAR(bar->expProgress->getPercentage(), 30, 1e-3);
}

TEST_F(TopBarTest, AddExpWithinALevelMovesOnce) {
    setPlayer(makePlayer(5, 20, 0, 100, 0, 0));
    addBar();
    settle();
    // The packet still says 20, so the 50 percent reached below comes from the shown value plus
    // the amount added.
    bar->addExp(30);
    frames.advance(0.55);
    EXPECT_NEAR(bar->expProgress->getPercentage(), 50, 1e-3);
    EXPECT_NEAR(bar->expProgress->getPositionX(), -100, 1e-3);
}

// ---- Balances and labels

TEST_F(TopBarTest, LabelsShowThePlayerAfterRefresh) {
    setPlayer(makePlayer(12, 1234, 1000, 2000, 5000, 40));
    addBar();
    EXPECT_EQ(bar->levelLabel->getString(), "12");
    EXPECT_EQ(bar->coinLabel->getString(), "5,000");
    EXPECT_EQ(bar->chipLabel->getString(), "40");
    EXPECT_EQ(bar->expLabel->getString(), "1,234");

    StaticVars::s_userPacket->coins = 3000000000LL; // beyond 2^31
    StaticVars::s_userPacket->chips = 55;
    bar->refresh();
    EXPECT_EQ(bar->coinLabel->getString(), "5,000"); // counts up from what is shown
    // The second argument limits the wait, so a count that never reaches the balance fails the
    // test instead of hanging it.
    EXPECT_TRUE(frames.stepUntil([&] { return bar->coinLabel->getString() == "3,000,000,000"; }, 2000));
    EXPECT_EQ(bar->chipLabel->getString(), "55");

    StaticVars::s_userPacket->coins = 10;
    bar->refreshCash();
    EXPECT_EQ(bar->coinLabel->getString(), "10"); // lower: at once
}

TEST_F(TopBarTest, RefreshCashCountsFromATextTheScreenWrote) {
    setPlayer(makePlayer(1, 0, 0, 100, 5000, 0));
    addBar();
    // The count starts from the text on the label, not from the balance last refreshed: the gap is
    // 1,000 and the first frame adds 300. Starting from 5,000 would leave nothing to count.
    bar->coinLabel->setString("4,000"); // a bet taken off at once
    bar->refreshCash();
    frames.step();
    EXPECT_EQ(bar->coinLabel->getString(), "4,300");
}

TEST_F(TopBarTest, WideBalancesAreScaledToFit) {
    setPlayer(makePlayer(1, 0, 0, 100, 999999999999LL, 2000000000));
    addBar();
    float coinWidth = bar->coinLabel->getContentSize().width;
    float chipWidth = bar->chipLabel->getContentSize().width;
    // Both texts must be wider than their room, or the scale checks below would not test any
    // shrinking.
    ASSERT_GT(coinWidth, 180);
    ASSERT_GT(chipWidth, 120);
    // The content size is taken before scaling, so a text 240 wide would get 180 / 240 = 0.75 and
    // fill its room exactly.
    EXPECT_NEAR(bar->coinLabel->getScale(), 180 / coinWidth, 1e-4);
    EXPECT_NEAR(bar->chipLabel->getScale(), 120 / chipWidth, 1e-4);
}

TEST_F(TopBarTest, MissingPlayerShowsZeros) {
    setPlayer(nullptr);
    addBar();
    settle();
    EXPECT_EQ(bar->coinLabel->getString(), "0");
    EXPECT_EQ(bar->chipLabel->getString(), "0");
    EXPECT_EQ(bar->levelLabel->getString(), "0");
    EXPECT_EQ(bar->expLabel->getString(), "0");
    EXPECT_EQ(bar->expProgress->getPercentage(), 0);

    // The player's packet going away later shows zeros too.
    setPlayer(makePlayer(1, 50, 0, 100, 700, 7));
    // Non-zero values are shown first, so the zeros checked below must come from the refresh
    // without a player.
    bar->refresh();
    settle();
    setPlayer(nullptr);
    bar->refresh();
    settle();
    EXPECT_EQ(bar->coinLabel->getString(), "0");
    EXPECT_EQ(bar->expLabel->getString(), "0");
}

// ---- Visibility and buttons

TEST_F(TopBarTest, HiddenBarTurnsItsButtonsOffAndBackOn) {
    int presses = 0;
    addBar([&](Button*) { ++presses; });
    frames.step();
    bar->setVisible(false);
    EXPECT_TRUE(bar->isVisible()); // the layer keeps its own flag
    EXPECT_FALSE(bar->rootNode->isVisible());
    EXPECT_FALSE(coinButton()->getEnable());
    EXPECT_FALSE(chipButton()->getEnable());
    touches.tapNode(coinButton());
    touches.tapNode(chipButton());
    EXPECT_EQ(presses, 0);

    bar->setVisible(true);
    EXPECT_TRUE(bar->rootNode->isVisible());
    touches.tapNode(coinButton());
    touches.tapNode(chipButton());
    EXPECT_EQ(presses, 2);
}

TEST_F(TopBarTest, ShowingTheBarKeepsButtonsTheScreenTurnedOff) {
    addBar();
    // The screen's choice comes before the hiding. Showing the bar must bring that state back
    // rather than turn both buttons on.
    bar->setButtonEnable(false);
    bar->setVisible(false);
    bar->setVisible(true);
    EXPECT_FALSE(coinButton()->getEnable());
    EXPECT_FALSE(chipButton()->getEnable());

    bar->setButtonEnable(true);
    // The same rule for one button: the coin button comes back on, while the chip button stays off
    // with its hidden bar.
    bar->setChipBarVisible(false);
    bar->setVisible(false);
    bar->setVisible(true);
    EXPECT_TRUE(coinButton()->getEnable());
    EXPECT_FALSE(chipButton()->getEnable());
}

TEST_F(TopBarTest, ChipBarVisibilityFollowsItsButton) {
    int presses = 0;
    addBar([&](Button*) { ++presses; });
    frames.step();
    bar->setChipBarVisible(false);
    EXPECT_FALSE(bar->chipBar->isVisible());
    EXPECT_FALSE(chipButton()->isVisible());
    EXPECT_FALSE(chipButton()->getEnable());
    // The tap goes to where the hidden button stands, and the callable must not run.
    touches.tapNode(chipButton());
    EXPECT_EQ(presses, 0);
    bar->setChipBarVisible(true);
    EXPECT_TRUE(bar->chipBar->isVisible());
    EXPECT_TRUE(chipButton()->getEnable());
    touches.tapNode(chipButton());
    EXPECT_EQ(presses, 1);
}

TEST_F(TopBarTest, GameStateNeverPointsAtAGoneBar) {
    addBar();
    frames.step();
    StaticVars::s_topBar = bar;
    // The bar is gone after this line, so the test no longer uses its own pointer either.
    bar->removeFromParentAndCleanup(true);
    EXPECT_EQ(StaticVars::s_topBar, nullptr);
    // With no bar registered, the refresh has to return without touching one.
    StaticVars::refreshTopBar();
}

} // namespace
