// The round screen's own rules: what init builds and costs, the background's fallback, the bingos
// the opponents may call, the ball timeline over the whole round, and a ball call without network.
#include "BingoFixture.h"

#include "Button.h"
#include "PlayerStatusLayer.h"
#include "PopupLayer.h"
#include "ScreenDriver.h"
#include "WqAutoBotManager.h"
#include "WqJavaCalls.h"

#include "2d/Sprite.h"
#include "media/Texture2D.h"
#include "platform/Files.h"

#include <filesystem>
#include <set>

using namespace engine;
using namespace bingotest;

namespace {

// The opponents' configuration the round reads; replaces any held one.
Model::BingoPacket* setConfig(int bots, int percent) {
    // The caller's raw pointer and StaticVars share the one reference made by new, so nobody else
    // may release it. The tests call this before they build a round, because the round takes its
    // opponents from the packet held at that moment.
    auto* config = new Model::BingoPacket();
    config->botCount = bots;
    config->bingoablePercent = percent;
    if (StaticVars::s_bingoPacket) StaticVars::s_bingoPacket->release();
    StaticVars::s_bingoPacket = config;
    return config;
}

// The background sprite on the round's root node: the one showing a "bg.jpg".
const Sprite* background(const BingoGameScene* round) {
    // Looks only at direct children of the root node. The texture is tested first because a sprite
    // may have none, and the match is on part of the path, so "data/theme3/bg.jpg" in the writable
    // folder and the bundled picture are both found.
    for (const Node* child : round->rootNode->getChildren())
        if (auto* sprite = dynamic_cast<const Sprite*>(child))
            if (sprite->getTexture() && sprite->getTexture()->getPath().find("bg.jpg") != std::string::npos) return sprite;
    // Null stands for a round built without a background, which is a valid outcome for a theme
    // that has no picture.
    return nullptr;
}

// Both the type and the z-order must match: the home popup sits at ZORDER_LEVEL_UP_POPUP, so it is
// not counted as a network error.
int networkPopups(const BingoGameScene* round) {
    int count = 0;
    for (const Node* child : round->getChildren())
        if (dynamic_cast<const PopupLayer*>(child) && child->getLocalZOrder() == ZORDER_NETWORK_POPUP) ++count;
    return count;
}

class BingoScreen : public BingoRoundTest {
protected:
    // The round as the card selection opens it: schedules left running.
    BingoGameScene* openRound(int cards, int autos = 0, int theme = 1) {
        // The theme comes second in scene() but last in this helper, where it defaults to 1. A
        // null scene is reported with EXPECT and an early return, since gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        Scene* scene = BingoGameScene::scene(1, theme, cards, autos);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        // The round is a tagged child of the scene, not the scene itself. It is looked up again on
        // each call, so a test that opens several rounds has `round` pointing at the latest one.
        round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE));
        runScene(scene);
        return round;
    }
};

// ---- init

struct CostCase {
    const char* name;
    int cards;
    int autos;
    int autodaubBase;
    // Each card costs 10, and each auto card adds 10 times autodaubBase. Six cards with three
    // autos at base 2 give 60 + 3 x 20 = 120.
    int cost;  // fixedCost 10
};

class BingoScreenCost : public BingoScreen, public ::testing::WithParamInterface<CostCase> {};

TEST_P(BingoScreenCost, TheRoundCostsFixedCostPerCardPlusTheAutoDaubSurcharge) {
    const CostCase& c = GetParam();
    // The base cost and the stray 9 XP must be in place before startRound, because building the
    // round works out the cost and clears the rewards.
    StaticVars::s_autodaub_base_cost = c.autodaubBase;
    StaticVars::increaseReward(REWARD_XP, 9);
    startRound(c.cards, c.autos);
    EXPECT_EQ(round->_roundCost, c.cost);
    EXPECT_EQ(reward(REWARD_XP), 0) << "a new round starts with no rewards";
    int autoCards = 0;
    for (int i = 0; i < c.cards; ++i) {
        autoCards += card(i)->isAuto;
        // The number of autos is capped at the number of cards. Six cards with three autos make
        // cards 3, 4 and 5 automatic; two cards with five autos give a start index of 0, so both
        // are.
        EXPECT_EQ(card(i)->isAuto, i >= c.cards - std::min(c.autos, c.cards)) << "the auto cards are the last ones";
    }
    EXPECT_EQ(autoCards, std::min(c.autos, c.cards));
}

// The last case pins the cap in the price too: five autos asked for on two cards pay for two, so
// 20 + 2 x 20 = 60 and not 120.
INSTANTIATE_TEST_SUITE_P(Cards, BingoScreenCost,
                         ::testing::Values(CostCase{"oneCard", 1, 0, 2, 10}, CostCase{"fourCards", 4, 0, 2, 40},
                                           CostCase{"sixWithThreeAuto", 6, 3, 2, 120},
                                           CostCase{"threeAllAutoBaseThree", 3, 3, 3, 120},
                                           CostCase{"autosBeyondTheCards", 2, 5, 2, 60}),
                         [](const ::testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

TEST_F(BingoScreen, AnOddCountGetsTheFillerCardAndFiveCardsAShorterPanelOnFlatScreens) {
    startRound(5);
    // Five cards are rounded up to six. This is an ASSERT because the next line reads index 5.
    ASSERT_EQ(round->_cards.size(), 6u);
    CardObject* filler = card(5);
    EXPECT_EQ(filler->getPositionX(), 384);
    // The filler takes the sixth place, two rows of 530 below the first row's 10, which is y =
    // -1050.
    EXPECT_EQ(filler->getPositionY(), 10 - 2 * 530);
    EXPECT_TRUE(filler->cells.empty()) << "the filler holds no cells";
    EXPECT_EQ(round->_playerStatusLayer->getContentSize().height, 243);
    // Five direct calls draw five balls at once, without waiting for the schedule. Each one has to
    // get past a card whose cell list is empty.
    for (int i = 0; i < 5; ++i) round->callNumber(0);
    EXPECT_EQ(round->_calledNumbers.size(), 5u) << "the filler takes no part in the balls";
}

TEST_F(BingoScreen, ThePanelKeepsItsFullHeightOnTallScreensAndWithFewerCards) {
    startRound(4);
    EXPECT_EQ(round->_playerStatusLayer->getContentSize().height, 318);
    // A 4:3 window leaves a vertical margin above 70 design units.
    setWindowSize(1024, 768);
    // The window must be resized before the round is built, since the panel's height is compared
    // right after startRound. The gap is asserted first: below 70 the six cards would not be
    // testing the tall layout.
    startRound(6);
    ASSERT_GE(getScreenGapNormalized().height, 70);
    EXPECT_EQ(round->_playerStatusLayer->getContentSize().height, 318);
}

TEST_F(BingoScreen, TheBackgroundIsTheInstalledPackElseTheBundledCopy) {
    // Two more themes are registered so that rounds can be opened with theme 2, which has no
    // picture at all, and theme 3, which has a bundled one.
    addBingoTheme();
    Model::ThemePacket* third = addBingoTheme();
    (void)third;
    openRound(2, 0, 3);
    const Sprite* bundled = background(round);
    ASSERT_NE(bundled, nullptr) << "no pack installed: the bundled copy";
    EXPECT_TRUE(Files::getInstance()->isAssetPath(bundled->getTexture()->getPath())) << bundled->getTexture()->getPath();

    // The installed pack's own picture wins.
    Files* files = Files::getInstance();
    // The installed file is a byte copy of the bundled picture, so the two look the same and only
    // the texture's path can tell which was chosen. The folder has to exist before the file is
    // written.
    const std::string installed = files->getWritablePath() + "data/theme3/bg.jpg";
    std::filesystem::create_directories(files->getWritablePath() + "data/theme3");
    ASSERT_TRUE(files->writeStringToFile(files->getDataFromFile(bundled->getTexture()->getPath()), installed));
    // The round is opened anew because the background is chosen while the round is being built;
    // the one already on screen would keep the bundled picture.
    openRound(2, 0, 3);
    const Sprite* own = background(round);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getTexture()->getPath(), installed);

    // A theme with neither still builds its round.
    openRound(2, 0, 2);
    EXPECT_EQ(background(round), nullptr);
    EXPECT_EQ(round->_cards.size(), 2u);
}

// ---- Bingos left

struct AllowedCase {
    const char* name;
    int cards;
    int percent;
    int allowed;
};

// A bare gtest fixture is enough here: bingosAllowed is a pure calculation on two numbers and
// needs no round, theme or screen.
class BingosAllowed : public ::testing::TestWithParam<AllowedCase> {};

TEST_P(BingosAllowed, OpponentCardsTimesPercentTruncatedInIntegersAtLeastOne) {
    const AllowedCase& c = GetParam();
    EXPECT_EQ(BingoRules::bingosAllowed(c.cards, c.percent), c.allowed);
}

// The share is cards x percent / 100, cut down: 240 x 2 / 100 = 4.8 gives 4. A result of 0 is
// raised to 1, as for 3 x 20 / 100, but only when both cards and percent are positive. Two billion
// cards at 100 % make an intermediate product of 200 billion, which does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, BingosAllowed,
    ::testing::Values(AllowedCase{"tenAtThirty", 10, 30, 3},  // single precision would give 2
                      AllowedCase{"fiveAtTwenty", 5, 20, 1}, AllowedCase{"twoHundredFortyAtTwo", 240, 2, 4},
                      AllowedCase{"truncationToZeroGivesOne", 3, 20, 1}, AllowedCase{"oneAtOne", 1, 1, 1},
                      AllowedCase{"zeroPercentGivesZero", 50, 0, 0}, AllowedCase{"noCards", 0, 40, 0},
                      AllowedCase{"everyCard", 37, 100, 37}, AllowedCase{"negativePercent", 10, -5, 0},
                      AllowedCase{"hugeCountsDoNotOverflow", 2000000000, 100, 2000000000}),
    [](const ::testing::TestParamInfo<AllowedCase>& info) { return std::string(info.param.name); });

TEST_F(BingoScreen, TheRoundAllowsTheOpponentsTheirShareAndShowsIt) {
    for (int percent : {0, 1, 30}) {
        setConfig(6, percent);
        startRound(2);
        ASSERT_NE(round->_botManager, nullptr);
        // The opponents' total card count is read from the built round instead of being written
        // down, because the configuration fixes only how many opponents there are. The assertion
        // above zero matters: with no cards the share would be 0 at any percentage.
        const int cards = round->_botManager->getTotalCardCount();
        ASSERT_GT(cards, 0);
        EXPECT_EQ(round->_bingosLeft, BingoRules::bingosAllowed(cards, percent)) << percent << " %";
        if (percent > 0) {
            EXPECT_GE(round->_bingosLeft, 1);
        } else {
            EXPECT_EQ(round->_bingosLeft, 0) << "only the player ends the round";
        }
        EXPECT_EQ(round->_playerCount, 6);
        EXPECT_EQ(round->_playerStatusLayer->remainingLabel->getString(), std::to_string(round->_bingosLeft));
    }
}

// ---- The timeline

TEST_F(BingoScreen, BallsComeAtThreeSecondsThenEveryFiveAndTheSeventySixthCallStops) {
    // No opponent may end the round: it runs the whole pool.
    setConfig(4, 0);
    openRound(2);
    // The checks straddle each due time by 0.1 s: the clock stands at 2.9, 3.1, 7.9 and then 8.1
    // s, so a ball that comes early or late is caught.
    frames.advance(2.9);
    EXPECT_TRUE(round->_calledNumbers.empty());
    frames.advance(0.2);
    ASSERT_EQ(round->_calledNumbers.size(), 1u) << "the first ball at 3 s";
    frames.advance(4.8);
    EXPECT_EQ(round->_calledNumbers.size(), 1u);
    frames.advance(0.2);
    EXPECT_EQ(round->_calledNumbers.size(), 2u) << "the second at 8 s";
    // The tray is sampled after each ball from the third on. The largest size seen must be exactly
    // 5, which shows both that the tray fills up and that older balls leave it.
    std::size_t mostOnTray = 0;
    for (int k = 3; k <= 75; ++k) {
        frames.advance(5);
        mostOnTray = std::max(mostOnTray, round->_ballSprites.size());
    }
    // 3 + 5 x 74 = 373 s: every ball called.
    ASSERT_EQ(round->_calledNumbers.size(), 75u);
    EXPECT_TRUE(round->_ballPool.empty());
    // 75 different values with a lowest of 1 and a highest of 75 can only be each number from 1 to
    // 75 once.
    EXPECT_EQ(std::set<int>(round->_calledNumbers.begin(), round->_calledNumbers.end()).size(), 75u);
    EXPECT_EQ(*std::min_element(round->_calledNumbers.begin(), round->_calledNumbers.end()), 1);
    EXPECT_EQ(*std::max_element(round->_calledNumbers.begin(), round->_calledNumbers.end()), 75);
    EXPECT_EQ(mostOnTray, 5u);
    EXPECT_TRUE(round->isScheduled(&BingoGameScene::callNumber)) << "the 76th call is still to come";
    // The clock moves from 373.1 to 378.1 s, over one more due time. That call finds the pool
    // empty and ends the schedule without adding a number or finishing the round.
    frames.advance(5);
    EXPECT_FALSE(round->isScheduled(&BingoGameScene::callNumber)) << "the call at 378 s stops the calls";
    EXPECT_FALSE(round->_isFinished) << "the round goes on until its cards or opponents end it";
    EXPECT_EQ(round->_calledNumbers.size(), 75u);
}

// ---- No network

int g_reachable = 1;
// Reads g_reachable at each question, so a test can cut or restore the network in the middle of a
// round just by setting it.
void answerReachable(int* answer) { *answer = g_reachable; }

class BingoScreenOffline : public BingoScreen {
protected:
    void SetUp() override {
        BingoScreen::SetUp();
        // The installed table is kept whole and only one entry of a copy is changed, so the other
        // platform calls behave as before and TearDown can put everything back.
        _saved = WqJavaCalls::installed();
        WqJavaCalls calls = _saved;
        calls.isNetworkReachable = answerReachable;
        WqJavaCalls::install(calls);
        // The flag is a global and outlives each test, so a test that ended with the network down
        // would otherwise pass that state on.
        g_reachable = 1;
        GameLinks::get().loadingScene = [this] {
            ++restarts;
            return Scene::create();
        };
    }
    void TearDown() override {
        WqJavaCalls::install(_saved);
        BingoScreen::TearDown();
    }
    int restarts = 0;

private:
    WqJavaCalls _saved{};
};

TEST_F(BingoScreenOffline, ABallCallWithoutNetworkShowsOneErrorAndStopsTheBalls) {
    setConfig(4, 0);
    openRound(2);
    frames.advance(3.1);
    ASSERT_EQ(round->_calledNumbers.size(), 1u);
    g_reachable = 0;
    // The clock goes from 3.1 to 8.1 s, over the second ball's due time at 8 s. That scheduled
    // call is the one that meets the missing network.
    frames.advance(5);
    EXPECT_EQ(round->_calledNumbers.size(), 1u) << "no ball without network";
    EXPECT_EQ(networkPopups(round), 1);
    EXPECT_FALSE(round->isScheduled(&BingoGameScene::callNumber));
    // The app shell's catch-up still calls: no second popup while one is up.
    round->callNumber(0);
    round->callNumber(0);
    EXPECT_EQ(networkPopups(round), 1);
    g_reachable = 1;
    // Twenty seconds would have brought four more balls, at 13, 18, 23 and 28 s. The network being
    // back does not restart the schedule; the popup's button is the way on.
    frames.advance(20);
    EXPECT_EQ(round->_calledNumbers.size(), 1u) << "the schedule stays stopped";

    // The popup's button restarts the game.
    Node* popup = nullptr;
    for (Node* child : round->getChildren())
        if (dynamic_cast<PopupLayer*>(child)) popup = child;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(testsupport::ScreenDriver::readPopup(popup).title, "Connection Error!");
    Button* ok = testsupport::ScreenDriver::button(popup, "ui/btn_g.png");
    ASSERT_NE(ok, nullptr);
    touches.tapNode(ok);
    frames.step();
    EXPECT_EQ(restarts, 1);
}

TEST_F(BingoScreenOffline, AnUnansweredReachabilityQuestionKeepsTheLastAnswer) {
    WqJavaCalls calls = WqJavaCalls::installed();
    // With no function installed there is nobody to answer, so g_reachable plays no part and the
    // round relies on the answer it already holds.
    calls.isNetworkReachable = nullptr;
    WqJavaCalls::install(calls);
    startRound(2);
    round->callNumber(0);
    EXPECT_EQ(round->_calledNumbers.size(), 1u) << "1 until a first answer";
    EXPECT_EQ(networkPopups(round), 0);
}

} // namespace
