// The round screen around the cards: its buttons and rows, paging by arrows and swipes, the balls,
// the shop's tab, the opponents' bingos and the first round end.
#include "BingoFixture.h"

#include "Button.h"

#include "2d/Sprite.h"
#include "media/Texture2D.h"

using namespace engine;
using namespace bingotest;

namespace {

class BingoRoundScreen : public BingoRoundTest {
protected:
    // Null when no child has the tag or the child is no Button, so a test that needs an arrow
    // asserts it before use.
    Button* arrow(int tag) const { return dynamic_cast<Button*>(round->rootNode->getChildByTag(tag)); }
    static std::string picture(const Sprite* sprite) {
        if (!sprite || !sprite->getTexture()) return std::string();
        // The texture's key is the full path of the staged asset.
        const std::string& path = sprite->getTexture()->getPath();
        const std::size_t at = path.find("ui/");
        // Cut from ui/ on, so expected names don't depend on where the assets are staged:
        // /x/ui/bingo/a.png gives ui/bingo/a.png.
        return at == std::string::npos ? path : path.substr(at);
    }
    // Card i's y once the rows have moved.
    float cardY(int i) const { return card(i)->getPositionY(); }
};

// One row needs no arrow, two rows share one that turns around, and three have one for each way.
struct RowsCase {
    const char* name;
    int cards;
    int rows;
    int arrows;
};

class BingoRows : public BingoRoundScreen, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(BingoRows, CardsStandTwoToARowWithTheArrowsTheRowsNeed) {
    const RowsCase& r = GetParam();
    startRound(r.cards);
    EXPECT_EQ(round->rowCount(), r.rows);
    // An odd count gets a filler card to complete its row: 3 cards give 4, 5 give 6.
    EXPECT_EQ(round->_cards.size(), static_cast<std::size_t>(r.cards + r.cards % 2));
    EXPECT_EQ(round->_buttons.size(), static_cast<std::size_t>(4 + r.arrows));
    for (int i = 0; i < static_cast<int>(round->_cards.size()); ++i) {
        // Columns stand at x 4 and 384; rows go down from y 10 by 530, to -520 and -1050.
        EXPECT_EQ(card(i)->getPositionX(), (i % 2) * 380 + 4);
        EXPECT_EQ(cardY(i), 10 - (i / 2) * 530);
    }
    if (r.arrows == 0) {
        EXPECT_EQ(round->_arrowButton, nullptr);
        // Null is what _arrowButton holds here; the call has to accept it and leave the row at 1.
        round->moveCardButton(nullptr);
        EXPECT_EQ(round->_currentRow, 1);
    } else {
        EXPECT_EQ(round->_arrowButton, round->_buttons.back());
    }
    // Other tests reach buttons by index, so the order matters: the shop's items tab at 1, the
    // power button at 3, the arrows after the fixed four.
    EXPECT_EQ(round->_buttons.at(1)->getTag(), SHOP_TAB_ITEMS);
    EXPECT_EQ(round->_buttons.at(3), round->_powerButton);
}

INSTANTIATE_TEST_SUITE_P(Cards, BingoRows,
                         ::testing::Values(RowsCase{"one", 1, 1, 0}, RowsCase{"two", 2, 1, 0}, RowsCase{"three", 3, 2, 1},
                                           RowsCase{"four", 4, 2, 1}, RowsCase{"five", 5, 3, 2}, RowsCase{"six", 6, 3, 2}),
                         [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(BingoRoundScreen, TwoRowsToggleWithTheOneArrowWhichTurnsAround) {
    startRound(3);
    Button* only = round->_arrowButton;
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(picture(only), "ui/bingo/btn_arrow_down.png");
    touches.tapNode(only);
    // The cards slide, so their positions are read only after 0.35 s; one row up is 10 + 530 =
    // 540.
    frames.advance(0.35);
    EXPECT_EQ(round->_currentRow, 2);
    EXPECT_EQ(picture(only), "ui/bingo/btn_arrow_up.png");
    EXPECT_EQ(cardY(0), 540);
    EXPECT_EQ(cardY(3), 10) << "the filler card moves with its row";
    EXPECT_TRUE(played("sounds/switch_card.mp3"));
    round->moveCardButton(only);
    frames.advance(0.35);
    EXPECT_EQ(round->_currentRow, 1);
    EXPECT_EQ(picture(only), "ui/bingo/btn_arrow_down.png");
    EXPECT_EQ(cardY(2), -520);
}

TEST_F(BingoRoundScreen, ThreeRowsStepOneRowAtATimeAndGreyTheArrowAtEachEnd) {
    startRound(6);
    Button* up = arrow(TAG_ROW_UP_BUTTON);
    Button* down = arrow(TAG_ROW_DOWN_BUTTON);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(up->getEnable());
    EXPECT_EQ(up->getColor(), Color3B(150, 150, 150));
    EXPECT_TRUE(down->getEnable());

    // Row number, enabling and tint change inside the call, so they are checked without running a
    // frame.
    round->moveCardButton(down);
    EXPECT_EQ(round->_currentRow, 2);
    EXPECT_TRUE(up->getEnable());
    EXPECT_EQ(up->getColor(), Color3B(255, 255, 255));
    EXPECT_TRUE(down->getEnable());
    // No frame has run since the first move, so the second starts before the cards have slid at
    // all. They must still end two rows up: card 0 at 10 + 2 * 530 = 1070.
    round->moveCardButton(down);
    frames.advance(0.35);
    EXPECT_EQ(round->_currentRow, 3);
    EXPECT_FALSE(down->getEnable());
    EXPECT_EQ(down->getColor(), Color3B(150, 150, 150));
    EXPECT_EQ(cardY(4), 10);
    EXPECT_EQ(cardY(0), 1070);
    // Called directly, past the disabled button, so moveCardButton has to keep the row within
    // bounds itself.
    round->moveCardButton(down);
    EXPECT_EQ(round->_currentRow, 3) << "no row below the last";

    round->moveCardButton(up);
    round->moveCardButton(up);
    EXPECT_EQ(round->_currentRow, 1);
    EXPECT_FALSE(up->getEnable());
    EXPECT_TRUE(down->getEnable());
    EXPECT_EQ(down->getColor(), Color3B(255, 255, 255));
    round->moveCardButton(up);
    EXPECT_EQ(round->_currentRow, 1);
}

TEST_F(BingoRoundScreen, AVerticalSwipeOfTwoHundredPagesTowardTheOtherRows) {
    startRound(5);
    // Touches are given in world coordinates, so the point is converted from the round's own
    // space.
    const Vec2 at = testsupport::TouchInjector::worldPoint(round->rootNode, Vec2(380, 150));
    touches.drag(at, at + Vec2(0, 150));
    frames.step();
    EXPECT_EQ(round->_currentRow, 1) << "150 is too short";
    // Just over the 200 a page takes; the three long drags cover the same distance and differ only
    // in direction.
    touches.drag(at, at + Vec2(0, 210));
    frames.step();
    EXPECT_EQ(round->_currentRow, 2) << "an upward swipe shows the next row";
    touches.drag(at + Vec2(0, 210), at);
    frames.step();
    EXPECT_EQ(round->_currentRow, 1);
    touches.drag(at + Vec2(0, 210), at);
    frames.step();
    EXPECT_EQ(round->_currentRow, 1) << "no row above the first";
}

TEST_F(BingoRoundScreen, EachBallGoesOnTheTrayWhichKeepsTheLastFive) {
    startRound(2);
    for (int k = 1; k <= 7; ++k) {
        round->callNumber(0);
        const int ball = round->_calledNumbers.back();
        EXPECT_TRUE(played("sounds/w_" + std::to_string(ball) + ".mp3"));
        ASSERT_FALSE(round->_ballSprites.empty());
        EXPECT_EQ(round->_ballSprites.back()->getTag(), ball);
        // Each fifteen numbers share a picture: 15 gives (15 - 1) / 15 + 1 = 1, 16 gives 2, 75
        // gives 5.
        EXPECT_EQ(picture(round->_ballSprites.back()), "ui/bingo/ball_" + std::to_string((ball - 1) / 15 + 1) + ".png");
        EXPECT_EQ(round->_ballSprites.size(), static_cast<std::size_t>(std::min(k, 5)));
    }
    EXPECT_EQ(round->_ballTray->getChildrenCount(), 5u + 2u) << "five balls and the two BINGO pictures";
    // A set drops repeats, so size 7 after seven calls means that no ball came twice; 75 - 7 = 68
    // are left in the pool.
    std::set<int> called(round->_calledNumbers.begin(), round->_calledNumbers.end());
    EXPECT_EQ(called.size(), 7u);
    EXPECT_EQ(round->_ballPool.size(), 68u);
    for (int n : called) EXPECT_EQ(std::count(round->_ballPool.begin(), round->_ballPool.end(), n), 0);
}

TEST_F(BingoRoundScreen, TheShopOpensOnTheTabItsCallerAsksFor) {
    startRound(2);
    touches.tapNode(round->_buttons.at(1));
    frames.step();
    // Without a sender there is no tag to read, and the coins tab is opened; the button tapped
    // above carries the items tab as its tag.
    round->menuActionShop(nullptr);
    EXPECT_EQ(shopTabs, (std::vector<int>{SHOP_TAB_ITEMS, SHOP_TAB_COINS}));
    EXPECT_EQ(round->_shopTab, SHOP_TAB_COINS);
}

TEST_F(BingoRoundScreen, OpponentsBingosCountDownTheRoundAndEndItOnce) {
    startRound(2);
    round->_bingosLeft = 2;
    round->autoBotCallBack(nullptr);
    EXPECT_EQ(round->_bingosLeft, 1);
    EXPECT_FALSE(round->_isFinished);
    EXPECT_TRUE(played("sounds/last_bingo_countdown.mp3"));
    round->autoBotCallBack(nullptr);
    EXPECT_TRUE(round->_isFinished);
    const std::vector<std::string> ended = effects();
    EXPECT_EQ(std::count(ended.begin(), ended.end(), std::string("sounds/w_round_over.mp3")), 1);
    // A bingo after the end still lowers the count, here to -1, but neither it nor a direct
    // finishGame sounds the round's end again.
    round->autoBotCallBack(nullptr);
    EXPECT_EQ(round->_bingosLeft, -1);
    round->finishGame();
    const std::vector<std::string> after = effects();
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string("sounds/w_round_over.mp3")), 1) << "one round end";
}

TEST_F(BingoRoundScreen, TheRoundsEndSwitchesTheButtonsAndCardsOffAndStopsTheBalls) {
    engine::Scene* scene = BingoGameScene::scene(1, 1, 3, 1);
    round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE));
    runScene(scene);
    frames.advance(3.1);
    ASSERT_EQ(round->_calledNumbers.size(), 1u) << "the first ball at 3 s";
    CardObject* autoCard = card(2);
    ASSERT_TRUE(autoCard->isAuto);
    // Asserted while the round runs, because a count of 0 after the end would prove nothing if the
    // spinner had never turned.
    ASSERT_NE(autoCard->bingoButton->getChildByTag(CardObject::kSpinnerTag)->getNumberOfRunningActions(), 0u);
    round->finishGame();
    EXPECT_TRUE(round->_isFinished);
    for (Button* b : round->_buttons) EXPECT_FALSE(b->getEnable());
    EXPECT_FALSE(card(0)->bingoButton->getEnable());
    EXPECT_FALSE(card(0)->changeButton->getEnable());
    EXPECT_EQ(autoCard->bingoButton->getChildByTag(CardObject::kSpinnerTag)->getNumberOfRunningActions(), 0u);
    frames.advance(11);
    EXPECT_EQ(round->_calledNumbers.size(), 1u) << "no ball after the end";
    // The timer is one way to a ball and a direct call another; a finished round refuses both.
    round->callNumber(0);
    EXPECT_EQ(round->_calledNumbers.size(), 1u);
}

TEST_F(BingoRoundScreen, AnEmptyPoolStopsTheCalls) {
    startRound(2);
    // Emptied by hand, to reach at once the state that follows the 75th ball.
    round->_ballPool.clear();
    round->callNumber(0);
    EXPECT_TRUE(round->_calledNumbers.empty());
    EXPECT_TRUE(round->_ballSprites.empty());
}

} // namespace
