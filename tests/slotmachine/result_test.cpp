// The result display on a machine on the stage, with results put together by hand: the win bar,
// the presentation chosen by the win's size, the win-line cycle, free-spin series, auto mode's
// pauses, the hand-off to the bonus and double-up games, the share posts and the winner strip.
#include "SlotMachineFixture.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "DoubleGameLayer.h"
#include "MatchGameLayer.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "PopupLayer.h"
#include "SlotPanel.h"
#include "SlotSprite.h"
#include "TopBar.h"

#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "platform/Audio.h"

#include <gtest/gtest.h>

using namespace slotmachine;

namespace {

// Counts each recorded playEffect call whose path matches exactly, so a test can tell one play
// from two. The count covers the whole record, which is why the presentation cases clear it before
// each show.
int effectsPlayed(const std::string& file) {
    int n = 0;
    for (const auto& call : engine::Audio::getInstance()->callsOf("playEffect"))
        if (call.file == file) ++n;
    return n;
}

// A null sprite and a sprite without a texture both give an empty string, so callers can walk a
// whole node tree without checking each sprite.
std::string textureOf(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

// The length check has to come first: for a text shorter than the tail the unsigned subtraction
// would wrap to a huge start position and compare would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Two lines on 5 reels: line 3 over the top row (4 matching), line 7 over the middle row (3).
Result twoLines(int score) {
    Result r;
    r.totalScore = score;
    // The three lists run in parallel: entry i of winLines, winPoint and winImageCount describes
    // the same line.
    r.winLines = {3, 7};
    // Cells are numbered row by row, row * 5 + reel on five reels, so 0 to 4 is the top row and
    // cell 6 is reel 1 in row 1.
    r.winPoint = {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}};
    r.winImageCount = {4, 3};
    return r;
}

using SlotResultTest = SlotMachineTest;

// ---- What a result shows

TEST_F(SlotResultTest, NoWinShowsNothingAndGivesTheControlsBack) {
    ASSERT_NE(open(2), nullptr);
    show(Result{});
    EXPECT_EQ(machine->winBar->getChildByTag(TAG_WIN_EFFECT), nullptr);
    for (int tag : {TAG_JACKPOT_POPUP, TAG_MEGA_WIN_POPUP, TAG_FIVE_OF_A_KIND_POPUP})
        EXPECT_EQ(machine->getChildByTag(tag), nullptr);
    EXPECT_EQ(effectsPlayed("sounds/win.mp3"), 0);
    EXPECT_TRUE(machine->spinButton->getEnable());
    EXPECT_FALSE(machine->doubleButton->isVisible());
    EXPECT_TRUE(machine->winDatas.empty());
}

// The cases fix the order of precedence: the jackpot flag beats five of a kind, which beats the
// mega win, which beats the big win. The bet is 100, so 300 is exactly 3x and 1000 exactly 10x.
// The last two cases share the score of 5000, or 50x, so only the flag and not the size can tell
// them apart.
TEST_F(SlotResultTest, PresentationIsChosenBySizeAndKind) {
    struct Case {
        const char* name;
        int score;
        Model::IntList counts;
        bool jackpot;
        int popup;           // tag on the machine, or 0
        bool bigWin;         // the big-win effect on the root node
        const char* sound;
    };
    const std::vector<Case> cases = {
        {"small", 200, {3}, false, 0, false, "sounds/win.mp3"},
        {"big at exactly 3x", 300, {3}, false, 0, true, "sounds/big_win.mp3"},
        {"mega at exactly 10x", 1000, {3}, false, TAG_MEGA_WIN_POPUP, false, "sounds/jackpot_win.mp3"},
        {"five of a kind over mega", 5000, {5}, false, TAG_FIVE_OF_A_KIND_POPUP, false, "sounds/big_win.mp3"},
        {"jackpot", 5000, {5}, true, TAG_JACKPOT_POPUP, false, "sounds/jackpot_win.mp3"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(open(2), nullptr) << c.name;
        // Cleared after open(), so that the sounds counted below come from this case's show()
        // alone and not from the machine's entry or an earlier case.
        engine::Audio::getInstance()->clearRecord();
        Result r;
        r.totalScore = c.score;
        r.isJackpot = c.jackpot;
        r.winLines = {1};
        r.winPoint = {{0, 1, 2, 3, 4}};
        r.winImageCount = c.counts;
        r.jackpotEarned = 5000;
        show(r);
        // All three tags are checked in each case, so a second popup opened beside the right one
        // fails as well. With popup 0 none of them may be there.
        for (int tag : {TAG_JACKPOT_POPUP, TAG_MEGA_WIN_POPUP, TAG_FIVE_OF_A_KIND_POPUP})
            EXPECT_EQ(machine->getChildByTag(tag) != nullptr, tag == c.popup) << c.name << " " << tag;
        EXPECT_EQ(machine->rootNode->getChildByTag(TAG_BIG_WIN_EFFECT) != nullptr, c.bigWin) << c.name;
        EXPECT_EQ(effectsPlayed(c.sound), 1) << c.name;
        EXPECT_NE(machine->winBar->getChildByTag(TAG_WIN_EFFECT), nullptr) << c.name;
        EXPECT_TRUE(machine->doubleButton->isVisible()) << c.name << ": a win offers the double-up";
        if (c.popup) {
            // "Back to Game" closes it.
            auto* popup = dynamic_cast<ModalLayer*>(machine->getChildByTag(c.popup));
            ASSERT_NE(popup, nullptr);
            Button* back = nullptr;
            // The button is picked by the text of the label inside it, because the popup may hold
            // other buttons too.
            for (Button* b : all<Button>(popup))
                if (labelWithText(b, "Back to Game")) back = b;
            ASSERT_NE(back, nullptr) << c.name;
            frames.advance(1.0);
            touches.tapNode(back);
            frames.step(2);
            EXPECT_EQ(machine->getChildByTag(c.popup), nullptr) << c.name;
        }
    }
}

TEST_F(SlotResultTest, BigWinEffectGoesByItself) {
    ASSERT_NE(open(2), nullptr);
    // 400 is four times the bet of 100, so it falls between the big win's 3x and the mega win's
    // 10x, and no popup covers the effect.
    Result r = twoLines(400);
    show(r);
    ASSERT_NE(machine->rootNode->getChildByTag(TAG_BIG_WIN_EFFECT), nullptr);
    // The two advances bracket the effect's life: it is still there after 3.0 s and gone by 3.5 s
    // without any touch.
    frames.advance(3.0);
    EXPECT_NE(machine->rootNode->getChildByTag(TAG_BIG_WIN_EFFECT), nullptr);
    frames.advance(0.5);
    EXPECT_EQ(machine->rootNode->getChildByTag(TAG_BIG_WIN_EFFECT), nullptr);
}

TEST_F(SlotResultTest, ClosingTheJackpotShowsTheJackpotAfterTheWin) {
    ASSERT_NE(open(5), nullptr);
    Result r;
    r.totalScore = 80000;
    r.isJackpot = true;
    r.winLines = {1};
    r.winPoint = {{0, 1, 2, 3, 4}};
    r.winImageCount = {5};
    r.jackpotEarned = 80000;
    // Kept apart from the 80000 won: this is the jackpot's value after the payout, and the panel
    // takes it over when the popup closes.
    r.jackpotCurrent = 5000000;
    show(r);
    ASSERT_NE(machine->getChildByTag(TAG_JACKPOT_POPUP), nullptr);
    machine->closeJackpot();
    EXPECT_EQ(machine->getChildByTag(TAG_JACKPOT_POPUP), nullptr);
    EXPECT_EQ(machine->jackpotLabel->getString(), "5,000,000");
    // Shown a second time to test the other way out: startSpin() must remove the popup itself when
    // the player has not closed it.
    show(r);
    machine->startSpin();
    EXPECT_EQ(machine->getChildByTag(TAG_JACKPOT_POPUP), nullptr) << "the next spin closes it";
}

TEST_F(SlotResultTest, WinLabelCountsUpAndShrinksForLongWins) {
    ASSERT_NE(open(2), nullptr);
    show(twoLines(1000000));
    // The scale, about 0.83, is checked before the three seconds of counting pass. It must already
    // suit the final seven digits, not the smaller amounts shown on the way.
    EXPECT_NEAR(machine->winLabel->getScale(), 6 / 7.2f, 1e-4);
    frames.advance(3.0);
    EXPECT_EQ(machine->winLabel->getString(), "1,000,000");
    EXPECT_EQ(machine->winLabel->getColor(), engine::Color3B::WHITE);
}

// ---- The win-line cycle

TEST_F(SlotResultTest, CycleShowsAllLinesThenEachLineEveryTwoSeconds) {
    ASSERT_NE(open(2), nullptr);
    ASSERT_TRUE(land());
    // 50 is half the bet, well under the big win's 3x, so no effect or popup gets in the way of
    // the line cycle.
    show(twoLines(50));
    SlotPanel* panel = machine->slotPanel;
    ASSERT_EQ(machine->winDatas.size(), 2u);
    std::vector<int> seen;
    std::vector<std::pair<bool, bool>> drawn; // lines 3 and 7 drawn at each step
    for (int step = 0; step < 5; ++step) {
        // Sampled before the clock moves, so the five samples stand for 0, 2, 4, 6 and 8 seconds.
        seen.push_back(machine->winLineIndex);
        drawn.push_back({panel->getChildByTag(SlotPanel::TAG_LINE + 3) != nullptr,
                         panel->getChildByTag(SlotPanel::TAG_LINE + 7) != nullptr});
        frames.advance(2.0);
    }
    EXPECT_EQ(seen, (std::vector<int>{-1, 0, 1, -1, 0}));
    EXPECT_EQ(drawn[0], std::make_pair(true, true));
    EXPECT_EQ(drawn[1], std::make_pair(true, false));
    EXPECT_EQ(drawn[2], std::make_pair(false, true));
    // Cells off the shown line are dimmed; the line's matching cells stay white.
    frames.advance(0.1);
    const auto& cells = panel->visibleCells;
    EXPECT_EQ(cells[0 * 3 + 1]->getColor(), engine::Color3B::WHITE); // line 7, reel 1
    EXPECT_EQ(cells[3 * 3 + 1]->getColor(), engine::Color3B(100, 100, 100)); // line 7's 4th cell: only 3 match
    EXPECT_EQ(cells[0 * 3 + 0]->getColor(), engine::Color3B(100, 100, 100)); // line 3 not shown
}

TEST_F(SlotResultTest, ScatterCellsReplaceTheLinesOnEveryStep) {
    ASSERT_NE(open(2), nullptr);
    ASSERT_TRUE(land());
    Result r = twoLines(50);
    // Cells 0, 6 and 12 form a diagonal over reels 0 to 2. The result still carries its two win
    // lines, so their absence below is due to the scatter cells and not to missing lines.
    r.scatterPoint = {0, 6, 12};
    show(r);
    // Three steps take in the all-lines step and the turn of each single line, so no part of the
    // cycle may draw a line.
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(machine->slotPanel->getChildByTag(SlotPanel::TAG_LINE + 3), nullptr);
        EXPECT_EQ(machine->slotPanel->getChildByTag(SlotPanel::TAG_LINE + 7), nullptr);
        EXPECT_TRUE(machine->slotPanel->visibleCells[0]->isAnimation());      // cell 0: reel 0, row 0
        EXPECT_TRUE(machine->slotPanel->visibleCells[1 * 3 + 1]->isAnimation()); // cell 6: reel 1, row 1
        frames.advance(2.0);
    }
}

TEST_F(SlotResultTest, SpinStartEndsTheCycleAndTheFlash) {
    ASSERT_NE(open(2), nullptr);
    ASSERT_TRUE(land());
    show(twoLines(50));
    // Called directly instead of through startSpin(), so the reels stay at rest and nothing but
    // the stopped cycle can decide what happens to the index afterwards.
    machine->stopWinAnimation();
    EXPECT_EQ(machine->winBar->getChildByTag(TAG_WIN_EFFECT), nullptr);
    EXPECT_EQ(machine->slotPanel->getChildByTag(SlotPanel::TAG_LINE + 3), nullptr);
    // The test keeps whatever index the stop leaves and asks only that it no longer moves. The 4
    // seconds that follow would be two steps of a running cycle.
    const int index = machine->winLineIndex;
    frames.advance(4.0);
    EXPECT_EQ(machine->winLineIndex, index) << "the cycle no longer runs";
}

// ---- Free spins

TEST_F(SlotResultTest, FreeSpinSeriesStartsGoesOnAndEndsWithItsPopup) {
    ASSERT_NE(open(1), nullptr);
    Model::UserPacket* user = StaticVars::s_userPacket;
    Result scatter;
    scatter.scatterPoint = {0, 4, 8};
    // Set after open(), because free spins already waiting at entry would start the series there.
    // Entry 0 belongs to machine 1.
    user->freeSpin[0] = 5;
    show(scatter);
    ASSERT_TRUE(machine->isFreeSpin);
    ASSERT_NE(machine->rootNode->getChildByTag(TAG_FREE_SPIN_BAR), nullptr);
    engine::Label* counter = freeSpinCounter(machine);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "5");
    EXPECT_EQ(effectsPlayed("sounds/scatter.mp3"), 1);
    // 1.9 s and 2.1 s lie on either side of the 2 s wait, so a start that comes too early fails as
    // surely as one that comes too late.
    frames.advance(1.9);
    EXPECT_FALSE(machine->slotPanel->running);
    frames.advance(0.2);
    EXPECT_TRUE(machine->slotPanel->running) << "the first free spin starts 2 s later";
}

TEST_F(SlotResultTest, FreeSpinsWonAgainRaiseTheCounterAndPlayTheTitle) {
    struct Case {
        int before, after;
        bool title;
    };
    // The counter as a kept number: 5 shown, one spin used, 3 won again -> 7; exactly one won -> 5.
    for (const Case& c : std::vector<Case>{{5, 7, true}, {5, 5, false}, {5, 4, false}}) {
        ASSERT_NE(open(1), nullptr);
        // The count and the flag are set by hand after entry, which puts the machine in the middle
        // of a series without a spin having run.
        StaticVars::s_userPacket->freeSpin[0] = c.before;
        machine->isFreeSpin = true;
        machine->stopWinAnimation(); // a spin starts with 5 left
        StaticVars::s_userPacket->freeSpin[0] = c.after;
        // A bare node is enough as the bar. It holds no counter label, so the test reads the kept
        // number in freeSpinsShown instead of a text.
        machine->rootNode->addChild(engine::Node::create(), 7, TAG_FREE_SPIN_BAR);
        show(Result{});
        EXPECT_EQ(machine->freeSpinsShown, c.after);
        bool titleShown = false;
        for (engine::Sprite* s : all<engine::Sprite>(machine->rootNode))
            titleShown |= endsWith(textureOf(s), "ui/titles/title_freespin.png");
        // The title plays only when the new count is above the number shown before. 5 -> 5 means
        // that one spin was won back for the one used, which raises nothing and so stays without a
        // title.
        EXPECT_EQ(titleShown, c.title) << c.before << " -> " << c.after;
    }
}

TEST_F(SlotResultTest, LastFreeSpinShowsTheSeriesAndClosingGivesTheControlsBack) {
    ASSERT_NE(open(1), nullptr);
    machine->isFreeSpin = true;
    machine->rootNode->addChild(engine::Sprite::create(), 7, TAG_FREE_SPIN_BAR);
    // Four spins with 300 coins are already on the books. The result shown below is counted in
    // before the series closes, which gives the popup's 5 spins and 300 + 200 = 500 coins.
    machine->freeSpinPlayed = 4;
    machine->freeSpinTotalWin = 300;
    // With none left, the next result shown is the series' last one.
    StaticVars::s_userPacket->freeSpin[0] = 0;
    show(twoLines(200)); // the fifth spin wins 200
    EXPECT_FALSE(machine->isFreeSpin);
    auto* popup = dynamic_cast<ModalLayer*>(machine->getChildByTag(TAG_FREE_SPIN_RESULT));
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(labelWithText(popup, "5"), nullptr);
    EXPECT_NE(labelWithText(popup, "500"), nullptr);
    // Both totals are back at zero while the popup is still open, so the next series can't start
    // with this one's spins and coins.
    EXPECT_EQ(machine->freeSpinPlayed, 0);
    EXPECT_EQ(machine->freeSpinTotalWin, 0);
    EXPECT_FALSE(machine->doubleButton->isVisible()) << "the offer waits for the popup";
    frames.advance(0.6);
    EXPECT_EQ(machine->rootNode->getChildByTag(TAG_FREE_SPIN_BAR), nullptr) << "the bar slid away";
    // Switched off by hand, so that finding it enabled below proves that closing the popup gave
    // the controls back.
    machine->spinButton->setEnable(false);
    machine->closeFreeSpinResult();
    machine->closeFreeSpinResult(); // a second close does nothing more
    EXPECT_EQ(machine->getChildByTag(TAG_FREE_SPIN_RESULT), nullptr);
    EXPECT_TRUE(machine->spinButton->getEnable());
    EXPECT_TRUE(machine->doubleButton->isVisible()) << "the series' last spin won";
}

TEST_F(SlotResultTest, SeriesWithoutWinsShowsTheResultHeader) {
    ASSERT_NE(open(1), nullptr);
    machine->isFreeSpin = true;
    machine->freeSpinPlayed = 5;
    // Called directly, without a last result, so the series' total win stays 0 and the popup must
    // use its header for a series that won nothing.
    machine->finishFreeSpin();
    auto* popup = machine->getChildByTag(TAG_FREE_SPIN_RESULT);
    ASSERT_NE(popup, nullptr);
    int headers = 0;
    // endsWith adds 0 or 1 for each sprite. The sum has to be exactly 1, so a header drawn twice
    // fails too.
    for (engine::Sprite* s : all<engine::Sprite>(popup)) headers += endsWith(textureOf(s), "bonus_end_result.png");
    EXPECT_EQ(headers, 1);
    EXPECT_NE(labelWithText(popup, "0"), nullptr);
}

// ---- Auto mode

TEST_F(SlotResultTest, AutoModePausesByWhatTheResultShows) {
    struct Case {
        const char* name;
        Result result;
        double pause;
    };
    Result mega = twoLines(1000);
    // The line counts are 4 and 3, so five of a kind plays no part here. The jackpot flag alone
    // lifts this result from the mega win's 5 s pause to 10 s.
    Result jackpot = twoLines(5000);
    jackpot.isJackpot = true;
    const std::vector<Case> cases = {{"loss", Result{}, 1.5}, {"win", twoLines(50), 2.0}, {"mega", mega, 5.0},
                                     {"jackpot", jackpot, 10.0}};
    for (const Case& c : cases) {
        ASSERT_NE(open(2), nullptr);
        // Set directly and not by a tap on the auto button, because the tap starts a spin at once
        // and the pause after a result could not be measured.
        machine->isAutoSpin = true;
        show(c.result);
        // Each pause is checked 0.1 s before and 0.1 s after its end. The loss, for example, must
        // still rest at 1.4 s and be turning at 1.6 s.
        frames.advance(c.pause - 0.1);
        EXPECT_FALSE(machine->slotPanel->running) << c.name;
        frames.advance(0.2);
        EXPECT_TRUE(machine->slotPanel->running) << c.name;
        for (int tag : {TAG_JACKPOT_POPUP, TAG_MEGA_WIN_POPUP})
            EXPECT_EQ(machine->getChildByTag(tag), nullptr) << c.name << ": the spin start closed it";
    }
}

TEST_F(SlotResultTest, AutoModeStopsOnAFailedCoinCheckAndStaysOn) {
    ASSERT_NE(open(2), nullptr);
    // A real tap, since turning auto mode on also has to start the first spin without waiting for
    // a result.
    touches.tapNode(machine->autoSpinButton);
    frames.step();
    ASSERT_TRUE(machine->isAutoSpin);
    EXPECT_TRUE(machine->slotPanel->running);
    // The reels of that spin are left turning; the next decision finds the coins short.
    machine->slotPanel->running = false;
    // 50 coins don't cover the bet of 100. The check is made only when the pause after a loss, 1.5
    // s, has run out, hence the 1.6 s below.
    StaticVars::s_userPacket->coins = 50;
    show(Result{});
    frames.advance(1.6);
    EXPECT_FALSE(machine->slotPanel->running);
    EXPECT_EQ(links.shopTabs, (std::vector<int>{SHOP_TAB_COINS}));
    EXPECT_TRUE(machine->isAutoSpin);
    EXPECT_TRUE(endsWith(textureOf(machine->autoSpinButton), "ui/game/btn_auto.png"));
    EXPECT_TRUE(machine->spinButton->getEnable());
}

// ---- Bonus and double-up hand-off

TEST_F(SlotResultTest, BonusGameSlidesInAndItsWinIsAdded) {
    ASSERT_NE(open(2), nullptr); // match game
    Result r = twoLines(200);
    r.bonusCount = 1;
    machine->spinButton->setEnable(false); // as the reel stop leaves it
    show(r);
    EXPECT_EQ(effectsPlayed("sounds/bonus.mp3"), 1);
    EXPECT_FALSE(machine->spinButton->getEnable()) << "the free-spin check waits for the game";
    // The game doesn't come at once. By 4.3 s it stands in the scene, and 0.6 s later it has
    // reached x = 0 while the machine has moved one screen width, 960, to the left.
    frames.advance(4.3);
    engine::Node* scene = machine->getParent();
    MatchGameLayer* game = nullptr;
    // The game is a sibling of the machine and not its child, so it stays visible when the machine
    // is moved out and hidden.
    for (engine::Node* child : scene->getChildren())
        if (auto* g = dynamic_cast<MatchGameLayer*>(child)) game = g;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getLocalZOrder(), 10000);
    EXPECT_TRUE(machine->isBonusGame);
    EXPECT_FALSE(machine->doubleButton->isVisible());
    EXPECT_EQ(engine::Audio::getInstance()->callsOf("playBackgroundMusic").back().file, "sounds/bonus_bg_01.mp3");
    frames.advance(0.6);
    EXPECT_FLOAT_EQ(game->getPositionX(), 0);
    EXPECT_FLOAT_EQ(machine->getPositionX(), -960);
    EXPECT_FALSE(machine->isVisible());
    machine->startSpin();
    EXPECT_FALSE(machine->slotPanel->running) << "no spin while the game is up";

    // With the bet of 100 this prize is worth 500 coins. close() hands the sum over at once, so
    // totalWin is already 700 before the slide back has begun.
    game->addWin(BonusGameLayer::prizeCoins(game->prizeValue(1, 0), static_cast<int>(machine->getTotalBet())));
    game->close(nullptr);
    EXPECT_EQ(machine->totalWin, 200 + 500);
    frames.advance(1.0);
    EXPECT_TRUE(machine->isVisible());
    EXPECT_FLOAT_EQ(machine->getPositionX(), 0);
    EXPECT_FALSE(machine->isBonusGame);
    EXPECT_TRUE(machine->spinButton->getEnable()) << "the free-spin check ran";
    // The win label needs this extra time to count up to the new total.
    frames.advance(2.0);
    EXPECT_EQ(machine->winLabel->getString(), "700");
    for (engine::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<MatchGameLayer*>(child), nullptr) << "the game slid out and removed itself";
}

TEST_F(SlotResultTest, BonusTypeWithoutAGameStillGoesOn) {
    ASSERT_NE(open(3), nullptr); // bonus game type 9
    Result r = twoLines(200);
    r.bonusCount = 1;
    machine->isAutoSpin = true;
    show(r);
    // No game is created for this type, so nothing will ever call close() to resume the flow. The
    // machine has to carry on by itself, or auto mode would stand still here.
    frames.advance(6.0);
    EXPECT_FALSE(machine->isBonusGame);
    EXPECT_TRUE(machine->slotPanel->running) << "auto mode spun on";
}

TEST_F(SlotResultTest, DoubleUpReplacesTheWinAndRefusesSpinsWhileUp) {
    ASSERT_NE(open(2), nullptr);
    show(twoLines(200));
    ASSERT_TRUE(machine->doubleButton->isVisible());
    frames.advance(0.5);
    touches.tapNode(machine->doubleButton);
    frames.step();
    auto* game = dynamic_cast<DoubleGameLayer*>(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getLocalZOrder(), 10000);
    EXPECT_EQ(game->getWin(), 200);
    EXPECT_FALSE(machine->doubleButton->isVisible());
    // Called directly, because the refusal must lie in startSpin() itself and not only in a
    // covered button.
    machine->startSpin();
    EXPECT_FALSE(machine->slotPanel->running);
    frames.advance(0.6);
    EXPECT_FALSE(machine->isVisible());

    // The game keeps its win as text, and text that is no number counts as 0. Unlike the bonus
    // game's win, which is added, this one replaces the machine's total: 200 becomes 0, not 200 +
    // 0.
    game->win = "not a number"; // a lost guess leaves 0
    game->close(nullptr);
    EXPECT_EQ(machine->totalWin, 0);
    frames.advance(1.0);
    EXPECT_EQ(machine->winLabel->getString(), "0");
    EXPECT_TRUE(machine->isVisible());
    EXPECT_EQ(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER), nullptr);
}

TEST_F(SlotResultTest, DoubleUpInAutoModeSpinsTwoSecondsAfterItsReturn) {
    ASSERT_NE(open(2), nullptr);
    machine->isAutoSpin = true;
    show(twoLines(200));
    machine->menuActionDouble(nullptr); // during the 2 s pause
    auto* game = dynamic_cast<DoubleGameLayer*>(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER));
    ASSERT_NE(game, nullptr);
    // Runs past the moment, 2 s after the win, when auto mode's spin was due. That spin is dropped
    // while the game is up, so the return has to schedule a new one.
    frames.advance(3.0);
    EXPECT_FALSE(machine->slotPanel->running) << "the scheduled spin was refused";
    // The new 2 s wait counts from here: nothing turns at 1.9 s, and the reels run at 2.1 s.
    game->close(nullptr);
    frames.advance(1.9);
    EXPECT_FALSE(machine->slotPanel->running);
    frames.advance(0.2);
    EXPECT_TRUE(machine->slotPanel->running);
}

TEST_F(SlotResultTest, BonusAndDoubleUpGamesLeaveTheBackKeyToTheMachine) {
    ASSERT_NE(open(2), nullptr);
    int alerts = 0;
    GameLinks::get().showAlert = [&alerts](const std::string&, const std::string&, const std::string&,
                                           std::function<void()>, const std::string&,
                                           std::function<void()>) { ++alerts; };
    machine->totalWin = 200;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Factories instead of finished nodes, so that each game is created only when its turn comes
    // and enters the scene straight away.
    const std::function<engine::Node*()> makers[] = {[this] { return machine->createBonusGame(); },
                                                      [this] { return DoubleGameLayer::create(machine); }};
    for (const auto& make : makers) {
        engine::Node* game = make();
        ASSERT_NE(game, nullptr);
        machine->getParent()->addChild(game, ZORDER_BONUS_GAME);
        frames.step();
        // With the machine and its top bar deaf, only the game could answer the key.
        dispatcher->pauseEventListenersForTarget(machine);
        dispatcher->pauseEventListenersForTarget(machine->topBar);
        touches.key(engine::KeyCode::KEY_BACK);
        EXPECT_EQ(alerts, 0) << "the game opened the exit alert";
        // The second half is the control: with its listeners back, the machine answers the same
        // key exactly once, which shows that the silence before came from the pause and not from a
        // dead key.
        dispatcher->resumeEventListenersForTarget(machine);
        dispatcher->resumeEventListenersForTarget(machine->topBar);
        frames.step();
        touches.key(engine::KeyCode::KEY_BACK);
        EXPECT_EQ(alerts, 1) << "the machine below the game did not hear the key once";
        alerts = 0;
        game->removeFromParentAndCleanup(true);
        frames.step();
    }
    // The hook holds a reference to the local counter, so it is taken out before the counter goes
    // out of scope.
    GameLinks::get().showAlert = nullptr;
}

// ---- Share posts

TEST_F(SlotResultTest, ShareWithoutFacebookExplainsAndPostsNothing) {
    ASSERT_NE(open(2), nullptr);
    int posts = 0;
    GameLinks::get().isFBSessionOpened = [] { return false; };
    GameLinks::get().FBPublishFeed = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                                         const std::string&) { ++posts; };
    // 1000 is 10x the bet, so the mega win popup is open when its share action is called.
    show(twoLines(1000));
    machine->menuActionMegaWinShare(nullptr);
    EXPECT_EQ(posts, 0);
    // The list may be empty, and then taking element 0 would be undefined. A null pointer makes
    // the next assertion fail cleanly instead.
    auto* notice = dynamic_cast<PopupLayer*>(all<PopupLayer>(machine).empty() ? nullptr : all<PopupLayer>(machine)[0]);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), 200);
    EXPECT_NE(labelWithText(notice, "Facebook Not Connected"), nullptr);
    EXPECT_NE(machine->getChildByTag(TAG_MEGA_WIN_POPUP), nullptr) << "the celebration stays";
}

TEST_F(SlotResultTest, SharePostsTheWinInTheFeedsOrder) {
    StaticVars::s_userPacket->facebookName = "Ann";
    ASSERT_NE(open(2), nullptr);
    std::vector<std::vector<std::string>> posts;
    GameLinks::get().isFBSessionOpened = [] { return true; };
    GameLinks::get().FBPublishFeed = [&](const std::string& link, const std::string& picture, const std::string& title,
                                         const std::string& caption, const std::string& text) {
        // The arguments are kept in call order, so index 1 is the picture, 2 the title, 3 the
        // caption and 4 the text. Two swapped strings would compile without a word, and only these
        // checks would notice.
        posts.push_back({link, picture, title, caption, text});
    };
    show(twoLines(12345));
    machine->menuActionMegaWinShare(nullptr);
    // Both actions work from the same result, although only the mega win popup is open.
    machine->menuAction5ofakindShare(nullptr);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0][1], HttpUtil::getBaseAddress() + "/images/icon_fbshare_quendiro.png");
    EXPECT_EQ(posts[0][2], "Ann has got Mega Win!!!");
    EXPECT_EQ(posts[0][3], "");
    EXPECT_EQ(posts[0][4], "Wow, Ann has just hit MEGA WIN! 12,345 coins TOTAL!!! Join QUENDIRO and get your own Super Win!");
    EXPECT_EQ(posts[1][2], "Ann made Lucky 5 of a Kind!!!");
    // The link itself is not spelled out: it must be the same for both posts and must not be
    // empty.
    EXPECT_EQ(posts[0][0], posts[1][0]);
    EXPECT_FALSE(posts[0][0].empty());
}

// ---- The last jackpot winner

TEST_F(SlotResultTest, EmptyWinnerTextWaitsASecondBetweenPasses) {
    // Index 4 is machine 5. The text is emptied before entry, so that the strip's first pass
    // begins with nothing to move.
    StaticVars::s_themePacket.at(4)->jackpotLastWinText = "";
    ASSERT_NE(open(5), nullptr);
    ASSERT_NE(machine->recentWinnerLabel, nullptr);
    frames.step(5);
    // The new text arrives while the strip is waiting. The label takes it over only when the next
    // pass begins, so ten frames later it is still empty.
    StaticVars::s_themePacket.at(4)->jackpotLastWinText = "Bob won 1,000,000!";
    frames.step(10);
    EXPECT_EQ(machine->recentWinnerLabel->getString(), "") << "a pass of no length does not rerun every frame";
    frames.advance(1.0);
    EXPECT_EQ(machine->recentWinnerLabel->getString(), "Bob won 1,000,000!");
    const float width = machine->recentWinnerLabel->getContentSize().width;
    // At 50 units a second this is the time the text needs for half its own width. The label must
    // then be on its way, left of 280 + width but not yet at 0.
    frames.advance(width / 50 / 2);
    EXPECT_LT(machine->recentWinnerLabel->getPositionX(), 280 + width);
    EXPECT_GT(machine->recentWinnerLabel->getPositionX(), 0);
}

} // namespace
