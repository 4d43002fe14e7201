/*
 * Builds a modal message box and makes sure it finishes only once. Both create forms lead to init,
 * where the presence of a right callable decides between one button and two. Each button goes
 * through its menuAction method to finish, which runs the stored callable and then removes the
 * box. The box must stay alive through that call, so finish holds its own references.
 */
#include "PopupLayer.h"

#include "Button.h"
#include "GameStyle.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"

#include <new>

using namespace engine;

namespace {

// A warning takes precedence over the tab. Null means no icon, which is the result for a tab other
// than the three shop tabs.
const char* iconFor(bool warning, int tab) {
    if (warning) return "ui/warning.png";
    switch (tab) {
    case SHOP_TAB_COINS: return "ui/coin_big.png";
    case SHOP_TAB_CHIPS: return "ui/chip_big.png";
    case SHOP_TAB_KEYS: return "ui/key_big.png";
    default: return nullptr;
    }
}

// A button from the named frame, or the default picture with its label when no frame is named.
// A frame that is not cached falls back to the default too: a box without a button could never close.
Button* makeButton(const std::string& frame, const char* defaultImage, const std::string& defaultText,
                   float kerning, const std::function<void(Button*)>& handler) {
    if (!frame.empty()) {
        // A named frame gets no text label from here; only the default picture is labelled.
        if (Button* button = Button::createWithSpriteFrameName(frame, handler, Button::Type::SCALE_DOWN))
            return button;
        log("PopupLayer: button frame %s not found", frame.c_str());
    }
    Button* button = Button::create(defaultImage, handler, Button::Type::SCALE_DOWN);
    if (button) addButtonLabel(button, defaultText, 35, kerning);
    return button;
}

} // namespace

PopupLayer* PopupLayer::create(const Callback& left, const PopupMessage& message, bool warning, int tab) {
    // The null right callable selects the one-button layout in init.
    return create(left, nullptr, message, warning, tab);
}

PopupLayer* PopupLayer::create(const Callback& left, const Callback& right, const PopupMessage& message,
                               bool warning, int tab) { return game::create<PopupLayer>(left, right, message, warning, tab); }

bool PopupLayer::init(const Callback& left, const Callback& right, const PopupMessage& message, bool warning,
                      int tab_) {
    if (!ModalLayer::init()) return false;
    tab = tab_;
    // An empty callable leaves the member empty; finish checks for that, and the button still
    // closes the box.
    if (left) leftCallback = left;
    if (right) rightCallback = right;

    background = Sprite::create("ui/popup_bg_s.png");
    // The content is attached to this sprite and laid out from its size, so the box cannot exist
    // without it. A missing icon, title or text is merely left out.
    if (!background) return false;
    background->setPosition(480, 320);
    rootNode->addChild(background);
    const float bw = background->getContentSize().width;
    const float bh = background->getContentSize().height;

    if (const char* iconFile = iconFor(warning, tab > 0 ? tab : 0)) {
        if (Sprite* icon = Sprite::create(iconFile)) {
            icon->setOpacity(150);
            icon->setPosition(bw / 2, 208);
            background->addChild(icon);
        }
    }

    if (Label* title = Label::createWithTTF(message.title, kTextFont, 45)) {
        title->setTextColor(kTitleColour);
        title->setPosition(bw / 2, bh - 65);
        background->addChild(title);
    }

    if (Label* text = Label::createWithTTF(message.text, kTextFont, 32, Size(520, 300), TextHAlignment::LEFT,
                                           TextVAlignment::CENTER)) {
        text->setAnchorPoint(Vec2(0, 0.5f));
        // Centres the text between a 120 margin at the bottom and 80 at the top: a background 400
        // high gives 220, midway between 120 and 320.
        text->setPosition(60, (bh - 120 - 80) / 2 + 120);
        background->addChild(text);
    }

    auto onLeft = [this](Button* button) { menuActionLeft(button); };
    auto onRight = [this](Button* button) { menuActionRight(button); };
    // Tests the stored callable. A single button uses the left frame and the left callable,
    // although its default label is "OK".
    if (!rightCallback) {
        Button* only = makeButton(message.leftButtonFrame, "ui/btn_g.png", "OK", -4, onLeft);
        if (!only) return false;
        only->setAnchorPoint(Vec2(0.5f, 0));
        only->setPosition(bw / 2, 30);
        background->addChild(only);
    } else {
        Button* ok = makeButton(message.rightButtonFrame, "ui/btn_g.png", "OK", -4, onRight);
        Button* cancel = makeButton(message.leftButtonFrame, "ui/btn_b.png", "CANCLE", -5, onLeft);
        // Both are checked before either is used, so a box with just one of its two buttons is
        // never shown.
        if (!ok || !cancel) return false;
        // Only the default OK button carries the tab as its tag; a button with a named frame does
        // not, even when that frame fell back to the default picture.
        if (message.rightButtonFrame.empty() && tab > 0) ok->setTag(tab);
        ok->setAnchorPoint(Vec2(1, 0));
        ok->setPosition(bw - 35, 30);
        background->addChild(ok);
        cancel->setAnchorPoint(Vec2(0, 0));
        cancel->setPosition(35, 30);
        background->addChild(cancel);
    }

    popIn(background);
    return true;
}

void PopupLayer::menuActionLeft(Button* sender) { finish(sender, leftCallback, "left func"); }

void PopupLayer::menuActionRight(Button* sender) { finish(sender, rightCallback, "right func"); }

void PopupLayer::finish(Button* sender, const Callback& callback, const char* logLine) {
    // Turned off even when the box has already finished. The sender may be null, so a direct call
    // without a button works too.
    if (sender) sender->setEnable(false);
    if (_finished) return;
    // Set before the callable runs, so if it triggers either button's action again, that call
    // returns early instead of running a callable twice.
    _finished = true;
    // The pressed button and the box are removed below (or by the callable): both stay alive
    // until this handler returns.
    retain();
    if (sender) sender->retain();
    if (callback) {
        // The parameter refers to a member of this box. Running a copy keeps the callable intact
        // even if it replaces that member while it runs.
        Callback run = callback;
        run();
        log("%s", logLine);
    }
    removeFromParentAndCleanup(true);
    // The button is released before the box. The last release may destroy the box, so no member
    // may be touched after it.
    if (sender) sender->release();
    release();
}
