/*
 * Checks how a NumberLabel turns a number into grouped text, reads it back and counts up to a new
 * number over frames. Most tests put a label on a started screen, call setNumberWithAnimate() and
 * let runCount() step frames while an action is running, collecting the texts. A count starts from
 * the number in the label's text, not from targetNumber, and the two can disagree: a smaller
 * number changes the text at once but leaves targetNumber alone. The expected first texts and step
 * counts follow from the label's step sizes and must change with them.
 */
#include "CaseName.h"
#include "ScreenFixture.h"

#include "NumberLabel.h"
#include "WqLib.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace engine;
using screens_test::ScreenTest;

namespace {

class NumberLabelTest : public ScreenTest {
protected:
    // Starts the screen just once, so a test may ask for a second label. The label hangs under
    // rootNode, on the stage whose frames runCount() steps.
    NumberLabel* makeLabel(long long amount) {
        if (!screen) startScreen();
        NumberLabel* label = NumberLabel::create(amount, "Overlock-Black.ttf", 32);
        screen->rootNode->addChild(label);
        return label;
    }

    // Steps frames until the label stops counting; the texts it showed, one per frame.
    std::vector<std::string> runCount(NumberLabel* label, int budget = 1000) {
        std::vector<std::string> shown;
        // The budget ends the loop on a count that does not finish, so the test reaches its
        // expectations instead of hanging. A frame that leaves the text unchanged adds nothing to
        // the result.
        for (int i = 0; i < budget && label->getNumberOfRunningActions() > 0; ++i) {
            std::string before = label->getString();
            frames.step();
            if (label->getString() != before) shown.push_back(label->getString());
        }
        return shown;
    }
};

TEST(NumberLabelText, ReadsTheShownValueBackFromItsText) {
    // Commas are skipped and reading stops at the first other character, so "12abc" gives 12 and
    // text without a leading number gives 0. Twenty nines lie beyond long long and give the
    // nearest limit instead of wrapping.
    struct Case {
        const char* text;
        long long value;
    } cases[] = {
        {"0", 0},
        {"1,234", 1234},
        {"-1,234,567", -1234567},
        {"3,000,000,000", 3000000000LL}, // jackpots exceed 2^31
        {"9,223,372,036,854,775,807", LLONG_MAX},
        {"-9,223,372,036,854,775,808", LLONG_MIN},
        {"99,999,999,999,999,999,999", LLONG_MAX}, // saturates
        {"-99,999,999,999,999,999,999", LLONG_MIN},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberLabel::parseShown(c.text), c.value) << c.text;
}

TEST_F(NumberLabelTest, CreateShowsTheGroupedAmount) {
    NumberLabel* label = makeLabel(1234567);
    EXPECT_EQ(label->getString(), "1,234,567");
    EXPECT_EQ(label->targetNumber, 1234567);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "Overlock-Black.ttf");
    // The font size is cut to a whole number, not rounded: rounding 32.7 would give 33.
    NumberLabel* fractional = NumberLabel::create(5, "Overlock-Black.ttf", 32.7f);
    EXPECT_EQ(fractional->getTTFConfig().fontSize, 32);
}

struct CountCase {
    long long from, to;
    // Changes of text expected, the last one onto the target included: 0 to 10 takes one step of 3
    // and seven of 1, so 8.
    int steps;
};

class NumberLabelCount : public NumberLabelTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(NumberLabelCount, OneStepPerFrameNeverPastTheTarget) {
    const CountCase& c = GetParam();
    NumberLabel* label = makeLabel(c.from);
    label->setNumberWithAnimate(c.to);
    std::vector<std::string> shown = runCount(label);
    EXPECT_EQ(static_cast<int>(shown.size()), c.steps);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), toScoreString(c.to));
    // Starting at c.from makes the first text prove itself as well: it must already lie above the
    // starting number.
    long long previous = c.from;
    for (const std::string& text : shown) {
        long long value = NumberLabel::parseShown(text);
        EXPECT_GT(value, previous);
        EXPECT_LE(value, c.to);
        previous = value;
    }
}

// Step counts do not grow evenly with the distance: 9,999,999 takes 189 steps but 10,000,000 takes
// 134. Test names are built from both ends of a case, so a new case needs a new pair, since gtest
// rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Amounts, NumberLabelCount,
                         ::testing::Values(CountCase{0, 10, 8}, CountCase{0, 100, 29}, CountCase{0, 1000000, 113},
                                           CountCase{0, 9999999, 189}, CountCase{0, 10000000, 134},
                                           CountCase{0, 100000000, 164}, CountCase{-5, 5, 8},
                                           CountCase{2147483000LL, 2147484000LL, 50}, // across 2^31
                                           CountCase{0, 1, 1}),
                         [](const auto& info) { return testsupport::caseName(info.param.from, "to", info.param.to); });

TEST_F(NumberLabelTest, ZeroToTenShowsEachValueFromThree) {
    NumberLabel* label = makeLabel(0);
    label->setNumberWithAnimate(10);
    EXPECT_EQ(runCount(label), (std::vector<std::string>{"3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(NumberLabelTest, EqualNumberDoesNothing) {
    NumberLabel* label = makeLabel(500);
    // A target that differs from the text shows which of them is compared: 500 matches the text,
    // so no count starts and 777 stays.
    label->targetNumber = 777;
    label->setNumberWithAnimate(500);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(label->targetNumber, 777);
    EXPECT_EQ(label->getString(), "500");
}

TEST_F(NumberLabelTest, SmallerNumberIsShownAtOnce) {
    NumberLabel* label = makeLabel(1000);
    label->setNumberWithAnimate(999);
    EXPECT_EQ(label->getString(), "999");
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(label->targetNumber, 1000);
}

TEST_F(NumberLabelTest, LoweredDuringACountGoesOnTowardsTheOldTarget) {
    NumberLabel* label = makeLabel(5000);
    label->setNumberWithAnimate(9000);
    frames.step(2);
    // Lowering neither stops the running action nor changes its goal. The next frame adds 300 to
    // the text just written, giving 2,300, and the count climbs on to 9,000.
    label->setNumberWithAnimate(2000);
    EXPECT_EQ(label->getString(), "2,000");
    std::vector<std::string> shown = runCount(label);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "2,300");
    EXPECT_EQ(shown.back(), "9,000");
}

TEST_F(NumberLabelTest, TwoCountsToOneTargetEndExactlyOnIt) {
    NumberLabel* label = makeLabel(5000);
    label->setNumberWithAnimate(9000);
    // No frame has passed yet, so the text still reads 5,000 and this call is not taken for an
    // equal number.
    label->setNumberWithAnimate(9000);
    runCount(label);
    EXPECT_EQ(label->getString(), "9,000");
}

TEST_F(NumberLabelTest, CountsFromATextWrittenDirectly) {
    NumberLabel* label = makeLabel(0);
    // The count starts from this text, not from the 0 the label was made with: 1,234 and a first
    // step of 300 give 1,534.
    label->setString("1,234");
    label->setNumberWithAnimate(9000);
    std::vector<std::string> shown = runCount(label);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "1,534");
    EXPECT_EQ(shown.back(), "9,000");
}

TEST_F(NumberLabelTest, UnreadableTextCountsFromZero) {
    NumberLabel* label = makeLabel(0);
    label->setString("n/a");
    label->setNumberWithAnimate(10);
    EXPECT_EQ(runCount(label).front(), "3");
}

TEST_F(NumberLabelTest, StoppedCountStaysWhereItWas) {
    NumberLabel* label = makeLabel(0);
    label->setNumberWithAnimate(100);
    frames.step(3);
    // The count lives in the label's actions, so stopping them leaves the text at the third step,
    // with no later jump to 100.
    label->stopAllActions();
    std::string shown = label->getString();
    frames.step(10);
    EXPECT_EQ(label->getString(), shown);
}

} // namespace
