/*
 * Pins down how a label measures, wraps, aligns and records its text. Sizes come from a simple
 * metric, a fixed advance per code point times the font size, so every expected number can be
 * worked out by hand. The table tests create a label, apply kerning and outline, and read back
 * size and line count. Other tests change a live label and check that its size follows at once.
 * The recording tests put a label in a running scene, step a frame and read the entries of the
 * last one.
 */
#include "2d/Label.h"
#include "2d/Scene.h"
#include "media/MediaCaches.h"
#include "render/FrameRecord.h"

#include "EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// This font advances 0.6 of its size per code point: 12 at size 20 and 18 at size 30.
const char* const kFont = "Coustard-Black.ttf";

class LabelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetMediaCaches();
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetMediaCaches();
    }
};

// Size 20: each code point advances 12, a line is 24 high.
struct MetricCase {
    const char* name;
    std::string text;
    // Added between neighbours only, so n glyphs get it n - 1 times. "Hello" at -2.5 measures 60 -
    // 4 * 2.5 = 50. For "ab" at -30 the sum is 24 - 30 = -6, which is held at 0.
    float kerning;
    // The outline adds its width on every side: at 2, "Hello" grows from 60 x 24 to 64 x 28. Empty
    // text stays 0 x 0 whatever the outline.
    int outline;
    // A zero width means no wrapping, and a zero height lets the height follow the number of
    // lines. A nonzero dimension becomes the content size in that direction, even when the text is
    // shorter.
    Size box;
    Size expected;
    int lines;
};

class LabelMetricTest : public LabelTest, public ::testing::WithParamInterface<MetricCase> {};

// Kerning and outline are set after creation, so the check also covers the re-measuring these
// setters must do. Zero values skip the setter and leave the label as created.
TEST_P(LabelMetricTest, ContentSizeFollowsTheMetric) {
    const MetricCase& c = GetParam();
    Label* label = Label::createWithTTF(c.text, kFont, 20, c.box);
    ASSERT_NE(label, nullptr);
    if (c.kerning != 0) label->setAdditionalKerning(c.kerning);
    if (c.outline > 0) label->enableOutline(Color4B::BLACK, c.outline);
    EXPECT_FLOAT_EQ(label->getContentSize().width, c.expected.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, c.expected.height);
    EXPECT_EQ(label->getStringNumLines(), c.lines);
}

// In a box 100 wide, "aaa bbb" takes 84 and adding " ccc" would take 132, so the text wraps to 2
// lines, 48 high. A box of 50 holds 4 glyphs, so ten letters split 4 + 4 + 2. With kerning -4,
// "aaa bbb" measures 84 - 6 * 4 = 60 and just fits a box of 60.
INSTANTIATE_TEST_SUITE_P(
    Metric, LabelMetricTest,
    ::testing::Values(MetricCase{"plain", "Hello", 0, 0, Size(), Size(60, 24), 1},
                      MetricCase{"utf8_counts_code_points", "\xE2\x9C\xAA 7\xE2\x96\xB6", 0, 0, Size(), Size(48, 24), 1},
                      MetricCase{"kerning_between_neighbours", "Hello", -2.5f, 0, Size(), Size(50, 24), 1},
                      MetricCase{"kerning_never_below_zero", "ab", -30, 0, Size(), Size(0, 24), 1},
                      MetricCase{"outline_adds_twice_its_width", "Hello", 0, 2, Size(), Size(64, 28), 1},
                      MetricCase{"newline_breaks_widest_counts", "ab\ncdef", 0, 0, Size(), Size(48, 48), 2},
                      MetricCase{"empty", "", 0, 0, Size(), Size(0, 0), 0},
                      MetricCase{"empty_with_outline", "", 0, 7, Size(), Size(0, 0), 0},
                      MetricCase{"box_wraps_at_spaces", "aaa bbb ccc", 0, 0, Size(100, 0), Size(100, 48), 2},
                      MetricCase{"box_breaks_wide_word_where_it_overflows", "abcdefghij", 0, 0, Size(50, 0),
                                 Size(50, 72), 3},
                      MetricCase{"box_narrower_than_one_glyph_still_progresses", "abc", 0, 0, Size(5, 0),
                                 Size(5, 72), 3},
                      MetricCase{"box_keeps_newlines_and_empty_lines", "ab\n\ncd", 0, 0, Size(100, 0), Size(100, 72), 3},
                      MetricCase{"box_kerning_lets_more_fit", "aaa bbb", -4, 0, Size(60, 0), Size(60, 24), 1},
                      MetricCase{"fixed_box_is_the_content_size", "short", 0, 0, Size(520, 300), Size(520, 300), 1}),
    [](const ::testing::TestParamInfo<MetricCase>& info) { return std::string(info.param.name); });

TEST_F(LabelTest, WrappedLinesDropTheBreakingSpace) {
    Label* label = Label::createWithTTF("aaa bbb ccc dd", kFont, 20, Size(100, 0));
    EXPECT_THAT(label->getLines(), ElementsAre("aaa bbb", "ccc dd"));
    label->setString("ab abcdefghijk l");
    // Eight glyphs take 96 of the 100. The 11-letter word starts on its own line, breaks after 8
    // letters, and its rest "ijk" still shares a line with "l".
    EXPECT_THAT(label->getLines(), ElementsAre("ab", "abcdefgh", "ijk l"));
}

TEST_F(LabelTest, ContentSizeIsRecomputedAtOnceByEveryChange) {
    Label* label = Label::createWithTTF("1,234", kFont, 20);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 60);
    label->setString("1,234,567");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 108);
    TTFConfig config(kFont, 30);
    ASSERT_TRUE(label->setTTFConfig(config));
    // Nine glyphs at size 30 advance 18 each, giving 162. The box then overrides that width with
    // 100, and a zero box brings the measured width back.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 9 * 18);
    label->setDimensions(100, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 100);
    label->setDimensions(0, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 9 * 18);
}

TEST_F(LabelTest, RegisteredAdvanceFactorAppliesToThatFontOnly) {
    Label::setFontAdvanceFactor("Overlock-Black.ttf", 0.5f);
    // With factor 0.5 each glyph advances 10, so five take 50. The other font keeps 0.6 and its
    // 60.
    EXPECT_FLOAT_EQ(Label::createWithTTF("Hello", "Overlock-Black.ttf", 20)->getContentSize().width, 50);
    EXPECT_FLOAT_EQ(Label::createWithTTF("Hello", kFont, 20)->getContentSize().width, 60);
}

TEST_F(LabelTest, DefaultLabelSetUpByTTFConfig) {
    Label* label = Label::create();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    ASSERT_TRUE(label->setTTFConfig(TTFConfig("OpenSans-ExtraBold.ttf", 35)));
    label->setString("12");
    // Two glyphs at 0.6 * 35 = 21 each. The later change to size 30 gives 36 and must keep the
    // string.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 42);
    ASSERT_TRUE(label->setTTFConfig(TTFConfig("OpenSans-ExtraBold.ttf", 30)));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 36);
    EXPECT_EQ(label->getString(), "12");
}

TEST_F(LabelTest, MissingFontGivesNoLabelButSystemFontAlwaysWorks) {
    allowEngineErrors();
    EXPECT_EQ(Label::createWithTTF("x", "NoSuchFont.ttf", 20), nullptr);
    Label* label = Label::create();
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("NoSuchFont.ttf", 20)));
    EXPECT_FALSE(label->isTTF());
    // One error comes from the failed creation and one from the failed setTTFConfig, which also
    // leaves the label without a TTF font.
    EXPECT_EQ(engineErrors().size(), 2u);

    Label* system = Label::createWithSystemFont("Player", "Arial-BoldMT", 18);
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getContentSize().width, 6 * 18 * 0.6f);
}

TEST_F(LabelTest, OutlineWidthSurvivesARecallWithOnlyAColour) {
    Label* label = Label::createWithTTF("Win", kFont, 20);
    label->enableOutline(Color4B(0, 0, 0, 255), 7);
    label->enableOutline(Color4B(90, 30, 0, 255));
    EXPECT_EQ(label->getOutlineSize(), 7);
    EXPECT_EQ(label->getEffectColor(), Color4B(90, 30, 0, 255));
    // Three glyphs take 36, and the width of 7 kept from the first call adds 14.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 36 + 14);
}

TEST_F(LabelTest, RecordsTextStyleAndColourKeptApartFromNodeColour) {
    Scene* scene = runScene(Scene::create());
    Label* label = Label::createWithTTF("Bonus", kFont, 20);
    label->setTextColor(Color4B(200, 100, 50, 255));
    label->setColor(Color3B(128, 255, 0));
    label->enableOutline(Color4B::BLACK, 2);
    scene->addChild(label);
    frames.step();

    EXPECT_EQ(label->getTextColor(), Color4B(200, 100, 50, 255));
    EXPECT_EQ(label->getColor(), Color3B(128, 255, 0));
    auto entries = lastFrame().byText("Bonus");
    ASSERT_EQ(entries.size(), 1u);
    const FrameEntry* e = entries.front();
    EXPECT_EQ(e->kind, DrawKind::Label);
    EXPECT_EQ(e->font, kFont);
    EXPECT_FLOAT_EQ(e->fontSize, 20);
    EXPECT_EQ(e->outlineWidth, 2);
    // The recorded text colour is the text colour multiplied by the node colour: 200 * 128 / 255
    // gives 100, 100 * 255 / 255 stays 100, and 50 * 0 gives 0. The label itself still returns
    // both colours unmixed.
    EXPECT_EQ(e->textColor, Color4B(100, 100, 0, 255));
    EXPECT_EQ(e->color, Color3B(128, 255, 0));
    EXPECT_TRUE(e->lineRects.empty());
}

// Each draw shares the text it last recorded: a change between frames must still be recorded.
TEST_F(LabelTest, RecordedTextAndFontFollowChangesBetweenFrames) {
    Scene* scene = runScene(Scene::create());
    Label* label = Label::createWithSystemFont("one", "Arial", 20);
    scene->addChild(label);
    frames.step();
    ASSERT_EQ(lastFrame().byText("one").size(), 1u);
    label->setString("two");
    label->setSystemFontName("Courier");
    frames.step();
    EXPECT_TRUE(lastFrame().byText("one").empty());
    auto entries = lastFrame().byText("two");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->font, "Courier");
}

TEST_F(LabelTest, BoxedLinesArePlacedByTheAlignment) {
    struct Case {
        // The box spans 150 to 250 both ways and the two lines are 48 high together. At the top
        // the first line starts at 250 - 24 = 226. Centred, the block spans 176 to 224, so its
        // first line starts at 200. At the bottom the block spans 150 to 198, so it starts at 174.
        // "ab" is 24 wide, which gives x 150, 188 or 226.
        TextHAlignment h;
        TextVAlignment v;
        Rect firstLine; // world; label centred on (200, 200) in a 100 x 100 box
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, Rect(150, 226, 24, 24)},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, Rect(188, 200, 24, 24)},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, Rect(226, 174, 24, 24)},
    };
    Scene* scene = runScene(Scene::create());
    for (const Case& c : cases) {
        Label* label = Label::createWithTTF("ab\nc", kFont, 20, Size(100, 100), c.h, c.v);
        label->setPosition(200, 200);
        scene->addChild(label);
        frames.step();
        auto entries = lastFrame().entriesOf(label);
        ASSERT_EQ(entries.size(), 1u);
        ASSERT_EQ(entries[0]->lineRects.size(), 2u);
        EXPECT_EQ(entries[0]->lineRects[0], c.firstLine) << int(c.h) << "/" << int(c.v);
        EXPECT_FLOAT_EQ(entries[0]->lineRects[1].size.width, 12);
        label->removeFromParent();
    }
}

} // namespace
