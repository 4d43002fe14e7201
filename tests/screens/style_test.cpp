// The shared look and sound: effects follow the sound switch, and the popups' button caption.
#include "ScreenFixture.h"

#include "GameStyle.h"

#include "platform/Audio.h"

#include <gtest/gtest.h>

using namespace engine;
using screens_test::ScreenTest;

namespace {

TEST_F(ScreenTest, EffectsPlayOnlyWhileTheSoundSwitchIsOn) {
    Audio* audio = Audio::getInstance();
    // The switch is static state that outlives this test, so its value is kept here and put back
    // on the last line for the tests that follow.
    const bool saved = StaticVars::s_isSoundOn;
    StaticVars::s_isSoundOn = false;
    playEffect("sounds/win.mp3");
    // The list has to be empty here, so the single call counted further down can only come from
    // the second playEffect.
    EXPECT_TRUE(audio->callsOf("playEffect").empty());

    StaticVars::s_isSoundOn = true;
    playEffect("sounds/win.mp3");
    auto plays = audio->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "sounds/win.mp3");
    EXPECT_FALSE(plays[0].loop);
    StaticVars::s_isSoundOn = saved;
}

TEST_F(ScreenTest, ButtonCaptionIsCentredAndOutlinedInTheTitleFont) {
    Button* button = Button::create("ui/btn_g.png", nullptr, Button::Type::NO_EFFECT);
    ASSERT_NE(button, nullptr);
    addButtonLabel(button, "OK", 35, -4);
    // The caption is found by searching the button's own tree, which also shows that
    // addButtonLabel attached it there.
    auto labels = screens_test::all<Label>(button);
    ASSERT_EQ(labels.size(), 1u);
    Label* caption = labels[0];
    EXPECT_EQ(caption->getString(), "OK");
    EXPECT_EQ(caption->getTTFConfig().fontFilePath, kTitleFont);
    EXPECT_EQ(caption->getFontSize(), 35);
    EXPECT_EQ(caption->getOutlineSize(), 2);
    EXPECT_EQ(caption->getEffectColor(), kOutlineColour);
    EXPECT_EQ(caption->getAdditionalKerning(), -4);
    const Size& size = button->getContentSize();
    // A child's position is relative to its parent, so half the content size is the button's
    // centre.
    EXPECT_EQ(caption->getPosition(), Vec2(size.width / 2, size.height / 2));

    addButtonLabel(nullptr, "none", 35, 0); // nothing to caption: nothing happens
}

} // namespace
