#pragma once
// The daily bonus wheel's rules over plain values: the day's bonus, the multiplier draw, the one
// table of segments that the draw, the disc's labels and the disc's art all follow, and the stop
// angles. RouletteLayer builds and turns the wheel from these.
#include <cstdint>
#include <string>

namespace WheelRules {

// Segment 0 (x100) at the top and twelve more, clockwise: segment k and k + 6 pay the same.
constexpr int kSegmentCount = 13;
// The seven multipliers the wheel can pay, as the server accepts them.
constexpr int kMultipliers[] = {1, 2, 3, 5, 7, 10, 100};

// base = levelBase x (level / 10) + dailyBase, in 64 bits.
long long baseBonus(int level, int dailyBase, int levelBase);
// base x 1.5^completed, truncated; 64 bits all the way (the server checks the same figure).
long long dailyBonus(long long base, int completed);
// The panel's collection line: "No Collection Bonus" below one collection, else "+N%" with
// N = 1.5^completed x 100 - 100, truncated.
std::string collectionText(int completed);

// The multiplier of a draw r (taken mod 100): 1 %, 2 %, 3 %, 5 %, 10 %, 29 % and 50 % for
// x100, x10, x7, x5, x3, x2 and x1.
int drawMultiplier(uint32_t r);
// What segment k pays and shows; 0 outside 0 .. 12.
int multiplierOfSegment(int segment);
// The segment a multiplier stops on: 0 for x100, else its pair k (coin even) or k + 6 (odd);
// -1 for a multiplier the wheel does not have.
int segmentFor(int multiplier, uint32_t coin);

// Segment k's stop range [a, b] in degrees clockwise from the pointer on the unturned disc;
// a = b = 0 outside 0 .. 12.
struct Range {
    float a;
    float b;
};
Range segmentRange(int segment);
// a + (r mod ((b - a + 1) x 1000)) x 0.001: a float in [a, b + 1).
float stopAngle(int segment, uint32_t r);
// The segment that covers an angle clockwise from the pointer (any turn count); -1 in a gap.
int segmentAt(float angle);

// Label i (0 .. 11, on segment i + 1): its angle counterclockwise from the positive x axis and
// its text "x%d".
float labelAngle(int index);
std::string labelText(int index);

} // namespace WheelRules
