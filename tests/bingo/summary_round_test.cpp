// The round screen's way from the banner to the report: the summary only for a bingo placed 20th
// or better, the reward screen after it (or at once), the report only after the reward screen's
// CONTINUE, the kept report rewritten when the chests open, and one exit alert per back press
// while the summary is up.
#include "BingoFixture.h"

#include "BingoReport.h"
#include "BingoReportSender.h"
#include "Button.h"
#include "HttpUtil.h"
#include "RewardLayer.h"
#include "ScreenDriver.h"
#include "SummaryLayer.h"

#include "input/KeyCode.h"
#include "platform/Random.h"

namespace {

using namespace bingotest;
using testsupport::ScreenDriver;

const REQUEST::RequestType kFinish = REQUEST::BINGO_FINISH_GAME;

class SummaryRoundTest : public BingoRoundTest {
protected:
    void SetUp() override {
        BingoRoundTest::SetUp();
        useScriptedNetwork();
        // Known scores, set before the round starts, let the scripted random draws further down
        // give chest rewards that can be worked out by hand.
        theme->bingoBonusGameScore = {{10, 20}, {100, 200}, {5}, {1, 3}};
    }

    template <class T>
    T* over() const {
        // Returns the first direct child of the type, or null. The tests use the null as well, to
        // prove that a layer is absent or has been removed.
        for (engine::Node* child : round->getChildren())
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    // Card i has its bingo at a place (0: a bingo without a place), counted as the player's.
    void bingo(int i, int place) {
        // The card's result is written by hand, so no numbers need to be called or daubed.
        // addPlayerBingo then raises the count that the summary and the report use, which the
        // card's flag alone is not shown to do.
        card(i)->isBingo = true;
        card(i)->place = place;
        round->addPlayerBingo();
    }

    std::string kept() { return BingoReportSender::get().kept(); }

    // The report's fields as the round screen writes them now.
    BingoReport::Fields fieldsNow() {
        // Only the round's own figures are passed in; the rewards come from shared state at the
        // moment of the call. Calling this before or after the chests open therefore gives
        // different fields.
        BingoReport::Round r{7, round->_roundCost, round->_theme, round->_cardCount, round->playerBingoCount()};
        return BingoReport::finished(r);
    }
};

TEST_F(SummaryRoundTest, TheSummaryShowsOnlyForABingoPlacedTwentiethOrBetter) {
    struct Case {
        int cards;
        std::vector<int> places;  // one bingo card each, in card order
        bool summary;
        int best;
        bool perfect;
    };
    // A place of 0 is skipped when looking for the best, so {0, 7} gives 7 and not 0. Perfect
    // takes four cards with a bingo on each: three out of three is not enough, nor is three out of
    // four.
    const Case cases[] = {
        {2, {}, false, 0, false},        {2, {21}, false, 0, false},     {2, {20}, true, 20, false},
        {2, {5, 3}, true, 3, false},     {2, {0, 7}, true, 7, false},    {4, {4, 1, 9, 2}, true, 1, true},
        {3, {1, 2, 3}, true, 1, false},  {4, {1, 2, 3}, true, 1, false},
    };
    for (const Case& c : cases) {
        startRound(c.cards);
        for (std::size_t i = 0; i < c.places.size(); ++i) bingo(static_cast<int>(i), c.places[i]);
        // Called directly to skip the banner and its delay; the later tests go through finishGame
        // and wait for it.
        round->showResult();
        SummaryLayer* summary = over<SummaryLayer>();
        RewardLayer* reward = over<RewardLayer>();
        EXPECT_EQ(summary != nullptr, c.summary) << c.places.size() << " bingos";
        // Exactly one of the two layers must be up: the rewards open at once when there is no
        // summary, and otherwise wait for its CONTINUE.
        EXPECT_EQ(reward != nullptr, !c.summary);
        if (reward) {
            EXPECT_EQ(reward->getLocalZOrder(), 10);
        }
        if (!summary) continue;
        EXPECT_EQ(summary->getLocalZOrder(), 10);
        EXPECT_EQ(summary->bestPlace, c.best);
        // Each bingo is counted, even one without a place: {0, 7} shows 2.
        EXPECT_EQ(summary->bingoCountLabel->getString(), std::to_string(c.places.size()));
        EXPECT_EQ(summary->perfectText != nullptr, c.perfect) << c.cards << " cards";
        EXPECT_EQ(network.count(kFinish), 0u);
    }
}

TEST_F(SummaryRoundTest, TheReportGoesOnlyAfterTheRewardsWithTheChestsAndTheKeysSpentKeptBefore) {
    // Two keys in hand pay for opening both chests below.
    user->keys = 2;
    startRound(2);
    bingo(0, 2);
    StaticVars::increaseReward(REWARD_KEYS, 1);
    StaticVars::increaseReward(REWARD_CHEST, 2);
    round->finishGame();
    frames.advance(2.5);
    SummaryLayer* summary = over<SummaryLayer>();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(ScreenDriver::tap(summary->continueButton));
    frames.step(3);
    EXPECT_EQ(over<SummaryLayer>(), nullptr);
    RewardLayer* reward = over<RewardLayer>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(network.count(kFinish), 0u);

    frames.advance(0.5);
    // Two chests: XP 10 + 5, then keys 1 + 1.
    engine::Random::script({99, 0, 5, /**/ 99, 90, 1});
    ASSERT_TRUE(ScreenDriver::tap(reward->openAllButton));
    frames.step(2);
    BingoReport::Fields expected = fieldsNow();
    EXPECT_EQ(expected[1], 15);
    EXPECT_EQ(expected[4], 3) << "the round's key and the chest's two";
    // The round earned 1 key and the chest gave 2, which makes 3. Opening two chests spent 2, so
    // the report carries a net gain of 1.
    expected[4] -= 2;
    EXPECT_EQ(kept(), BingoReport::text(expected)) << "kept before CONTINUE, keys spent taken off";

    // CONTINUE does not exist until the chests have finished opening, so the test waits for the
    // pointer, for at most 600 steps, before tapping it.
    ASSERT_TRUE(frames.stepUntil([&] { return reward->continueButton != nullptr; }, 600));
    frames.advance(0.3);
    ASSERT_TRUE(ScreenDriver::tap(reward->continueButton));
    frames.step(3);
    EXPECT_EQ(over<RewardLayer>(), nullptr);
    ASSERT_EQ(network.count(kFinish), 1u);
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody(BingoReport::text(expected), kFinish));
    // Sending does not drop the kept report. It stays until the server answers, and no answer has
    // been scripted here.
    EXPECT_EQ(kept(), BingoReport::text(expected));
}

TEST_F(SummaryRoundTest, WithoutKeysCancelSendsTheReportWithNoKeysSpent) {
    startRound(2);
    round->finishGame();
    frames.advance(2.5);
    RewardLayer* reward = over<RewardLayer>();
    ASSERT_NE(reward, nullptr) << "no bingo: the rewards at once";
    frames.advance(0.5);
    ASSERT_TRUE(ScreenDriver::tap(reward->openAllButton));
    frames.advance(0.5);
    // The tap has to go to the button, which is the parent of the label found by its text.
    ASSERT_TRUE(ScreenDriver::tap(ScreenDriver::label("CANCLE")->getParent()));
    frames.advance(0.5);
    ASSERT_TRUE(ScreenDriver::tap(reward->continueButton));
    frames.step(3);
    ASSERT_EQ(network.count(kFinish), 1u);
    const BingoReport::Fields fields = fieldsNow();
    // Nothing was earned and nothing spent, so the key field is 0 and the fields are sent with no
    // deduction.
    EXPECT_EQ(fields[4], 0);
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody(BingoReport::text(fields), kFinish));
}

TEST_F(SummaryRoundTest, OneBackPressWithTheSummaryUpOpensOneAlert) {
    int alerts = 0;
    GameLinks::get().showAlert = [&alerts](const std::string&, const std::string&, const std::string&,
                                           std::function<void()>, const std::string&, std::function<void()>) { ++alerts; };
    startRound(2);
    bingo(0, 1);
    round->finishGame();
    frames.advance(2.5);
    ASSERT_NE(over<SummaryLayer>(), nullptr);
    touches.key(engine::KeyCode::KEY_BACK);
    frames.step();
    EXPECT_EQ(alerts, 1);
    // The callback holds a reference to the local counter, so it must be removed before the test
    // returns and the counter is gone.
    GameLinks::get().showAlert = nullptr;
}

} // namespace
