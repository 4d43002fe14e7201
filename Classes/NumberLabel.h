#pragma once
// A TTF label showing a 64-bit amount with "," between groups of three digits. Given a larger
// amount it counts up to it, one step a frame, in steps that shrink as it nears the target; a
// smaller amount is shown at once. The shown value is always read back from the label's text, so a
// screen that writes the text directly sets the start of the next count.
#include "2d/Label.h"

#include <cstdint>
#include <string>

class NumberLabel : public engine::Label {
public:
    static NumberLabel* create(long long amount, const std::string& fontFile, float fontSize);
    ~NumberLabel() override;

    void setNumberWithAnimate(long long number);
    // One counting step; schedules the next while the target is not reached.
    void numberChange();

    // The value of a shown text: "," removed, then an optional sign and the leading digits
    // (saturating); 0 when it does not begin with a number.
    static long long parseShown(const std::string& text);
    // The step a count adds for a remaining difference (0 when the difference is not positive).
    static long long stepFor(long long difference);

    long long targetNumber = 0;

protected:
    NumberLabel() = default;

private:
    long long shownNumber() const { return parseShown(getString()); }
};
