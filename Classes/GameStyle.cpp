/*
 * Plays sound effects and builds the labels several screens share, leaving out the styling or the
 * child when a label cannot be created.
 */
#include "GameStyle.h"

#include "Button.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "platform/Audio.h"

using namespace engine;

void playEffect(const std::string& file) {
    // The switch is read at each call, so a change counts from the next effect on.
    if (StaticVars::s_isSoundOn) Audio::getInstance()->playEffect(file);
}

Label* textLabel(const std::string& text, float size, const Color4B& colour) {
    Label* label = Label::createWithTTF(text, kTextFont, size);
    if (label) label->setTextColor(colour);
    return label;
}

Label* outlinedLabel(const std::string& text, const char* font, float size, const Color4B& outline, int width) {
    Label* label = Label::createWithTTF(text, font, size);
    if (label && width > 0) label->enableOutline(outline, width);
    return label;
}

void addButtonLabel(Button* button, const std::string& text, float size, float kerning) {
    if (!button) return;
    Label* label = Label::createWithTTF(text, kTitleFont, size);
    if (!label) return;
    label->enableOutline(kOutlineColour, 2);
    label->setAdditionalKerning(kerning);
    // Half the button's size is its centre in its own coordinates: 200 by 80 gives 100, 40.
    label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(label);
}
