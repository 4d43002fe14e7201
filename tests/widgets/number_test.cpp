/*
 * Checks a label that draws its text as a row of sprites, one for each character with a frame
 * under the label's prefix, and that can count up to a new value frame by frame. The frames must
 * be in the cache before a label is made, which SetUp and the atlas test see to. Layout tests read
 * the children and the content size; counting tests step frames until no action runs and compare
 * the texts shown. Reading a text as a 64-bit value decides where a count starts and ends.
 */
#include "WqLib/Number.h"

#include "2d/Scene.h"
#include "media/SpriteFrameCache.h"

#include "CaseName.h"
#include "EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class NumberTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene(Scene::create());
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // Two made-up sets: 30 x 40 digits for the layout tests, and 10 x 10 digits with a comma
        // for the counting tests.
        for (char c = '0'; c <= '9'; ++c) cache->registerTestFrame(std::string("bonus_yellow_") + c + ".png", Size(30, 40));
        for (char c = '0'; c <= '9'; ++c) cache->registerTestFrame(std::string("t_") + c + ".png", Size(10, 10));
        cache->registerTestFrame("t_comma.png", Size(4, 10));
    }

    Number* make(const std::string& prefix, const std::string& text, bool commas = false) {
        Number* n = Number::create(prefix, text, commas);
        EXPECT_NE(n, nullptr);
        scene->addChild(n);
        return n;
    }

    // Steps one frame at a time until the text stops changing; every text shown on the way.
    std::vector<std::string> count(Number* n, int budget = 2000) {
        std::vector<std::string> shown;
        // The budget ends the loop if an action never finishes. A frame that leaves the text as it
        // was adds no entry, so the list holds changes and not frames.
        for (int i = 0; i < budget && n->getNumberOfRunningActions() > 0; ++i) {
            frames.step();
            if (shown.empty() || shown.back() != n->getString()) shown.push_back(n->getString());
        }
        return shown;
    }

    static std::vector<std::string> framesOf(Number* n) {
        std::vector<std::string> names;
        for (Node* child : n->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child);
            // A child that is no sprite, or has no frame, is listed as "?" so that the comparison
            // fails instead of the test crashing.
            names.push_back(s && s->getSpriteFrame() ? s->getSpriteFrame()->getName() : "?");
        }
        return names;
    }

    Scene* scene = nullptr;
};

// ---- Layout

TEST_F(NumberTest, CharactersOverlapByThePrefixSpacingOnOneBaseline) {
    Number* n = make("bonus_yellow_", "123");
    ASSERT_EQ(n->getChildrenCount(), 3u);
    // Each picture is 30 wide and overlaps the one before it by 4, so the centres are 26 apart:
    // 15, 41, 67.
    const float centres[] = {15, 41, 67};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(n->getChildren().at(i)->getPositionX(), centres[i]);
        EXPECT_FLOAT_EQ(n->getChildren().at(i)->getPositionY(), 20);
    }
    // 3 x 26 = 78: the overlap is taken off after the last character too, although its picture
    // ends at 82.
    EXPECT_EQ(n->getContentSize(), Size(78, 40));
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(NumberTest, EmptyTextShowsNothing) {
    Number* n = make("bonus_yellow_", "55");
    n->setString("");
    EXPECT_EQ(n->getChildrenCount(), 0u);
    EXPECT_EQ(n->getContentSize(), Size(0, 0));
}

TEST_F(NumberTest, AtlasFramesAreNamedByCharacter) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("numbers.plist");
    Number* n = make("num_", "$1,250");
    EXPECT_EQ(framesOf(n), (std::vector<std::string>{"num_dollar.png", "num_1.png", "num_comma.png", "num_2.png",
                                                     "num_5.png", "num_0.png"}));
    // No spacing for "num_": 28 + 30 + 12 + 30 + 30 + 30.
    EXPECT_FLOAT_EQ(n->getContentSize().width, 160);
    EXPECT_EQ(Number::characterName(':'), "colon");
    EXPECT_EQ(Number::characterName('%'), "percent");
    EXPECT_EQ(Number::characterName('~'), "tilde");
    EXPECT_EQ(Number::characterName('/'), "slash");
    EXPECT_EQ(Number::characterName('.'), "dot");
}

TEST_F(NumberTest, CharacterWithoutFrameAddsNothing) {
    Number* n = make("bonus_yellow_", "1x2");
    EXPECT_EQ(n->getChildrenCount(), 2u);
    // 2 x 26 = 52, so the missing character takes neither width nor spacing, while getString keeps
    // the full text.
    EXPECT_EQ(n->getContentSize(), Size(52, 40));
    EXPECT_EQ(n->getString(), "1x2");
}

// Colour and opacity are passed down to the sprites on show, and the number's own values stay
// white and 255. A new text brings fresh sprites, so both have to be set again after setString.
TEST_F(NumberTest, ColourAndOpacityGoToTheCharactersAndAreLostOnTheNextText) {
    Number* n = make("bonus_yellow_", "12");
    n->setColor(Color3B(10, 20, 30));
    n->setOpacity(100);
    for (Node* c : n->getChildren()) {
        EXPECT_EQ(c->getColor(), Color3B(10, 20, 30));
        EXPECT_EQ(c->getOpacity(), 100);
    }
    EXPECT_EQ(n->getColor(), Color3B::WHITE);
    EXPECT_EQ(n->getOpacity(), 255);
    n->setString("34");
    for (Node* c : n->getChildren()) {
        EXPECT_EQ(c->getColor(), Color3B::WHITE);
        EXPECT_EQ(c->getOpacity(), 255);
    }
}

// ---- Counting

struct CountCase {
    const char* from;
    const char* to;
    std::size_t steps;
};

class NumberCountTest : public NumberTest, public ::testing::WithParamInterface<CountCase> {};

// The step is chosen again from the distance still left as the count goes on. The values must rise
// strictly and end exactly on the target.
TEST_P(NumberCountTest, CountsOneStepPerFrameWithoutPassingTheTarget) {
    const CountCase& c = GetParam();
    Number* n = make("t_", c.from);
    n->setNumberWithAnimate(c.to);
    auto shown = count(n);
    EXPECT_EQ(shown.size(), c.steps);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.to);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(Number::readValue(shown[i - 1]), Number::readValue(shown[i]));
}

// From 0 to 100 the first step is 30, leaving 70; then 21 steps of 3 leave 7, and 7 steps of 1
// finish it: 1 + 21 + 7 = 29.
INSTANTIATE_TEST_SUITE_P(Amounts, NumberCountTest,
                         ::testing::Values(CountCase{"0", "10", 8}, CountCase{"0", "100", 29},
                                           CountCase{"0", "12345", 89}, CountCase{"0", "1000000", 113},
                                           CountCase{"0", "5000000", 142},
                                           // Past the 32-bit range.
                                           CountCase{"2147483000", "2147484000", 50},
                                           CountCase{"9223372036854775000", "9223372036854775807", 59}),
                         [](const auto& info) { return testsupport::caseName(info.param.from, "to", info.param.to); });

TEST_F(NumberTest, CountingFromZeroToTenShowsEachStep) {
    Number* n = make("t_", "0");
    n->setNumberWithAnimate("10");
    // A distance of 10 steps by 3; the 7 that remain step by 1.
    EXPECT_EQ(count(n), (std::vector<std::string>{"3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(NumberTest, CommasAreIgnoredWhenReadingAndWrittenWhenCounting) {
    // The step follows the remaining distance: 1,500 and 1,200 step by 300, 900 by 30.
    Number* with = make("t_", "1,000", true);
    with->setNumberWithAnimate("2,500");
    auto shown = count(with);
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
              (std::vector<std::string>{"1,300", "1,600", "1,630", "1,660", "1,690", "1,720"}));
    EXPECT_EQ(shown.back(), "2,500");

    Number* without = make("t_", "1000");
    without->setNumberWithAnimate("2500");
    shown = count(without);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "1300");
    EXPECT_EQ(shown[1], "1600");
    EXPECT_EQ(shown.back(), "2500");
}

TEST_F(NumberTest, SmallerValueShowsAtOnceAndEqualValueChangesNothing) {
    Number* n = make("t_", "500");
    // Counting only goes up: a smaller target is shown within the call, with no action started.
    n->setNumberWithAnimate("20");
    EXPECT_EQ(n->getString(), "20");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    Node* firstSprite = n->getChildren().at(0);
    n->setNumberWithAnimate("20");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getChildren().at(0), firstSprite) << "not rebuilt";
}

TEST_F(NumberTest, TextThatIsNotANumberReadsAsZero) {
    Number* n = make("t_", "5");
    // The text reads as 0, which is below 5, so "0" is shown at once and not the text passed in.
    n->setNumberWithAnimate("abc");
    EXPECT_EQ(n->getString(), "0");

    n->setString("--");
    n->setNumberWithAnimate("3");
    EXPECT_EQ(count(n), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(NumberTest, SixtyFourBitValuesSaturate) {
    EXPECT_EQ(Number::readValue("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(Number::readValue("-99999999999999999999"), INT64_MIN);
    EXPECT_EQ(Number::readValue("+42abc"), 42);
    EXPECT_EQ(Number::readValue("5000000000"), 5000000000LL);

    // This text reads as INT64_MAX, so 1 is the smaller value and is shown at once.
    Number* n = make("t_", "99999999999999999999");
    n->setNumberWithAnimate("1");
    EXPECT_EQ(n->getString(), "1");

    // The distance between the ends of the range saturates instead of overflowing.
    n->setString("-9223372036854775808");
    n->setNumberWithAnimate("9223372036854775807");
    // One frame adds 300000, which takes the ending from 775808 to 475808. The true distance does
    // not fit in a signed 64-bit value.
    frames.step();
    EXPECT_EQ(n->getString(), "-9223372036854475808");
}

TEST_F(NumberTest, TwoCountsOnOneNumberBothEndAtTheLatestTarget) {
    Number* n = make("t_", "0");
    n->setNumberWithAnimate("100");
    // The second count starts two frames into the first, while that one still runs. The helper
    // returns when no action is left, so its last text is where both stopped.
    frames.step(2);
    n->setNumberWithAnimate("200");
    auto shown = count(n);
    EXPECT_EQ(shown.back(), "200");
}

} // namespace
