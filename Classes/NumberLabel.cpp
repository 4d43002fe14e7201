/*
 * Counts a shown amount up to a target through a chain of short actions. setNumberWithAnimate
 * schedules numberChange, which adds one step to the value read from the text and calls
 * setNumberWithAnimate again; the chain ends when the text reaches the target. No separate counter
 * is kept, so the text must stay readable by parseShown.
 */
#include "NumberLabel.h"

#include "WqLib.h"

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"

#include <climits>
#include <new>

using namespace engine;

NumberLabel* NumberLabel::create(long long amount, const std::string& fontFile, float fontSize) {
    NumberLabel* label = new (std::nothrow) NumberLabel();
    if (!label || !label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    label->setString(toScoreString(amount));
    // The size is cut to a whole number, so 22.9 gives 22.
    label->setTTFConfig(TTFConfig(fontFile, static_cast<float>(static_cast<int>(fontSize)), GlyphCollection::DYNAMIC,
                                  nullptr, false, 0));
    label->targetNumber = amount;
    return label;
}

NumberLabel::~NumberLabel() = default;

long long NumberLabel::parseShown(const std::string& text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != ',') digits += c;
    std::size_t i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) negative = digits[i++] == '-';
    // Accumulate as a negative number so LLONG_MIN is reachable; saturate on overflow.
    long long value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        int d = digits[i] - '0';
        if (value < (LLONG_MIN + d) / 10) {
            value = LLONG_MIN;
            // The remaining digits are skipped, as the value is already at its limit.
            for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
            }
            break;
        }
        value = value * 10 - d;
    }
    if (negative) return value;
    return value == LLONG_MIN ? LLONG_MAX : -value;
}

// Each step is at most the lower bound of its band, so it cannot overshoot: from 0 to 25 the count
// adds 3 six times, reaching 18, then 1 seven times.
long long NumberLabel::stepFor(long long difference) {
    if (difference >= 10000000) return 3000000;
    if (difference >= 1000000) return 300000;
    if (difference >= 100000) return 30000;
    if (difference >= 10000) return 3000;
    if (difference >= 1000) return 300;
    if (difference >= 100) return 30;
    if (difference >= 10) return 3;
    if (difference >= 1) return 1;
    return 0;
}

void NumberLabel::setNumberWithAnimate(long long number) {
    long long shown = shownNumber();
    if (shown < number) {
        targetNumber = number;
        runAction(Sequence::create(DelayTime::create(0.005f), CallFunc::create([this] { numberChange(); })));
    } else if (number < shown) {
        setString(toScoreString(number));
    }
}

void NumberLabel::numberChange() {
    long long shown = shownNumber();
    long long difference = 0;
    // A difference too large for 64 bits keeps its sign, which is what picks the step and the
    // branch below.
    if (__builtin_sub_overflow(targetNumber, shown, &difference))
        difference = targetNumber > shown ? LLONG_MAX : LLONG_MIN;
    if (long long step = stepFor(difference)) {
        setString(toScoreString(shown + step)); // a step never passes the target
    } else if (difference < 0) {
        setString(toScoreString(targetNumber));
    }
    // Schedules the next step while the text is below the target; once they are equal it does
    // nothing.
    setNumberWithAnimate(targetNumber);
}
