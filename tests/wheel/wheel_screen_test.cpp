// The daily bonus wheel on the main screen, frame by frame with scripted answers: the panel's
// figures, the 6 s turn and where it stops, the count-up, the coins flying into the top bar, the
// CLOSE button and the layer's exit, and which touches it keeps from the street.
#include "WheelFixture.h"

#include "Button.h"
#include "HttpUtil.h"
#include "NumberLabel.h"
#include "PopupLayer.h"
#include "WheelRules.h"

#include "2d/Sprite.h"
#include "base/Director.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace wheel;
using testsupport::all;

namespace {

// A COLLECT_DAILY answer with coins as the player's new total, not the amount won. The positive
// daily_event means that the wheel is no longer due afterwards.
std::string collectAnswer(long long coins) {
    return R"({"result_packet":{"status":0},"user_packet":{"user_id":"77","level":"25","coins":")" +
           std::to_string(coins) + R"(","daily_event":"86400"}})";
}

class WheelScreen : public StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        useScriptedNetwork();
    }
    // Draws for the spin: the multiplier's r, the coin for the pair, the stop angle's r.
    void scriptSpin(uint32_t r, uint32_t coin, uint32_t angle) { Random::script({r, coin, angle}); }
    // Reads the figure as the player sees it, so in the middle of the count-up it would give a
    // value in between. -1 means that the panel has no number.
    long long shownBonus() {
        auto* number = dynamic_cast<NumberLabel*>(board()->getChildByTag(RouletteLayer::TAG_BONUS_NUMBER));
        return number ? NumberLabel::parseShown(number->getString()) : -1;
    }
    // The label of the disc nearest the pointer (straight up from the disc's centre).
    std::string labelUnderPointer() {
        Node* d = disc();
        std::string best;
        float bestDistance = 1e9f;
        // Centre and labels are both taken in world space, which includes the disc's current
        // rotation; positions local to the disc would stay the same however far it turned.
        const Vec2 centre = d->convertToWorldSpace(Vec2(d->getContentSize().width / 2, d->getContentSize().height / 2));
        // Tags 1 to 12 are the labels of segments 1 to 12. Segment 0 has none, so this helper
        // can't tell when the wheel stopped there.
        for (int tag = 1; tag <= 12; ++tag) {
            Node* label = d->getChildByTag(tag);
            Vec2 at = d->convertToWorldSpace(label->getPosition()) - centre;
            // Passing x before y measures from straight up instead of from the right: a label
            // directly to the right gives 90, one to the left -90. The absolute value then treats
            // both sides alike.
            float angle = std::atan2(at.x, at.y) * 180 / 3.14159265f;  // clockwise from straight up
            if (std::fabs(angle) < bestDistance) {
                bestDistance = std::fabs(angle);
                best = textOf(label);
            }
        }
        return best;
    }
    // Counts the recorded playEffect calls for exactly this file, so a test can prove silence as
    // well as sound.
    std::size_t playedEffects(const std::string& file) {
        std::size_t n = 0;
        for (const auto& call : Audio::getInstance()->calls())
            if (call.op == "playEffect" && call.file == file) ++n;
        return n;
    }
};

struct PanelCase {
    int level;
    int completed;
    long long base;
    long long bonus;
    const char* line;     // tag 105
    const char* percent;  // tag 104, "" when absent
};

// WheelScreen is already a gtest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class WheelPanel : public WheelScreen, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(WheelPanel, ShowsTheBaseAndTheCollectionLine) {
    const PanelCase& c = GetParam();
    setPlayer(c.level, 1000, -1);
    // Collections are completed before the street is entered, because the layer has worked out its
    // bonus by the time it is open.
    completeCollections(c.completed);
    ASSERT_NE(enterStreet(), nullptr);
    RouletteLayer* layer = wheelLayer();
    ASSERT_NE(layer, nullptr) << "a negative dailyEvent opens the wheel";
    EXPECT_EQ(layer->getLocalZOrder(), 90);
    // The layer already holds the figure with collections while the panel still shows the base:
    // with level 25 and 3 collections that is 2362 against 700.
    EXPECT_EQ(layer->bonus, c.bonus);
    EXPECT_EQ(shownBonus(), c.base) << "the panel shows the base before the spin";
    EXPECT_EQ(textOf(board()->getChildByTag(RouletteLayer::TAG_COLLECTION)), c.line);
    if (*c.percent)
        EXPECT_EQ(textOf(board()->getChildByTag(RouletteLayer::TAG_PERCENT)), c.percent);
    else
        EXPECT_EQ(board()->getChildByTag(RouletteLayer::TAG_PERCENT), nullptr);
}

// The completed count differs in each row, so it is enough to name the cases.
INSTANTIATE_TEST_SUITE_P(Table, WheelPanel,
                         ::testing::Values(PanelCase{1, 0, 500, 500, "No Collection Bonus", ""},
                                           PanelCase{10, 1, 600, 900, "Collection Bonus", "+50%"},
                                           PanelCase{25, 2, 700, 1575, "Collection Bonus", "+125%"},
                                           PanelCase{25, 3, 700, 2362, "Collection Bonus", "+237%"},
                                           PanelCase{30, 4, 800, 4050, "Collection Bonus", "+406%"}),
                         [](const auto& info) { return "completed" + std::to_string(info.param.completed); });

TEST_F(WheelScreen, NoWheelWhileTheDailyBonusIsNotDue) {
    setPlayer(25, 1000, 3600);
    ASSERT_NE(enterStreet(), nullptr);
    EXPECT_EQ(wheelLayer(), nullptr);
}

// The scripted draws of one spin and the multiplier they must lead to. r picks the multiplier,
// coin one of its segments.
struct SpinCase {
    uint32_t r;
    uint32_t coin;
    int multiplier;
};

class WheelSpin : public WheelScreen, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(WheelSpin, TurnsSixSecondsAndStopsOnALabelOfWhatItPays) {
    const SpinCase& c = GetParam();
    setPlayer(25, 1000, -1);
    completeCollections(3);
    ASSERT_NE(enterStreet(), nullptr);
    frames.advance(0.8);
    // The expected stop comes from the same rules and the same raw draw, 4321, that the layer is
    // given, so the angle can be checked exactly and not just as a range.
    const int segment = WheelRules::segmentFor(c.multiplier, c.coin);
    const float angle = WheelRules::stopAngle(segment, 4321);
    // x100 needs no coin: it always stops on segment 0.
    if (c.multiplier == 100)
        Random::script({c.r, 4321});
    else
        scriptSpin(c.r, c.coin, 4321);
    wheelLayer()->menuActionSpin(spinButton());
    EXPECT_EQ(wheelLayer()->multiplier, c.multiplier);
    EXPECT_EQ(wheelLayer()->segment, segment);
    EXPECT_EQ(playedEffects("sounds/wheel_spin.mp3"), 1u);
    // 5.9 s and then 0.2 s more enclose the end of the 6 s turn: the request must be absent before
    // it and present after it.
    frames.advance(5.9);
    EXPECT_EQ(network.count(REQUEST::COLLECT_DAILY), 0u) << "nothing is sent while the wheel turns";
    frames.advance(0.2);
    // 2520 is seven full turns. Stopping short by the angle brings that point of the disc under
    // the pointer: an angle of 30 ends at 2490, six turns and 330 degrees.
    EXPECT_NEAR(disc()->getRotation(), 2520 - angle, 0.01);
    ASSERT_EQ(network.count(REQUEST::COLLECT_DAILY), 1u);
    // The multiplier applies to the bonus that was already cut to a whole number. x100 pays
    // 236200, not the 236250 that 2362.5 would give.
    EXPECT_EQ(wheelLayer()->bonus, 2362LL * c.multiplier);
    if (segment > 0) {
        EXPECT_EQ(labelUnderPointer(), "x" + std::to_string(c.multiplier));
    }
}

// x2 appears with both coins and so stops on segment 7 and on segment 1. The coin is part of the
// name to keep those two cases apart.
INSTANTIATE_TEST_SUITE_P(Multipliers, WheelSpin,
                         ::testing::Values(SpinCase{0, 0, 100}, SpinCase{1, 1, 10}, SpinCase{4, 0, 7},
                                           SpinCase{7, 1, 5}, SpinCase{15, 0, 3}, SpinCase{30, 1, 2},
                                           SpinCase{30, 0, 2}, SpinCase{75, 1, 1}),
                         [](const auto& info) {
                             return "x" + std::to_string(info.param.multiplier) + "_coin" +
                                    std::to_string(info.param.coin);
                         });

TEST_F(WheelScreen, CollectedBonusCountsUpFliesCoinsAndClosesAfterASecond) {
    setPlayer(25, 1000, -1);
    // Without collections level 25 has a bonus of 700, so the x3 drawn below makes 2100.
    completeCollections(0);
    ASSERT_NE(enterStreet(), nullptr);
    frames.advance(0.8);
    scriptSpin(15, 0, 0);  // x3
    wheelLayer()->menuActionSpin(spinButton());
    // The second press comes while the wheel already turns. It must not draw again or start a
    // second request.
    wheelLayer()->menuActionSpin(spinButton());
    frames.advance(6.1);
    EXPECT_EQ(textOf(board()->getChildByTag(RouletteLayer::TAG_CAPTION)), "Today's Bonus");
    EXPECT_EQ(board()->getChildByTag(RouletteLayer::TAG_COLLECTION), nullptr);
    // The count-up starts once the wheel has stopped and is done within these two seconds. No
    // answer has arrived yet, so it does not wait for the server.
    frames.advance(2);
    EXPECT_EQ(shownBonus(), 2100) << "counted up to the multiplied bonus";
    // A second press during or after the spin changes nothing.
    wheelLayer()->menuActionSpin(spinButton());
    EXPECT_EQ(network.count(REQUEST::COLLECT_DAILY), 1u);

    // 1000 coins plus the 2100 won make the new total of 3100.
    network.answer(REQUEST::COLLECT_DAILY, collectAnswer(3100));
    frames.step(2);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 3100);
    EXPECT_EQ(playedEffects("sounds/bonus_coin.mp3"), 1u);
    // The flying coins are children of the top bar, recognised by z-order 300. They are collected
    // right after the answer, while all ten are still there.
    std::vector<Sprite*> coins;
    for (Node* child : topBar()->rootNode->getChildren())
        if (child->getLocalZOrder() == 300) coins.push_back(static_cast<Sprite*>(child));
    EXPECT_EQ(coins.size(), 10u);
    auto* close = dynamic_cast<Button*>(wheelLayer()->rootNode->getChildByTag(RouletteLayer::TAG_CLOSE_BUTTON));
    ASSERT_NE(close, nullptr);
    // Just under the half second, so the button exists but is still scaled to nothing. At 0.85 s
    // it has reached full size.
    frames.advance(0.45);
    EXPECT_FLOAT_EQ(close->getScale(), 0) << "CLOSE waits 0.5 s";
    frames.advance(0.4);
    EXPECT_FLOAT_EQ(close->getScale(), 1);
    frames.advance(0.2);
    // The first coin has reached the top bar's coin and fades out there.
    ASSERT_EQ(coins[0]->getParent(), topBar()->rootNode);
    EXPECT_NEAR(coins[0]->getPositionX(), topBar()->getCoinPosition().x, 0.5);
    EXPECT_NEAR(coins[0]->getPositionY(), topBar()->getCoinPosition().y, 0.5);
    // 1080 degrees are three full turns, finished by the time the coin arrives.
    EXPECT_NEAR(coins[0]->getRotation(), 1080, 0.5);
    // After the flight the coin sprites must be gone from the bar, and its label must have counted
    // up to the new total.
    frames.advance(3);
    for (Node* child : topBar()->rootNode->getChildren()) EXPECT_NE(child->getLocalZOrder(), 300);
    EXPECT_EQ(NumberLabel::parseShown(topBar()->coinLabel->getString()), 3100);

    touches.tapNode(close);
    frames.step();
    // Together with the 0.2 s below this encloses the one second between the tap on CLOSE and the
    // removal of the layer.
    frames.advance(0.9);
    EXPECT_NE(wheelLayer(), nullptr) << "the layer stays 1 s after CLOSE";
    frames.advance(0.2);
    EXPECT_EQ(wheelLayer(), nullptr);
}

TEST_F(WheelScreen, FailedCollectWarnsCreditsNothingAndStillCloses) {
    setPlayer(25, 1000, -1);
    ASSERT_NE(enterStreet(), nullptr);
    scriptSpin(75, 0, 0);
    wheelLayer()->menuActionSpin(spinButton());
    frames.advance(6.1);
    network.fail(REQUEST::COLLECT_DAILY);
    frames.step(2);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 1000);
    // dailyEvent changes with a successful answer, so after a failure it keeps its negative value
    // and the bonus stays due.
    EXPECT_LT(StaticVars::s_userPacket->dailyEvent, 0) << "the wheel comes back at the next entry";
    EXPECT_EQ(all<PopupLayer>(wheelLayer()).size(), 1u) << "the network warning";
    // CLOSE appears after a failure too. Without it the player could not leave the layer, which
    // keeps touches from the street.
    EXPECT_NE(wheelLayer()->rootNode->getChildByTag(RouletteLayer::TAG_CLOSE_BUTTON), nullptr);
    EXPECT_EQ(playedEffects("sounds/bonus_coin.mp3"), 0u);
}

TEST_F(WheelScreen, SwallowsTouchesOfTheStreetButLeavesTheTopBar) {
    setPlayer(25, 1000, -1);
    int streetTaps = 0;
    ASSERT_NE(enterStreet(), nullptr);
    Button* underneath = Button::create("ui/btn_g.png", [&](Button*) { ++streetTaps; }, Button::NO_EFFECT);
    ASSERT_NE(underneath, nullptr);
    underneath->setPosition(100, 100);
    // The button sits inside the street at z-order 6, below the wheel layer at 90, so a tap on it
    // has to get past the layer first.
    street->rootNode->addChild(underneath, 6);
    int shopTaps = 0;
    // The bar's callback is replaced by a counter, which shows that the tap got through without
    // opening anything.
    topBar()->callback = [&](Button*) { ++shopTaps; };
    frames.step();
    frames.advance(0.8);

    touches.tapNode(underneath);
    frames.step();
    EXPECT_EQ(streetTaps, 0);
    ASSERT_FALSE(topBar()->buttons.empty());
    touches.tapNode(topBar()->buttons.at(0));
    frames.step();
    EXPECT_EQ(shopTaps, 1);
    // The spin button is the wheel's own.
    touches.tapNode(spinButton());
    frames.step();
    EXPECT_TRUE(wheelLayer()->spinning);

    // Sounds follow the switch.
    StaticVars::s_isSoundOn = false;
    frames.advance(6.2);
    EXPECT_EQ(playedEffects("sounds/wheel_spin.mp3"), 1u);
}

TEST_F(WheelScreen, EffectsStayQuietWithTheSoundSwitchOff) {
    setPlayer(25, 1000, -1);
    // Switched off before the street is entered, so the spin sound and the coin sound must both be
    // skipped, while the spin, the request and the credit run as usual.
    StaticVars::s_isSoundOn = false;
    ASSERT_NE(enterStreet(), nullptr);
    scriptSpin(75, 0, 0);
    wheelLayer()->menuActionSpin(spinButton());
    frames.advance(6.1);
    network.answer(REQUEST::COLLECT_DAILY, collectAnswer(1800));
    frames.step(2);
    // The packet takes over the total from the answer as it stands; the sound switch has no
    // influence on the coins.
    EXPECT_EQ(StaticVars::s_userPacket->coins, 1800);
    EXPECT_EQ(playedEffects("sounds/wheel_spin.mp3"), 0u);
    EXPECT_EQ(playedEffects("sounds/bonus_coin.mp3"), 0u);
}

} // namespace
