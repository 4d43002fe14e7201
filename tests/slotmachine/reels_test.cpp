// The reel panel: building, spinning, landing on the server's grid column by column, the manual
// stop, culling, refused grids and the drawn win lines.
#include "CaseName.h"
#include "SlotMachineFixture.h"

#include "Number.h"
#include "SlotPanel.h"
#include "SlotSprite.h"
#include "StaticVars.h"

#include "2d/DrawNode.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "media/Texture2D.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "render/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using testsupport::GameTest;

namespace {

using Grid = SlotPanel::Grid;

// The frame counter serves as the clock: recorded sounds carry the same count as their step, so
// the two can be subtracted.
uint64_t frameNow() { return Director::getInstance()->getTotalFrames(); }

// A grid with a different symbol in every visible cell (ids 0 to 12), shifted per spin.
Grid sampleGrid(int columns, int shift) {
    // The outer index is the column, the inner one the row from the top. Thirteen ids cannot fill
    // fifteen cells without repeats: with five columns and shift 0, the last column holds 12, 0
    // and 1.
    Grid grid(columns);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < 3; ++i) grid[j].push_back((j * 3 + i + shift) % 13);
    return grid;
}

// Reels as the machine screen shows them: the panel centred at (480, 225) of its reel window.
class ReelsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A panel can only be built for a theme whose symbol atlas is loaded.
        for (int theme = 1; theme <= 6; ++theme) slotmachine::loadThemeAtlas(theme);
        slotmachine::registerGemDigits();
        // Landings are recognised by their stop sound, so with the sound off landingFrames() would
        // stay empty and the timing tests would see nothing.
        StaticVars::s_isSoundOn = true;
    }

    // Makes a new scene current and points `panel` at its reels, so a test can call this
    // repeatedly. The panel is 1950 high and centred at 225, which puts its bottom at world y
    // -750: panel height 1125 shows at 375. The world coordinates in these tests rest on that
    // offset.
    SlotPanel* makePanel(int theme, int columns) {
        Scene* scene = Scene::create();
        Node* window = Node::create();
        scene->addChild(window);
        panel = SlotPanel::create(theme, columns);
        if (!panel) return nullptr;
        panel->setPosition(480, 225);
        window->addChild(panel);
        runScene(scene);
        return panel;
    }

    // Builds the callback given to stopSpin(). It stores what holds at the moment of the call,
    // because `running` has already changed by the time a test can look for itself.
    SlotPanel::StopCallback recorder() {
        return [this](Node* told) {
            ++stops;
            stopFrame = frameNow();
            runningWhenTold = panel->running;
            landedWhenTold = landingFrames(0).size();
            EXPECT_EQ(told, panel);
        };
    }

    // Frames at which a column settled (its stop sound), counted from `since`.
    std::vector<double> landingFrames(uint64_t since) const {
        // The prefix matches both stop sounds, spin_stop.mp3 and spin_stop_.mp3. Calls before
        // `since` are left out first, since the subtraction is unsigned and would wrap around.
        std::vector<double> out;
        for (const AudioCall& call : Audio::getInstance()->callsOf("playEffect"))
            if (call.file.rfind("sounds/spin_stop", 0) == 0 && call.step >= since)
                out.push_back(static_cast<double>(call.step - since));
        return out;
    }

    double seconds(double frameCount) const { return frameCount * frames.dt(); }

    // Spins, answers after `wait` seconds and runs until the panel told the screen.
    void spinAndLand(const Grid& grid, double wait = 1.0, int gem = 0, int collection = -1) {
        panel->startSpin();
        frames.advance(wait);
        // Taken right before the answer is handed over, so landing times count from the answer and
        // not from the start of the spin.
        answerFrame = frameNow();
        ASSERT_TRUE(panel->stopSpin(grid, recorder(), gem, collection));
        // Comparing with the earlier count lets one test spin several times without resetting
        // `stops`.
        const int before = stops;
        ASSERT_TRUE(frames.stepUntil([&] { return stops > before; }, 600));
    }

    // Height of a column child in panel space.
    float panelY(const Node* child) const {
        // A column is placed by its middle, so its lower edge lies half its height below its
        // position. At rest that is 975 - 1950 / 2 = 0, and a cell's own height is then also its
        // panel height.
        const Node* column = child->getParent();
        return column->getPositionY() - column->getContentSize().height / 2 + child->getPositionY();
    }
    float panelX(const Node* child) const {
        const Node* column = child->getParent();
        return column->getPositionX() - column->getContentSize().width / 2 + child->getPositionX();
    }

    // The panel made last; it belongs to the running scene, not to the fixture.
    SlotPanel* panel = nullptr;
    int stops = 0;
    uint64_t stopFrame = 0;
    uint64_t answerFrame = 0;
    // This and the next field are written inside the callback and are only meaningful once `stops`
    // has risen.
    bool runningWhenTold = false;
    std::size_t landedWhenTold = 0;
};

// ---- Building

TEST_F(ReelsTest, GeometryFollowsTheColumnCountAndTheWindow) {
    struct Case {
        int columns;
        float windowW, windowH;
        float width;
    };
    // The width stays at 835 for three, four and five columns, so fewer columns are wider ones.
    // Only the 2048 by 1536 window narrows the panel.
    const Case cases[] = {{5, 960, 640, 835}, {5, 1136, 640, 835}, {3, 960, 640, 835}, {4, 960, 640, 835},
                          {5, 2048, 1536, 782.8125f}};
    for (const Case& c : cases) {
        setWindowSize(c.windowW, c.windowH);
        SlotPanel* p = makePanel(1, c.columns);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(p->getContentSize().height, 1950);
        for (int j = 0; j < c.columns; ++j) {
            Node* column = p->getChildByTag(SlotPanel::TAG_COLUMN + j);
            ASSERT_NE(column, nullptr);
            EXPECT_FLOAT_EQ(column->getPositionY(), 975);
            for (SlotSprite* cell : p->getColumnCells(j))
                EXPECT_NEAR(panelX(cell), (j + 0.5f) * c.width / c.columns, 1e-3) << c.columns << " col " << j;
        }
    }
    // The last case left the large window set, so the size is put back before the fixed centres
    // are checked.
    setWindowSize(960, 640);
    makePanel(1, 5);
    // Five columns in 835 are 167 wide each, so the first centre is at 83.5 and the others follow
    // 167 apart.
    const float centres[] = {83.5f, 250.5f, 417.5f, 584.5f, 751.5f};
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(panelX(panel->getColumnCells(j)[0]), centres[j], 1e-3);
}

TEST_F(ReelsTest, NewStripsHoldEverySymbolOnceInTheirDrawnOrder) {
    // Repeated draws are skipped: the first strip's order starts 5, 3, 0, ...
    Random::script({5, 5, 3, 5, 13, 3});
    makePanel(2, 5);
    const std::vector<SlotSprite*>& first = panel->getColumnCells(0);
    EXPECT_EQ(first[0]->getType(), 6);
    EXPECT_EQ(first[1]->getType(), 4);
    EXPECT_EQ(first[2]->getType(), 1);
    for (int j = 0; j < 5; ++j) {
        std::set<int> images;
        const std::vector<SlotSprite*>& strip = panel->getColumnCells(j);
        ASSERT_EQ(strip.size(), 13u);
        for (int k = 0; k < 13; ++k) {
            images.insert(strip[k]->getType());
            // Thirteen cells of 150 fill the column's 1950 exactly: the first is centred at 75 and
            // the last at 1875.
            EXPECT_FLOAT_EQ(strip[k]->getPositionY(), 75 + 150 * k);
            EXPECT_EQ(strip[k]->getThemeId(), 2);
        }
        // Thirteen different types with 1 as the smallest and 13 as the largest leave no gap, so
        // each symbol occurs exactly once.
        EXPECT_EQ(images.size(), 13u);
        EXPECT_EQ(*images.begin(), 1);
        EXPECT_EQ(*images.rbegin(), 13);
    }
}

TEST_F(ReelsTest, PanelsThatCannotBeBuiltAreNull) {
    allowEngineErrors();
    // Three to five columns can be built; 2 and 6 lie just outside.
    EXPECT_EQ(SlotPanel::create(1, 2), nullptr);
    EXPECT_EQ(SlotPanel::create(1, 6), nullptr);
    EXPECT_EQ(SlotPanel::create(42, 5), nullptr); // no symbol atlas for that theme
    EXPECT_NE(SlotPanel::create(1, 3), nullptr);
}

// ---- Stop timing

TEST_F(ReelsTest, ColumnsStopLeftToRightAtTheDrawnTimes) {
    struct Case {
        int columns;
        uint32_t draw;
        std::vector<double> stopTimes;
    };
    // Column j stops at 1.5 + j * (0.2 + 0.01 * d) seconds after the answer, where d is the draw
    // modulo 30. A draw of 29 gives gaps of 0.49, so column 2 stops at 2.48; 35 counts as 5 and
    // gives gaps of 0.25.
    const Case cases[] = {{5, 0, {1.5, 1.7, 1.9, 2.1, 2.3}},
                          {5, 29, {1.5, 1.99, 2.48, 2.97, 3.46}},
                          {3, 10, {1.5, 1.8, 2.1}},
                          {4, 30 + 5, {1.5, 1.75, 2.0, 2.25}}}; // draws are taken modulo 30
    for (const Case& c : cases) {
        makePanel(1, c.columns);
        Audio::getInstance()->clearRecord();
        stops = 0;
        // Scripted after makePanel(), which draws random numbers for its strips and would use up
        // the value meant for the stop times.
        Random::script({c.draw});
        spinAndLand(sampleGrid(c.columns, 0));
        std::vector<double> landed = landingFrames(answerFrame);
        ASSERT_EQ(landed.size(), static_cast<std::size_t>(c.columns));
        for (int j = 0; j < c.columns; ++j) {
            // Told at the first 0.1 s tick past its time, landing at the end of the step under
            // way (0.05 s), then 0.8 s of settling.
            const double t = seconds(landed[j]);
            // With a draw of 29, for example, column 1 is due at 1.99 and must settle between 2.79
            // and 2.98 seconds.
            EXPECT_GE(t, c.stopTimes[j] + 0.8 - 1e-6) << c.columns << " reels, column " << j;
            EXPECT_LE(t, c.stopTimes[j] + 0.8 + 0.1 + 0.05 + 0.04) << c.columns << " reels, column " << j;
        }
        // The screen is told once, half a second after the last column settled.
        EXPECT_EQ(stops, 1);
        EXPECT_NEAR(seconds(static_cast<double>(stopFrame - answerFrame)), seconds(landed.back()) + 0.5, 0.04);
        // The panel still counts as running while the callback is called and stops counting as
        // such only afterwards.
        EXPECT_TRUE(runningWhenTold);
        EXPECT_EQ(landedWhenTold, static_cast<std::size_t>(c.columns));
        EXPECT_FALSE(panel->running);
        // Running on shows that the callback is not called a second time.
        frames.advance(3.0);
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(ReelsTest, StopSoundDependsOnTheThemeAndTheSoundSwitch) {
    for (int theme : {2, 3}) {
        makePanel(theme, 3);
        Audio::getInstance()->clearRecord();
        spinAndLand(sampleGrid(3, 0));
        // Theme 3 has a stop sound of its own, with an underscore before the extension.
        const std::string expected = theme == 2 ? "sounds/spin_stop.mp3" : "sounds/spin_stop_.mp3";
        int count = 0;
        for (const AudioCall& call : Audio::getInstance()->callsOf("playEffect")) {
            EXPECT_EQ(call.file, expected);
            EXPECT_FALSE(call.missing);
            ++count;
        }
        // One sound for each of the three columns.
        EXPECT_EQ(count, 3);
    }
    StaticVars::s_isSoundOn = false;
    Audio::getInstance()->clearRecord();
    // The spin can still be awaited without sound, because spinAndLand() waits for the callback
    // and not for the landings.
    spinAndLand(sampleGrid(3, 1));
    EXPECT_TRUE(Audio::getInstance()->callsOf("playEffect").empty());
}

TEST_F(ReelsTest, ManualStopTellsTheColumnsOnePerTick) {
    makePanel(1, 5);
    // Left to itself, this draw would put the columns 0.49 s apart, so the short gaps below can
    // only come from the manual stop.
    Random::script({29});
    panel->startSpin();
    // The request is remembered: there is no grid to land on yet, so the reels turn on for the
    // three seconds below and the stop takes effect with the answer.
    panel->forceStop(); // before the answer: nothing happens until the answer comes
    frames.advance(3.0);
    EXPECT_TRUE(landingFrames(0).empty());
    answerFrame = frameNow();
    ASSERT_TRUE(panel->stopSpin(sampleGrid(5, 0), recorder(), 0, -1));
    ASSERT_TRUE(frames.stepUntil([&] { return stops > 0; }, 300));
    std::vector<double> landed = landingFrames(answerFrame);
    ASSERT_EQ(landed.size(), 5u);
    for (int j = 0; j < 5; ++j) {
        const double t = seconds(landed[j]);
        // Column j is told at tick j + 1. Column 4 is therefore told at 0.5 s and settles between
        // 1.3 and 1.39 s.
        EXPECT_GE(t, 0.1 * (j + 1) + 0.8 - 1e-6) << "column " << j;
        EXPECT_LE(t, 0.1 * (j + 1) + 0.8 + 0.05 + 0.04) << "column " << j;
    }
    EXPECT_EQ(landedWhenTold, 5u);
    EXPECT_EQ(stops, 1);
}

TEST_F(ReelsTest, ManualStopDuringTheLandingStopsTheRestOnePerTick) {
    makePanel(1, 5);
    Random::script({29}); // columns 0.49 s apart
    panel->startSpin();
    frames.advance(1.0);
    answerFrame = frameNow();
    ASSERT_TRUE(panel->stopSpin(sampleGrid(5, 0), recorder(), 0, -1));
    // Column 0 was due at 1.5 s and column 1 is not due before 1.99 s, so exactly one column has
    // been told when the manual stop comes.
    frames.advance(1.6); // column 0 told
    panel->forceStop();
    ASSERT_TRUE(frames.stepUntil([&] { return stops > 0; }, 400));
    std::vector<double> landed = landingFrames(answerFrame);
    ASSERT_EQ(landed.size(), 5u);
    // Starts with the gap between columns 1 and 2: the one before it also depends on when the
    // manual stop was made.
    for (int j = 2; j < 5; ++j) EXPECT_NEAR(seconds(landed[j] - landed[j - 1]), 0.1, 0.04);
    EXPECT_EQ(landedWhenTold, 5u);
    // The grid still lands exactly.
    const Grid grid = sampleGrid(5, 0);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->visibleCells[j * 3 + i]->getType(), grid[j][i] + 1);
}

// ---- Landing

class ReelsLandingTest : public ReelsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReelsLandingTest, EverySpinLandsExactlyOnTheGrid) {
    const int columns = GetParam();
    makePanel(1, columns);
    // Several spins in a row, with early and late answers: each starts from the re-based strips.
    const double waits[] = {1.0, 0.1, 2.5, 0.6};
    for (int spin = 0; spin < 4; ++spin) {
        // The shift moves on by 5 each time, so a strip still showing the previous result would be
        // noticed.
        const Grid grid = sampleGrid(columns, spin * 5);
        spinAndLand(grid, waits[spin]);
        ASSERT_EQ(panel->visibleCells.size(), static_cast<std::size_t>(columns * 3));
        for (int j = 0; j < columns; ++j) {
            Node* column = panel->getChildByTag(SlotPanel::TAG_COLUMN + j);
            EXPECT_FLOAT_EQ(column->getPositionY(), 975) << "spin " << spin;
            for (int i = 0; i < 3; ++i) {
                // visibleCells runs column by column, three rows each: column 2, row 1 is index 7.
                SlotSprite* cell = panel->visibleCells[j * 3 + i];
                EXPECT_EQ(cell->getParent(), column);
                EXPECT_EQ(cell->getType(), grid[j][i] + 1) << "spin " << spin << " column " << j << " row " << i;
                // The rows rest at 1125, 975 and 825 from top to bottom.
                EXPECT_NEAR(panelY(cell), 1125 - 150 * i, 1e-2) << "spin " << spin << " column " << j;
            }
            // The strip is one run of thirteen cells 150 apart, with the result in it.
            std::vector<float> heights;
            for (SlotSprite* cell : panel->getColumnCells(j)) heights.push_back(panelY(cell));
            std::sort(heights.begin(), heights.end());
            for (std::size_t k = 1; k < heights.size(); ++k) EXPECT_NEAR(heights[k] - heights[k - 1], 150, 1e-2);
            // The top cell's place depends on the column count: 1875 with five columns, which is
            // where a new strip ends too, but 1575 with three. There the lowest cell lies 1800
            // further down, at -225.
            EXPECT_NEAR(heights.back(), 1125 + 150 * columns, 1e-2);
        }
        // In the recorded frame, row 0 of each column is centred at world y 225 - 975 + 1125.
        frames.step();
        // 62.5 for the width of 835.
        const float left = 480 - panel->getContentSize().width / 2;
        for (int j = 0; j < columns; ++j) {
            auto drawn = lastFrame().entriesOf(panel->visibleCells[j * 3]);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_NEAR(drawn[0]->worldRect.getMidY(), 375, 1e-2);
            EXPECT_NEAR(drawn[0]->worldRect.getMidX(), left + (j + 0.5f) * 835 / columns, 1e-2);
        }
    }
}

TEST_P(ReelsLandingTest, OnlyCellsNearTheWindowAreDrawn) {
    const int columns = GetParam();
    makePanel(3, columns);
    // Compares each cell with what the last frame really drew, so a frame must be stepped before
    // each call.
    auto checkBand = [&](bool resting) {
        for (int j = 0; j < columns; ++j) {
            int drawn = 0;
            for (SlotSprite* cell : panel->getColumnCells(j)) {
                // Column height 1950: the band 675 to 1275 in panel heights.
                const float y = cell->getPositionY() + cell->getParent()->getPositionY();
                // The sum of the two positions is 975 more than the height in the panel. The upper
                // limit counts and the lower does not: at rest 1275, 1125, 975 and 825 are drawn
                // and 675 is not, which makes the four cells expected below, one of them above the
                // three rows.
                const bool inBand = y > 1650 && y <= 2250;
                EXPECT_EQ(lastFrame().wasDrawn(cell), inBand) << "column " << j << " at " << y;
                drawn += lastFrame().wasDrawn(cell) ? 1 : 0;
            }
            if (resting) {
                EXPECT_EQ(drawn, 4) << "column " << j;
            }
        }
    };
    frames.step();
    checkBand(true);
    panel->startSpin();
    // Checked after every single frame, since cells enter and leave the band as the strip turns.
    for (int k = 0; k < 40; ++k) {
        frames.step();
        checkBand(false);
    }
    ASSERT_TRUE(panel->stopSpin(sampleGrid(columns, 2), recorder(), 0, -1));
    ASSERT_TRUE(frames.stepUntil([&] { return stops > 0; }, 600));
    frames.step();
    checkBand(true);
}

INSTANTIATE_TEST_SUITE_P(Reels, ReelsLandingTest, ::testing::Values(3, 4, 5),
                         [](const auto& info) { return testsupport::caseName(info.param, "reels"); });

TEST_F(ReelsTest, GemsAndTheCollectionMarkerLandOnTheirCells) {
    makePanel(4, 5);
    Grid grid = sampleGrid(5, 0);
    // Indices 6 and 14 of visibleCells: column 2 in the top row and column 4 in the bottom row.
    grid[2][0] = SlotPanel::SYMBOL_GEM;
    grid[4][2] = SlotPanel::SYMBOL_GEM;
    spinAndLand(grid, 1.0, 2500, 4);
    for (int cell = 0; cell < 15; ++cell) {
        SlotSprite* sprite = panel->visibleCells[cell];
        // The collection position uses the same column-wise count as visibleCells: 4 is column 1,
        // row 1.
        const bool gem = cell == 2 * 3 + 0 || cell == 4 * 3 + 2;
        auto* number = dynamic_cast<Number*>(sprite->getChildByTag(SlotSprite::TAG_EXP));
        EXPECT_EQ(number != nullptr, gem) << "cell " << cell;
        if (gem) {
            // One above the thirteen ordinary symbols. A gem takes its picture from a file of its
            // own, not from the theme's atlas.
            EXPECT_EQ(sprite->getType(), 14);
            ASSERT_NE(sprite->getTexture(), nullptr);
            const std::string path = sprite->getTexture()->getPath();
            EXPECT_NE(path.find("ui/gem_150.png"), std::string::npos);
            // Each gem shows the amount passed to stopSpin().
            EXPECT_EQ(number->getString(), "2500");
        }
        EXPECT_EQ(sprite->getChildByTag(SlotSprite::TAG_COLLECTION) != nullptr, cell == 4) << "cell " << cell;
    }
    // No gem and no marker next time: none of the new visible cells carries them.
    spinAndLand(sampleGrid(5, 3), 1.0, 2500, -1);
    // The amount was passed again, but without a gem in the grid no cell may show it.
    for (SlotSprite* sprite : panel->visibleCells) {
        EXPECT_EQ(sprite->getChildByTag(SlotSprite::TAG_EXP), nullptr);
        EXPECT_EQ(sprite->getChildByTag(SlotSprite::TAG_COLLECTION), nullptr);
        EXPECT_LT(sprite->getType(), 14);
    }
}

TEST_F(ReelsTest, ALaterAnswerDuringTheLandingKeepsTheFirstGrid) {
    makePanel(1, 3);
    panel->startSpin();
    frames.advance(1.0);
    const Grid first = sampleGrid(3, 0);
    ASSERT_TRUE(panel->stopSpin(first, recorder(), 0, -1));
    // Columns stop 1.5 s after the answer at the earliest, so none has landed yet when the second
    // answer comes.
    frames.advance(0.5);
    Grid second = sampleGrid(3, 7);
    // A gem makes the second grid unmistakable if any of it got through.
    second[0][1] = SlotPanel::SYMBOL_GEM;
    // The call reports success although its grid is not used.
    EXPECT_TRUE(panel->stopSpin(second, recorder(), 0, 8));
    ASSERT_TRUE(frames.stepUntil([&] { return stops > 0; }, 600));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->visibleCells[j * 3 + i]->getType(), first[j][i] + 1);
    // The collection position of the later call reaches the columns that had not landed yet.
    EXPECT_NE(panel->visibleCells[8]->getChildByTag(SlotSprite::TAG_COLLECTION), nullptr);
    // Both answers brought a callback, yet the end of the spin is told only once.
    EXPECT_EQ(stops, 1);
}

// ---- Refused grids

TEST_F(ReelsTest, GridsThatDoNotFitTheReelsAreRefused) {
    makePanel(1, 4);
    Grid shortColumn = sampleGrid(4, 0);
    // One column with two rows is enough to refuse the whole grid.
    shortColumn[3].pop_back();
    Grid badId = sampleGrid(4, 0);
    badId[1][2] = 14;
    Grid negativeId = sampleGrid(4, 0);
    negativeId[0][0] = -1;
    // Too few and too many columns, a short column, an id above and one below the accepted range,
    // and no columns at all.
    const Grid refused[] = {sampleGrid(3, 0), sampleGrid(5, 0), shortColumn, badId, negativeId, Grid()};

    // This grid would fit; it is refused because no spin is under way.
    EXPECT_FALSE(panel->stopSpin(sampleGrid(4, 0), recorder(), 0, -1)); // the reels stand still
    panel->startSpin();
    frames.advance(1.0);
    for (const Grid& grid : refused) {
        EXPECT_FALSE(panel->acceptsResult(grid));
        EXPECT_FALSE(panel->stopSpin(grid, recorder(), 0, -1));
    }
    // Nothing changed: the reels keep turning and nothing lands.
    frames.advance(5.0);
    EXPECT_TRUE(panel->running);
    EXPECT_TRUE(landingFrames(0).empty());
    EXPECT_EQ(stops, 0);

    // A fitting grid (extra rows are not shown) is taken afterwards.
    Grid longer = sampleGrid(4, 1);
    // The fourth row is ignored; the three rows above it land as usual.
    for (auto& ids : longer) ids.push_back(12);
    EXPECT_TRUE(panel->acceptsResult(longer));
    ASSERT_TRUE(panel->stopSpin(longer, recorder(), 0, -1));
    ASSERT_TRUE(frames.stepUntil([&] { return stops > 0; }, 600));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(panel->visibleCells[j * 3 + 2]->getType(), longer[j][2] + 1);
}

// ---- Win lines

class ReelsLineTest : public ReelsTest {
protected:
    // Picks the segments of one line out of the last frame by the tag of the node that drew them.
    // The pointers lead into that frame's record, so the tests read them before stepping on.
    std::vector<const FrameEntry*> segmentsOf(int tag) const {
        std::vector<const FrameEntry*> out;
        for (const FrameEntry* e : lastFrame().byKind(DrawKind::DrawSegment))
            if (e->tag == tag) out.push_back(e);
        return out;
    }
    // Columns lifted for a win line have a higher order than the line, the others a lower one.
    int columnZ(int j) const { return panel->getChildByTag(SlotPanel::TAG_COLUMN + j)->getLocalZOrder(); }
};

TEST_F(ReelsLineTest, AWinLineRunsThroughItsCellsAndBlinksOnce) {
    makePanel(1, 5);
    spinAndLand(sampleGrid(5, 0));
    WinData data;
    data.line = 1;
    // A line's cells are counted row by row, unlike visibleCells: with five columns, cell 7 is row
    // 1, column 2. These five are the whole middle row.
    data.cells = {5, 6, 7, 8, 9};
    // The first three cells win, so only columns 0 to 2 are lifted to order 10; the line itself
    // still crosses all five.
    data.count = 3;
    panel->drawLine(data, true);

    // A line's node carries the tag 1000 plus the line's number.
    auto* node = dynamic_cast<DrawNode*>(panel->getChildByTag(1001));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getLocalZOrder(), SlotPanel::Z_LINE);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(columnZ(j), j < 3 ? 10 : 1);

    frames.step();
    auto segments = segmentsOf(1001);
    // The points are the left edge, five column centres and the right edge: seven points, six
    // segments.
    ASSERT_EQ(segments.size(), 6u);
    // Line 1 passes 3 below the middle row's centres: world y 225 - 975 + 972.
    const float left = 480 - 835.0f / 2;
    EXPECT_NEAR(segments.front()->from.x, left, 1e-3);
    EXPECT_NEAR(segments.back()->to.x, left + 835, 1e-3);
    for (const FrameEntry* s : segments) {
        EXPECT_NEAR(s->from.y, 222, 1e-3);
        EXPECT_NEAR(s->to.y, 222, 1e-3);
        EXPECT_FLOAT_EQ(s->radius, 2.5f);
        EXPECT_EQ(s->segmentColor, Color4F(1, 0, 0, 1));
    }
    // The second segment starts at the first column's centre, half a column of 167 from the edge.
    EXPECT_NEAR(segments[1]->from.x, left + 83.5f, 1e-3);
    // Lifted columns draw over the line, the others under it.
    const int lineOrder = segments.front()->order;
    auto orderOf = [&](SlotSprite* cell) { return lastFrame().entriesOf(cell).at(0)->order; };
    // Index 0 lies in column 0, which is lifted; index 12 is the top cell of column 4, which is
    // not.
    EXPECT_GT(orderOf(panel->visibleCells[0]), lineOrder);
    EXPECT_LT(orderOf(panel->visibleCells[12]), lineOrder);

    // The line is gone from the frame at 0.6 s, back at 1.1 s and removed at about 1.55 s; with
    // its removal the columns return to order 1.
    frames.advance(0.6);
    EXPECT_TRUE(segmentsOf(1001).empty());
    frames.advance(0.5);
    EXPECT_EQ(segmentsOf(1001).size(), 6u);
    frames.advance(0.45);
    EXPECT_EQ(panel->getChildByTag(1001), nullptr);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(columnZ(j), 1);
}

TEST_F(ReelsLineTest, LineOffsetsKeepSharedCellsApart) {
    makePanel(1, 3);
    struct Case {
        int line;
        std::vector<int> cells;
        std::vector<float> heights; // panel heights of the points
    };
    // Rows 0, 1, 2 are centred at 1125, 975 and 825; line 2 is 6 above, line 4 12 below.
    const Case cases[] = {{2, {0, 1, 2}, {1131, 1131, 1131, 1131, 1131}},
                          {4, {0, 4, 8}, {1113, 1113, 963, 813, 813}},
                          {3, {6, 7, 5}, {834, 834, 834, 984, 984}}};
    for (const Case& c : cases) {
        WinData data;
        data.line = c.line;
        data.cells = c.cells;
        data.count = 3;
        // Without the flag no column is lifted, even though all three cells count.
        panel->drawLine(data, false);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(columnZ(j), 1);
        frames.step();
        auto segments = segmentsOf(1000 + c.line);
        ASSERT_EQ(segments.size(), c.heights.size() - 1);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            // Adding 750 turns the world y back into a height in the panel.
            EXPECT_NEAR(segments[k]->from.y + 750, c.heights[k], 1e-3) << "line " << c.line;
            EXPECT_NEAR(segments[k]->to.y + 750, c.heights[k + 1], 1e-3) << "line " << c.line;
        }
    }
}

TEST_F(ReelsLineTest, ThePanelClearsALineEarlyOrReplacesIt) {
    makePanel(1, 5);
    WinData data;
    data.line = 7;
    // Rows 1, 2, 2, 2 and 1.
    data.cells = {5, 11, 12, 13, 9};
    data.count = 5;
    panel->drawLine(data, true);
    frames.advance(0.2);
    panel->drawLine(data, true); // drawn again: one node for the tag
    int lines = 0;
    for (Node* child : panel->getChildren()) lines += child->getTag() == 1007 ? 1 : 0;
    EXPECT_EQ(lines, 1);

    // Clearing early must also put the lifted columns back to order 1.
    panel->clearLine(panel->getChildByTag(1007));
    EXPECT_EQ(panel->getChildByTag(1007), nullptr);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(columnZ(j), 1);
    panel->clearLine(nullptr); // nothing to clear
    // Runs past the moment when the line would have ended by itself, to show that nothing is left
    // to act on the removed node.
    frames.advance(2.0);
}

TEST_F(ReelsLineTest, LinesWithoutUsableCellsDrawNothing) {
    makePanel(1, 3);
    const std::size_t children = panel->getChildrenCount();
    WinData empty;
    empty.line = 3;
    panel->drawLine(empty, true);
    WinData outside;
    outside.line = 4;
    // Three columns have cells 0 to 8, so a single 9 rules out the whole line.
    outside.cells = {0, 4, 9};
    outside.count = 3;
    panel->drawLine(outside, true);
    panel->drawLine(28); // 3 reels have 27 pay lines
    panel->drawLine(0);
    EXPECT_EQ(panel->getChildrenCount(), children);
    // Drawing a line leaves the columns at order 1 or 10, so 0 shows that they were not touched at
    // all.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(columnZ(j), 0);
}

TEST_F(ReelsLineTest, NumberedPayLinesShowForThreeAndAHalfSeconds) {
    makePanel(1, 4);
    // Only the number is given; the cells come from the pay line table.
    panel->drawLine(29);
    frames.step();
    auto segments = segmentsOf(1029);
    ASSERT_EQ(segments.size(), 5u); // cells 8, 1, 6, 3
    // Line 29 (29 % 4 is 1) passes 87 below the centres: row 2, then row 0.
    EXPECT_NEAR(segments[0]->to.y + 750, 825 - 87, 1e-3);
    EXPECT_NEAR(segments[1]->to.y + 750, 1125 - 87, 1e-3);
    // Still there at 3.4 s and gone at 3.55 s, which brackets the three and a half seconds.
    frames.advance(3.4);
    EXPECT_NE(panel->getChildByTag(1029), nullptr);
    frames.advance(0.15);
    EXPECT_EQ(panel->getChildByTag(1029), nullptr);
}

TEST(SlotPanelPayLines, EveryLineVisitsOneCellPerColumnAndNoTwoAreAlike) {
    struct Case {
        int columns, lines;
    };
    // Three columns of three rows allow 3 * 3 * 3 = 27 different lines, so all of them are used;
    // for four and five columns the 30 lines are a selection.
    for (const Case& c : {Case{3, 27}, Case{4, 30}, Case{5, 30}}) {
        std::set<std::vector<int>> seen;
        for (int line = 1; line <= c.lines; ++line) {
            std::vector<int> cells = SlotPanel::payLineCells(c.columns, line);
            ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.columns));
            for (int j = 0; j < c.columns; ++j) {
                // Counted row by row, a cell's remainder is its column, so this demands one cell
                // per column from left to right.
                EXPECT_EQ(cells[j] % c.columns, j) << c.columns << " reels, line " << line;
                EXPECT_LT(cells[j], c.columns * 3);
            }
            seen.insert(cells);
        }
        // A repeated line would leave the set smaller than the number of lines.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.lines));
        EXPECT_TRUE(SlotPanel::payLineCells(c.columns, c.lines + 1).empty());
        EXPECT_TRUE(SlotPanel::payLineCells(c.columns, 0).empty());
    }
    // Rows 0, 1, 2, 1, 0: a V across the five columns. The last line of three columns below visits
    // rows 0, 2 and 1.
    EXPECT_EQ(SlotPanel::payLineCells(5, 4), (std::vector<int>{0, 6, 12, 8, 4}));
    EXPECT_EQ(SlotPanel::payLineCells(3, 27), (std::vector<int>{0, 7, 5}));
}

} // namespace
