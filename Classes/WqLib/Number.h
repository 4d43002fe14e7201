#pragma once
// A row of digit sprites: each character of a text is a frame "<prefix><name>.png" of the
// sprite-frame cache. Counts up to a larger value one step per frame.

#include "2d/Sprite.h"

#include <cstdint>
#include <string>

class Number : public engine::Sprite {
public:
    // The text is shown as given; withCommas only governs the texts that counting writes.
    static Number* create(const std::string& prefix, const std::string& text, bool withCommas);

    // Shows the text at once, rebuilding every character sprite. A character without a frame
    // adds nothing.
    void setString(const std::string& text);
    // Counts up to the number in the text; a smaller number is shown at once, an equal one
    // changes nothing.
    void setNumberWithAnimate(const std::string& text);
    // One counting step (bound to the number's own step action).
    void numberChange();

    // Passed to every character sprite; the number's own colour and opacity stay.
    void setColor(const engine::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    const std::string& getString() const { return shownText; }
    const std::string& getPrefix() const { return prefix; }

    // Leading sign and digits as a 64-bit value, saturated at the range's ends; 0 when the text
    // does not begin with a number.
    static long long readValue(const std::string& text);
    // Overlap between neighbouring characters for a prefix.
    static float spacingFor(const std::string& prefix);
    // The frame name part for one character (":" is "colon", "," is "comma", ...).
    static std::string characterName(char c);

    ~Number() override;

protected:
    Number() = default;
    std::string formatted(long long value) const;
    void scheduleStep();

    std::string prefix;
    std::string shownText;
    std::string targetText;
    bool withCommas = false;
};
