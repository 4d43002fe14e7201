/*
 * Computes the daily bonus and maps between multipliers, segments and angles without keeping any
 * state. A spin goes from drawMultiplier through segmentFor to stopAngle, and segmentAt leads back
 * from an angle to its segment. Both directions read the same two tables, so payout and stop
 * position agree.
 */
#include "WheelRules.h"

#include <cmath>

namespace WheelRules {

namespace {

// What pair k (segments k and k + 6) pays and shows, k = 1 .. 6.
const int kPairMultiplier[7] = {100, 2, 7, 5, 3, 10, 1};

const Range kRanges[kSegmentCount] = {{-10, 10},  {321, 346}, {292, 318}, {265, 290}, {237, 263},
                                      {209, 235}, {182, 207}, {154, 179}, {126, 151}, {98, 123},
                                      {70, 95},   {42, 67},   {14, 39}};

} // namespace

long long baseBonus(int level, int dailyBase, int levelBase) {
    // The integer division steps once per ten levels: level 27 adds levelBase twice.
    return static_cast<long long>(levelBase) * (level / 10) + dailyBase;
}

long long dailyBonus(long long base, int completed) {
    return static_cast<long long>(std::trunc(static_cast<double>(base) * std::pow(1.5, completed)));
}

std::string collectionText(int completed) {
    if (completed < 1) return "No Collection Bonus";
    // Two collections give 225 - 100, shown as "+125%"; three give 237.5, cut to "+237%".
    long long percent = static_cast<long long>(std::trunc(std::pow(1.5, completed) * 100 - 100));
    return "+" + std::to_string(percent) + "%";
}

int drawMultiplier(uint32_t r) {
    // The limits below are running sums of the percentages, so they must stay in ascending order.
    r %= 100;
    if (r < 1) return 100;
    if (r < 3) return 10;
    if (r < 6) return 7;
    if (r < 11) return 5;
    if (r < 21) return 3;
    if (r < 50) return 2;
    return 1;
}

int multiplierOfSegment(int segment) {
    if (segment < 0 || segment >= kSegmentCount) return 0;
    if (segment == 0) return 100;
    return kPairMultiplier[(segment - 1) % 6 + 1];
}

int segmentFor(int multiplier, uint32_t coin) {
    if (multiplier == 100) return 0;
    for (int k = 1; k <= 6; ++k)
        if (kPairMultiplier[k] == multiplier) return (coin & 1) ? k + 6 : k;
    return -1;
}

Range segmentRange(int segment) {
    if (segment < 0 || segment >= kSegmentCount) return {0, 0};
    return kRanges[segment];
}

float stopAngle(int segment, uint32_t r) {
    Range range = segmentRange(segment);
    uint32_t span = static_cast<uint32_t>((range.b - range.a + 1) * 1000);
    // For segment 12, span is 26000; r = 30500 leaves 4500, so the angle is 14 + 4.5 = 18.5.
    return range.a + static_cast<float>(r % span) * 0.001f;
}

int segmentAt(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360;
    // A stop angle lies in [a, b + 1) of its segment.
    for (int k = 0; k < kSegmentCount; ++k) {
        Range range = kRanges[k];
        if (a >= range.a && a < range.b + 1) return k;
        // Segment 0 straddles the zero angle: 355 is tested as -5, which lies within its range
        // from -10.
        if (k == 0 && a - 360 >= range.a) return 0;
    }
    return -1;
}

float labelAngle(int index) { return 118.95832824707031f + 27.91666603088379f * static_cast<float>(index); }

std::string labelText(int index) { return "x" + std::to_string(multiplierOfSegment(index + 1)); }

} // namespace WheelRules
