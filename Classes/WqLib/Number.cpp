/*
 * Shows a text as a row of character sprites and can count it up to a larger number. Counting is a
 * loop through actions: setNumberWithAnimate stores the target and schedules a step, numberChange
 * shows the next value and calls setNumberWithAnimate again, until the shown value equals the
 * target. No numeric counter is kept; each step reads the current value back from shownText, so
 * setString is the one place where the display changes.
 */
#include "Number.h"

#include "WqLib.h"

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "media/SpriteFrameCache.h"

#include <climits>
#include <cstdio>
#include <new>

using namespace engine;

namespace {

const float kStepDelay = 0.005f;

// readValue stops at the first character that is not a digit, so "1,234" would read as 1 with its
// comma left in.
std::string withoutCommas(std::string text) {
    replaceString(text, ",", "");
    return text;
}

// b - a without overflow.
long long saturatedDifference(long long b, long long a) {
    long long d;
    // On overflow the operands have opposite signs, so comparing them tells which end of the range
    // to return.
    if (__builtin_sub_overflow(b, a, &d)) return b > a ? LLONG_MAX : LLONG_MIN;
    return d;
}

// The step never exceeds the distance, so counting lands exactly on the target, and it shrinks on
// the way. A distance of 1234 takes one step of 300, 28 of 30, 29 of 3 and 7 of 1, 65 in all.
long long stepFor(long long d) {
    if (d >= 1000000) return 300000;
    if (d >= 100000) return 30000;
    if (d >= 10000) return 3000;
    if (d >= 1000) return 300;
    if (d >= 100) return 30;
    if (d >= 10) return 3;
    if (d >= 1) return 1;
    return 0;
}

} // namespace

Number* Number::create(const std::string& prefix, const std::string& text, bool withCommas) {
    Number* number = new (std::nothrow) Number();
    if (number && number->init()) {
        // Must come before setString, which builds the frame names and the spacing from the
        // prefix.
        number->prefix = prefix;
        number->setString(text);
        number->withCommas = withCommas;
        number->autorelease();
        return number;
    }
    delete number;
    return nullptr;
}

Number::~Number() = default;

long long Number::readValue(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (!negative) {
            // Tested before multiplying, since signed overflow is undefined; a number beyond the
            // range ends at its limit.
            if (value > (LLONG_MAX - digit) / 10) return LLONG_MAX;
            value = value * 10 + digit;
        } else {
            if (value < (LLONG_MIN + digit) / 10) return LLONG_MIN;
            // Negative numbers are built downwards, because the lowest value has no positive
            // counterpart to negate.
            value = value * 10 - digit;
        }
    }
    return value;
}

// The whole prefix must match, so "bingo_num_" does not catch "bingo_num_Racing_" and the order of
// entries does not matter. Unlisted prefixes get no overlap.
float Number::spacingFor(const std::string& p) {
    struct Entry {
        const char* prefix;
        float spacing;
    };
    static const Entry table[] = {
        {"dauber_price_", 3}, {"bingo_num_", 2},        {"postcard_", 3},      {"select_", 5},
        {"bingo_left_", 5},   {"winner_num_", 5},       {"bonus_time_", 4},    {"bonus_", 4},
        {"reward_chest_", 6}, {"place_", 6},            {"bingo_num_Racing_", 4}, {"stat_bar_", 2},
        {"instant_power_", 4}, {"bonus_yellow_", 4},
    };
    for (const Entry& e : table)
        if (p == e.prefix) return e.spacing;
    return 0;
}

std::string Number::characterName(char c) {
    switch (c) {
    case ':': return "colon";
    case ',': return "comma";
    case '$': return "dollar";
    case '.': return "dot";
    case '/': return "slash";
    case '~': return "tilde";
    case '%': return "percent";
    default: return std::string(1, c);
    }
}

std::string Number::formatted(long long value) const { return withCommas ? toScoreString(value) : lltos(value); }

void Number::setString(const std::string& text) {
    // Keeps the full text even if some characters have no frame, so counting still reads the right
    // value.
    shownText = text;
    removeAllChildrenWithCleanup(true);
    const float spacing = spacingFor(prefix);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    float x = 0;
    float rowHeight = 0;
    for (char c : text) {
        const std::string name = prefix + characterName(c) + ".png";
        SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame) {
            log("Number: no frame %s", name.c_str());
            continue;
        }
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        if (!sprite) continue;
        const Size size = sprite->getContentSize();
        sprite->setPosition(x + size.width / 2, size.height / 2);
        addChild(sprite);
        // The next sprite starts inside the previous one by the spacing: with widths of 20 and a
        // spacing of 3, the centres lie at 10 and 27.
        x += size.width - spacing;
        rowHeight = size.height;
    }
    setContentSize(Size(x, rowHeight));
}

void Number::scheduleStep() {
    // Runs on this node and not on a character sprite, so rebuilding the row in setString does not
    // stop the count.
    runAction(Sequence::create(DelayTime::create(kStepDelay), CallFunc::create([this]() { numberChange(); })));
}

void Number::setNumberWithAnimate(const std::string& text) {
    std::string target = text;
    std::string shown = shownText;
    if (withCommas) {
        target = withoutCommas(target);
        shown = withoutCommas(shown);
    }
    const long long shownValue = readValue(shown);
    const long long targetValue = readValue(target);
    if (shownValue < targetValue) {
        // Stored without commas when commas are in use, so numberChange can read it directly.
        targetText = target;
        scheduleStep();
    } else if (targetValue < shownValue) {
        setString(formatted(targetValue));
    }
}

void Number::numberChange() {
    const long long shown = readValue(withCommas ? withoutCommas(shownText) : shownText);
    const long long target = readValue(targetText);
    const long long d = saturatedDifference(target, shown);
    if (d > 0)
        setString(formatted(shown + stepFor(d)));
    else if (d < 0)
        setString(formatted(target));
    // Schedules the next step while the target is still larger and does nothing once it is
    // reached, which ends the loop.
    setNumberWithAnimate(targetText);
}

// Reaches the sprites present now. The colour is not stored, so sprites built by a later setString
// start without it.
void Number::setColor(const Color3B& color) {
    for (Node* child : getChildren())
        if (Sprite* sprite = dynamic_cast<Sprite*>(child)) sprite->setColor(color);
}

void Number::setOpacity(uint8_t opacity) {
    for (Node* child : getChildren())
        if (Sprite* sprite = dynamic_cast<Sprite*>(child)) sprite->setOpacity(opacity);
}
