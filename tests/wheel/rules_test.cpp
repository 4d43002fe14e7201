// The wheel's rules: the day's bonus in 64 bits, the draw's odds, and the one segment table that
// the draw, the stop angles and the disc's labels share.
#include "WheelRules.h"

#include "StreetPopupRules.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

namespace {

// One row of the day's bonus table: base is the figure before collections count, bonus the figure
// after them, and text the line shown for that number of completed collections.
struct BonusCase {
    int level;
    int completed;
    long long base;
    long long bonus;
    const char* text;
};

class DailyBonus : public ::testing::TestWithParam<BonusCase> {};

// The base is 500 plus 100 for each full ten levels, so level 9 still gives 500, level 10 gives
// 600 and level 25 gives 700. Each completed collection then multiplies by 1.5, and the fraction
// is cut off, not rounded: 700 x 3.375 = 2362.5 pays 2362.
TEST_P(DailyBonus, BaseGrowsByLevelTensAndHalfPerCollection) {
    const BonusCase& c = GetParam();
    const long long base = WheelRules::baseBonus(c.level, 500, 100);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(WheelRules::dailyBonus(base, c.completed), c.bonus);
    // The percentage is cut the same way: 1.5^3 = 3.375 is a gain of 237.5%, shown as +237%.
    EXPECT_EQ(WheelRules::collectionText(c.completed), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, DailyBonus,
                         ::testing::Values(BonusCase{1, 0, 500, 500, "No Collection Bonus"},
                                           BonusCase{9, 0, 500, 500, "No Collection Bonus"},
                                           BonusCase{10, 1, 600, 900, "+50%"},
                                           BonusCase{25, 2, 700, 1575, "+125%"},
                                           BonusCase{25, 3, 700, 2362, "+237%"},
                                           BonusCase{99, 4, 1400, 7087, "+406%"}),
                         [](const auto& info) {
                             // Two rows share level 25, so the completed count has to be part of
                             // the name; gtest refuses duplicate names within a suite.
                             return "level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(info.param.completed);
                         });

TEST(DailyBonus, StaysInSixtyFourBitsWhereAnIntWouldWrap) {
    // A large server tuning value: base x 1.5^4 x 100 is far above INT_MAX.
    const long long base = WheelRules::baseBonus(5000, 2000000000, 2000000);
    // Level 5000 holds 500 tens, so the base is 1,000,000,000 + 2,000,000,000 = 3,000,000,000. The
    // sum alone passes INT_MAX, hence the LL suffixes on the expected value.
    EXPECT_EQ(base, 2000000LL * 500 + 2000000000LL);
    const long long bonus = WheelRules::dailyBonus(base, 4);
    EXPECT_GT(bonus, static_cast<long long>(INT_MAX));
    // 3,000,000,000 x 5.0625 is 15,187,500,000, a whole number that a double holds exactly, so the
    // comparison needs no tolerance.
    EXPECT_EQ(bonus, static_cast<long long>(std::trunc(3000000000.0 * 5.0625)));
    EXPECT_EQ(bonus * 100 / 100, bonus);
}

TEST(WheelDraw, ThresholdsGiveTheStatedOdds) {
    std::map<int, int> counts;
    for (uint32_t r = 0; r < 100; ++r) ++counts[WheelRules::drawMultiplier(r)];
    // All hundred residues are drawn once, so the counts are the odds in percent and add up to
    // 100. They don't say which r gives which multiplier; the single calls below pin the edges,
    // such as 49 for x2 and 50 for x1.
    EXPECT_EQ(counts, (std::map<int, int>{{100, 1}, {10, 2}, {7, 3}, {5, 5}, {3, 10}, {2, 29}, {1, 50}}));
    EXPECT_EQ(WheelRules::drawMultiplier(0), 100);
    EXPECT_EQ(WheelRules::drawMultiplier(2), 10);
    EXPECT_EQ(WheelRules::drawMultiplier(49), 2);
    EXPECT_EQ(WheelRules::drawMultiplier(50), 1);
    EXPECT_EQ(WheelRules::drawMultiplier(100), 100) << "taken mod 100";
}

TEST(WheelDraw, SeededDrawsFollowTheOdds) {
    // A fixed seed makes the sequence repeatable, so a statistical check like this one gives the
    // same verdict on each run.
    engine::Random::seed(20261227);
    const int draws = 200000;
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[WheelRules::drawMultiplier(engine::Random::arc4random() % 100)];
    const std::map<int, double> expected{{100, 0.01}, {10, 0.02}, {7, 0.03}, {5, 0.05},
                                         {3, 0.10},   {2, 0.29},  {1, 0.50}};
    for (const auto& [multiplier, share] : expected) {
        // A multiplier that was never drawn is inserted here with count 0, so it fails as a share
        // of 0 instead of being passed over. For x100 the tolerance is about 0.0011 around 0.01,
        // for x1 about 0.0056 around 0.50.
        const double seen = static_cast<double>(counts[multiplier]) / draws;
        // Five standard deviations of a binomial share.
        EXPECT_NEAR(seen, share, 5 * std::sqrt(share * (1 - share) / draws)) << "x" << multiplier;
    }
}

TEST(WheelTable, EveryMultiplierStopsInsideASegmentThatShowsAndPaysIt) {
    for (int multiplier : WheelRules::kMultipliers) {
        // The coin chooses between segments of equal multiplier, as with x2 on segments 1 and 7,
        // so both values are tried for each multiplier.
        for (uint32_t coin : {0u, 1u}) {
            const int segment = WheelRules::segmentFor(multiplier, coin);
            // An unknown multiplier gives -1, which must not be passed on as a segment index, so
            // the test ends here in that case.
            ASSERT_GE(segment, 0) << multiplier;
            EXPECT_EQ(WheelRules::multiplierOfSegment(segment), multiplier);
            const WheelRules::Range range = WheelRules::segmentRange(segment);
            // The raw draws run from 0 to the largest 32-bit value, to show that the stop stays
            // inside the segment whatever the generator returns.
            for (uint32_t r : {0u, 1u, 12345u, 999999u, 0xFFFFFFFFu}) {
                const float angle = WheelRules::stopAngle(segment, r);
                EXPECT_GE(angle, range.a);
                EXPECT_LT(angle, range.b + 1);
                // Reading the angle back must find the same segment, which ties the stop angles to
                // the table that decides the payout.
                EXPECT_EQ(WheelRules::segmentAt(angle), segment) << multiplier << " at " << angle;
            }
            // Segment 0, the x100 one, carries no label. The labels count from 0, so label n
            // belongs to segment n + 1.
            if (segment == 0) continue;
            // The label on the segment reads what it pays.
            const int label = segment - 1;
            EXPECT_EQ(WheelRules::labelText(label), "x" + std::to_string(multiplier));
            // Label angles run anticlockwise from the right, stop angles clockwise from the top.
            // Subtracting from 90 converts one into the other: 60 becomes 30.
            const float clockwise = 90 - WheelRules::labelAngle(label);
            EXPECT_EQ(WheelRules::segmentAt(clockwise), segment) << "label " << label << " lies on its segment";
        }
    }
    EXPECT_EQ(WheelRules::segmentFor(100, 1), 0);
    // x4 is not on the wheel, so there is no segment to return.
    EXPECT_EQ(WheelRules::segmentFor(4, 0), -1);
    EXPECT_EQ(WheelRules::segmentFor(2, 0), 1);
    EXPECT_EQ(WheelRules::segmentFor(2, 1), 7);
    // Any other segment stops in [0, 1).
    EXPECT_FLOAT_EQ(WheelRules::stopAngle(13, 5), 0.005f);
}

TEST(StreetPopups, OpenRatesOfNewsAndEvent) {
    struct Case {
        uint32_t draw;
        int rate;
        bool news;
        bool event;
    };
    // Both rules take the draw mod 100, but news needs it below the rate while the event also
    // accepts it equal to the rate. At rate 30 a draw of 30 opens the event and not the news, and
    // at rate 0 the event still opens on a draw of 0.
    for (const Case& c : {Case{0, 0, false, true}, Case{1, 0, false, false}, Case{99, 100, true, true},
                          Case{0, 100, true, true}, Case{30, 30, false, true}, Case{29, 30, true, true},
                          Case{31, 30, false, false}, Case{130, 30, false, true}}) {
        EXPECT_EQ(StreetPopupRules::newsOpens(c.draw, c.rate), c.news) << c.draw << " vs " << c.rate;
        EXPECT_EQ(StreetPopupRules::eventOpens(c.draw, c.rate), c.event) << c.draw << " vs " << c.rate;
    }
}

TEST(StreetPopups, ReviewConditions) {
    struct Case {
        bool reviewed;
        int playCount;
        int level;
        bool wanted;
    };
    // The prompt needs no earlier review, at least 3 plays and at least level 3. Each row that
    // expects false breaks exactly one of these conditions.
    for (const Case& c : {Case{false, 3, 3, true}, Case{false, 2, 3, false}, Case{false, 3, 2, false},
                          Case{true, 3, 3, false}, Case{false, 40, 50, true}}) {
        EXPECT_EQ(StreetPopupRules::reviewWanted(c.reviewed, c.playCount, c.level), c.wanted)
            << c.reviewed << " " << c.playCount << " " << c.level;
    }
}

// A button needs an entry in each of three lists, so the smallest size is the count. Each argument
// is the shortest in one of the rows, and an empty list means no buttons at all.
TEST(StreetPopups, EventButtonsFollowTheShortestList) {
    EXPECT_EQ(StreetPopupRules::eventButtonCount(3, 3, 3), 3u);
    EXPECT_EQ(StreetPopupRules::eventButtonCount(3, 2, 3), 2u);
    EXPECT_EQ(StreetPopupRules::eventButtonCount(3, 3, 1), 1u);
    EXPECT_EQ(StreetPopupRules::eventButtonCount(0, 3, 3), 0u);
}

} // namespace
