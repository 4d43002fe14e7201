#pragma once
// The game's look and sound in one place: its two fonts, the colours its screens share, the labels
// built the same way on several screens, and sound effects that play only while the sound switch
// is on.
#include "base/Types.h"

#include <string>

namespace engine {
class Label;
} // namespace engine

class Button;

// Body text, numbers and amounts.
constexpr const char* kTextFont = "Overlock-Black.ttf";
// Titles and button captions.
constexpr const char* kTitleFont = "Coustard-Black.ttf";

constexpr engine::Color4B kWhiteColour(255, 255, 255, 255);
// The outline of button captions and of numbers over pictures.
constexpr engine::Color4B kOutlineColour(64, 64, 64, 255);
// Message box titles.
constexpr engine::Color4B kTitleColour(244, 194, 0, 255);

// Plays a sound effect once, only while the sound switch is on.
void playEffect(const std::string& file);

// A label in the text font and a colour; null when it cannot be made.
engine::Label* textLabel(const std::string& text, float size, const engine::Color4B& colour = kWhiteColour);
// A label outlined `width` wide (no outline for 0); null when it cannot be made.
engine::Label* outlinedLabel(const std::string& text, const char* font, float size, const engine::Color4B& outline,
                             int width);
// A button's caption as the popups write it: the title font outlined 2 wide, letters `kerning`
// apart, centred on the button. Nothing for a null button.
void addButtonLabel(Button* button, const std::string& text, float size, float kerning);
