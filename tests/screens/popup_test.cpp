/*
 * Checks that popups hold back touches meant for the screen below, close from their own buttons
 * and run the right callable, even when that callable removes the whole screen. PopupTest puts a
 * counting button on the screen; a test opens a popup over it, injects touches or a key, steps
 * frames and then looks at the counters and at what is left in the node tree. The message box gets
 * tests of its own for layout, icons and button frames. Behaviour shared by the popup kinds runs
 * from one table, kPopupKinds, so a new kind is covered by adding a row.
 */
#include "CaseName.h"
#include "ScreenFixture.h"

#include "CollectionDetailLayer.h"
#include "ModalLayer.h"
#include "PopupBase.h"
#include "PopupLayer.h"
#include "PopupMessage.h"
#include "SettingLayer.h"

#include "base/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "media/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using screens_test::all;
using screens_test::endsWith;
using screens_test::labelWithText;
using screens_test::ScreenTest;
using screens_test::textureOf;

namespace {

// A screen with one button of its own under whatever popup the test opens.
class PopupTest : public ScreenTest {
protected:
    // The order matters: the base fixture comes first, then startScreen() provides the screen
    // whose rootNode takes the button.
    void SetUp() override {
        ScreenTest::SetUp();
        startScreen();
        below = Button::create("ui/btn_g.png", [this](Button*) { ++belowPresses; }, Button::Type::NO_EFFECT);
        ASSERT_NE(below, nullptr);
        below->setPosition(480, 100);
        screen->rootNode->addChild(below);
    }

    // Adds the box to the screen and lets its pop-in finish.
    PopupLayer* open(PopupLayer* box, int z = 10000) {
        // EXPECT and a plain return stand in for ASSERT here, because gtest's fatal assertions
        // work only in functions returning void. Callers that go on to use the box have to check
        // for null themselves.
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        screen->addChild(box, z);
        // Half a second outlasts the pop-in, which is at full size after 0.35 seconds. Earlier,
        // the panel's scale is still changing, and with it the place where its buttons are hit.
        frames.advance(0.5);
        return box;
    }

    // Gives the first match, or null when no button under root carries the text.
    static Button* buttonLabelled(Node* root, const std::string& text) {
        for (Button* b : all<Button>(root))
            if (labelWithText(b, text)) return b;
        return nullptr;
    }

    Button* below = nullptr;
    int belowPresses = 0;
};

// ---- Modal layer

TEST_F(PopupTest, ModalLayerSwallowsEveryTouchButLetsItsOwnButtonsHaveThem) {
    ModalLayer* modal = ModalLayer::create();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getOpacity(), 100);
    int ownPresses = 0;
    Button* own = Button::create("ui/btn_b.png", [&](Button*) { ++ownPresses; }, Button::Type::NO_EFFECT);
    own->setPosition(480, 400);
    modal->rootNode->addChild(own);
    screen->addChild(modal, 300);
    frames.step();

    touches.tapNode(below);
    EXPECT_EQ(belowPresses, 0);
    // A tap on bare layer, away from both buttons; it must not count as a press of either.
    touches.tap(Vec2(5, 5));
    touches.tapNode(own);
    EXPECT_EQ(ownPresses, 1);

    // Closing takes the layer off the screen and the touch block with it. A final count of 1, not
    // 2, also shows that the earlier tap was swallowed and not merely delayed.
    modal->menuActionClose();
    EXPECT_TRUE(all<ModalLayer>(screen).empty());
    touches.tapNode(below);
    EXPECT_EQ(belowPresses, 1);
}

// ---- Message box

TEST_F(PopupTest, OneButtonBoxClosesAndRunsItsCallableOnce) {
    int runs = 0;
    bool onStageWhileRunning = false;
    // Declared ahead of the call because the callable captures it by reference: it is still null
    // while create() runs, and set by the time a press runs the callable.
    PopupLayer* box = nullptr;
    box = open(PopupLayer::create(
        [&] {
            ++runs;
            // Records whether the box is still on stage, which pins the order: the callable runs
            // first and the box goes afterwards.
            onStageWhileRunning = box->isRunning();
        },
        PopupMessage("Title", "Some text"), false, 0));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->background, nullptr);
    EXPECT_TRUE(endsWith(textureOf(box->background), "ui/popup_bg_s.png"));
    EXPECT_EQ(box->background->getPosition(), Vec2(480, 320));

    auto buttons = all<Button>(box);
    ASSERT_EQ(buttons.size(), 1u);
    Button* ok = buttons[0];
    EXPECT_TRUE(endsWith(textureOf(ok), "ui/btn_g.png"));
    EXPECT_NE(labelWithText(ok, "OK"), nullptr);
    EXPECT_EQ(ok->getAnchorPoint(), Vec2(0.5f, 0));
    // With the anchor at the middle of its bottom edge, the single button sits centred on the
    // panel, 30 above its lower border.
    EXPECT_EQ(ok->getPosition(), Vec2(box->background->getContentSize().width / 2, 30));
    Label* title = labelWithText(box, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTextColor(), Color4B(244, 194, 0, 255));
    Label* text = labelWithText(box, "Some text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDimensions(), Size(520, 300));

    ok->retain(); // the first press removes it with its box
    touches.tapNode(ok);
    // The second press must neither run the callable again nor fall through to the button on the
    // screen.
    touches.tapNode(ok);
    frames.step();
    ok->release();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onStageWhileRunning);
    EXPECT_TRUE(Log::contains("left func"));
    EXPECT_TRUE(all<PopupLayer>(screen).empty());
    EXPECT_EQ(belowPresses, 0);
}

TEST_F(PopupTest, EmptyCallableOnlyCloses) {
    PopupLayer* box = open(PopupLayer::create(nullptr, PopupMessage("t", "x"), false, 0));
    touches.tapNode(all<Button>(box).at(0));
    frames.step();
    EXPECT_TRUE(all<PopupLayer>(screen).empty());
    // The log line is tied to running a callable, so a box without one closes silently.
    EXPECT_FALSE(Log::contains("left func"));
}

TEST_F(PopupTest, TwoButtonBoxWithKeyTab) {
    int left = 0, right = 0;
    // The first callable belongs to the left button and the second to the right one. A non-zero
    // tab adds the icon and becomes the tag of the OK button.
    PopupLayer* box = open(PopupLayer::create([&] { ++left; }, [&] { ++right; }, PopupMessage("Keys", "Buy keys?"),
                                              false, SHOP_TAB_KEYS));
    ASSERT_NE(box, nullptr);
    const float bw = box->background->getContentSize().width;

    Button* cancel = buttonLabelled(box, "CANCLE");
    Button* ok = buttonLabelled(box, "OK");
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(endsWith(textureOf(cancel), "ui/btn_b.png"));
    EXPECT_EQ(cancel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(cancel->getPosition(), Vec2(35, 30));
    EXPECT_EQ(ok->getAnchorPoint(), Vec2(1, 0));
    // The right-hand anchor makes the margin mirror the left button's 35: on a panel 600 wide, OK
    // would end at 565.
    EXPECT_EQ(ok->getPosition(), Vec2(bw - 35, 30));
    EXPECT_EQ(ok->getTag(), SHOP_TAB_KEYS);

    // Buttons are sprites too, so the icon is picked out by its texture; it must also be drawn at
    // opacity 150.
    bool keyIcon = false;
    for (Sprite* s : all<Sprite>(box->background))
        if (endsWith(textureOf(s), "ui/key_big.png")) keyIcon = s->getOpacity() == 150;
    EXPECT_TRUE(keyIcon);

    touches.tapNode(ok);
    frames.step();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(Log::contains("right func"));
    EXPECT_TRUE(all<PopupLayer>(screen).empty());
}

TEST_F(PopupTest, CancelRunsTheLeftCallable) {
    int left = 0, right = 0;
    PopupLayer* box = open(PopupLayer::create([&] { ++left; }, [&] { ++right; }, PopupMessage("t", "x"), false, 0));
    Button* ok = buttonLabelled(box, "OK");
    // Tab 0 stands for no tab, so the tag keeps the node's default instead of becoming 0.
    EXPECT_EQ(ok->getTag(), Node::INVALID_TAG); // no tab, no tag
    touches.tapNode(buttonLabelled(box, "CANCLE"));
    frames.step();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
}

TEST_F(PopupTest, TwoFingersOnBothButtonsRunOneCallable) {
    int left = 0, right = 0;
    PopupLayer* box = open(PopupLayer::create([&] { ++left; }, [&] { ++right; }, PopupMessage("t", "x"), false, 0));
    // Both centres are read while the box still stands, since the first release may already take
    // it away.
    Vec2 a = testsupport::TouchInjector::centreOf(buttonLabelled(box, "CANCLE"));
    Vec2 b = testsupport::TouchInjector::centreOf(buttonLabelled(box, "OK"));
    // Both fingers go down before either lifts, so each button has its own touch in progress. The
    // first release settles the choice and the second must do nothing; the sum leaves open which
    // callable wins.
    touches.down(0, a);
    touches.down(1, b);
    touches.up(0, a);
    touches.up(1, b);
    frames.step();
    EXPECT_EQ(left + right, 1);
}

struct IconCase {
    bool warning;
    int tab;
    const char* icon; // null: none
};

class PopupIcons : public PopupTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(PopupIcons, IconFollowsWarningThenTab) {
    const IconCase& c = GetParam();
    PopupLayer* box = open(PopupLayer::create(nullptr, PopupMessage("t", "x"), c.warning, c.tab));
    // Looks at the panel's direct children and skips buttons, which also derive from Sprite; what
    // is left is the icon, if there is one.
    std::vector<std::string> icons;
    for (Node* child : box->background->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child))
            if (!dynamic_cast<Button*>(s)) icons.push_back(textureOf(s));
    if (!c.icon) {
        EXPECT_TRUE(icons.empty());
    } else {
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(endsWith(icons[0], c.icon)) << icons[0];
    }
}

// The warning beats the tab: with SHOP_TAB_COINS and the flag set, the single icon is
// ui/warning.png, not the coin. Tabs without a picture, the unknown -5 among them, give no icon
// rather than an error.
INSTANTIATE_TEST_SUITE_P(Icons, PopupIcons,
                         ::testing::Values(IconCase{false, 0, nullptr}, IconCase{false, SHOP_TAB_ITEMS, nullptr},
                                           IconCase{true, SHOP_TAB_COINS, "ui/warning.png"},
                                           IconCase{false, SHOP_TAB_COINS, "ui/coin_big.png"},
                                           IconCase{false, SHOP_TAB_CHIPS, "ui/chip_big.png"},
                                           IconCase{false, SHOP_TAB_KEYS, "ui/key_big.png"},
                                           IconCase{false, -5, nullptr}),
                         [](const auto& info) {
                             // SHOP_TAB_COINS occurs with and without the warning, so the leading
                             // word keeps the two test names apart.
                             return testsupport::caseName(info.param.warning ? "warning" : "tab", info.param.tab);
                         });

TEST_F(PopupTest, NamedFrameReplacesTheDefaultButton) {
    // The frame has to be in the cache before the box is created; a name that cannot be found
    // gives the default button instead.
    SpriteFrameCache::getInstance()->registerTestFrame("btn_continue.png", Size(180, 70));
    PopupMessage message("t", "x");
    message.leftButtonFrame = "btn_continue.png";
    PopupLayer* box = open(PopupLayer::create(nullptr, message, false, 0));
    auto buttons = all<Button>(box);
    ASSERT_EQ(buttons.size(), 1u);
    // The button takes its size from the frame, and no "OK" label is laid over the picture.
    EXPECT_EQ(buttons[0]->getContentSize(), Size(180, 70));
    EXPECT_TRUE(all<Label>(buttons[0]).empty());
}

TEST_F(PopupTest, MissingFrameFallsBackToTheDefaultButtonSoTheBoxCanClose) {
    PopupMessage message("t", "x");
    // Without a fallback this box would have no button, and so nothing to press to close it.
    message.leftButtonFrame = "no_such_frame.png";
    PopupLayer* box = open(PopupLayer::create(nullptr, message, false, 0));
    Button* ok = buttonLabelled(box, "OK");
    ASSERT_NE(ok, nullptr);
    touches.tapNode(ok);
    frames.step();
    EXPECT_TRUE(all<PopupLayer>(screen).empty());
}

TEST_F(PopupTest, CallableMayRemoveTheScreenHoldingTheBox) {
    // The box's own screen goes inside the callable; the handler must not touch freed memory.
    int runs = 0;
    PopupLayer* box = open(PopupLayer::create(
        [&] {
            ++runs;
            screen->removeFromParentAndCleanup(true);
        },
        PopupMessage("t", "x"), true, 0));
    touches.tapNode(all<Button>(box).at(0));
    frames.step();
    EXPECT_EQ(runs, 1);
    // The search starts from the running scene because screen is gone by now. Popups are
    // CommonLayers as well, so an empty result covers both the screen and its box.
    EXPECT_TRUE(all<CommonLayer>(Director::getInstance()->getRunningScene()).empty());
}

TEST_F(PopupTest, HandlerRunOutsideATouchMayRemoveTheScreenToo) {
    // Not every press comes through the dispatcher (which holds its targets): the box keeps itself.
    int runs = 0;
    PopupLayer* box = open(PopupLayer::create(
        [&] {
            ++runs;
            screen->removeFromParentAndCleanup(true);
        },
        PopupMessage("t", "x"), false, 0));
    Button* ok = all<Button>(box).at(0);
    // Runs the handler directly, with no touch in progress. The callable has finished when this
    // returns, so the count is checked without stepping a frame.
    ok->forceAction();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(all<CommonLayer>(Director::getInstance()->getRunningScene()).empty());
}

// ---- Popup base: every popup kind closes from its own button, leaves the back key to the
// screen below and pops its panel in.

// The least popup: a panel and a button whose handler closes the popup.
class BarePopup : public PopupBase {
public:
    static BarePopup* create() { return game::create<BarePopup>(); }
    // A false return tells the factory that the popup could not be built, for example when an
    // image is missing. The panel goes under rootNode first, and the button under the panel, so
    // the button scales along with it.
    bool init() override {
        if (!CommonLayer::init()) return false;
        panel = Sprite::create("ui/popup_bg_s.png");
        if (!panel) return false;
        panel->setPosition(480, 320);
        rootNode->addChild(panel);
        closeButton = Button::create("ui/btn_close.png", [this](Button*) { close(); }, Button::Type::JELLY);
        if (!closeButton) return false;
        closeButton->setPosition(60, 60);
        panel->addChild(closeButton);
        // Sets the scale to 0 at once, before a frame passes, so the panel is not shown at full
        // size first.
        popIn(panel);
        return true;
    }
    Sprite* panel = nullptr;
    Button* closeButton = nullptr;
};

// One row of the shared tests. The members are plain function pointers, so the lambdas in the
// table cannot capture anything; what they need is reached through the popup passed in.
struct PopupKind {
    const char* name;
    PopupBase* (*make)();
    // The button whose handler closes the popup.
    Button* (*closer)(PopupBase*);
    // The panel that pops in; null when the popup has none of its own.
    Node* (*panel)(PopupBase*);
};

// gtest finds this function by argument lookup and prints the name in failure messages; without
// it, the parameter would be shown as raw bytes.
void PrintTo(const PopupKind& kind, std::ostream* out) { *out << kind.name; }

// Serves the kinds whose closing button comes first in the order all() returns; at() rejects an
// empty result.
Button* firstButton(PopupBase* popup) { return all<Button>(popup).at(0); }

// Relies on search order: the panel comes before the sprites inside it, and a button counts as a
// sprite too.
Node* firstPanel(PopupBase* popup) { return all<Sprite>(popup->rootNode).at(0); }

// The casts to PopupBase* give the make functions the return type the row expects. A null panel
// keeps a kind out of PopupPanels but not out of the closing and back-key tests.
const PopupKind kPopupKinds[] = {
    {"Bare", [] { return static_cast<PopupBase*>(BarePopup::create()); },
     [](PopupBase* p) { return static_cast<BarePopup*>(p)->closeButton; }, firstPanel},
    {"Modal",
     [] {
         // The modal layer is given a closing button here so that it can be tested like the
         // others. The handler holds a bare pointer to the layer, which works because the button
         // is the layer's own child.
         ModalLayer* modal = ModalLayer::create();
         Button* close =
             Button::create("ui/btn_b.png", [modal](Button*) { modal->menuActionClose(); }, Button::Type::JELLY);
         close->setPosition(480, 320);
         modal->rootNode->addChild(close);
         return static_cast<PopupBase*>(modal);
     },
     firstButton, nullptr},
    {"MessageBox", [] { return static_cast<PopupBase*>(PopupLayer::create(nullptr, PopupMessage("t", "x"), false, 0)); },
     firstButton, [](PopupBase* p) { return static_cast<Node*>(static_cast<PopupLayer*>(p)->background); }},
    {"Settings", [] { return static_cast<PopupBase*>(SettingLayer::create()); }, firstButton, firstPanel},
    {"CollectionAward", [] { return static_cast<PopupBase*>(CollectionDetailLayer::create(1, -1, 0)); },
     [](PopupBase* p) { return static_cast<CollectionDetailLayer*>(p)->closeButton; }, nullptr},
};

class PopupKinds : public PopupTest, public ::testing::WithParamInterface<PopupKind> {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Replaces the alert hook with a counter, so a back key that reaches the screen shows up
        // as a number. It captures this fixture and must not be called after the test ends.
        GameLinks::get().showAlert = [this](const std::string&, const std::string&, const std::string&,
                                            std::function<void()>, const std::string&,
                                            std::function<void()>) { ++alerts; };
    }
    PopupBase* make() {
        PopupBase* popup = GetParam().make();
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    int alerts = 0;
};

std::string kindName(const ::testing::TestParamInfo<PopupKind>& info) { return info.param.name; }

TEST_P(PopupKinds, ClosesFromItsOwnButtonsHandler) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The baseline is taken before the popup is made but after the screen and its button exist, so
    // any difference at the end comes from the popup.
    const std::size_t listeners = dispatcher->listenerCount();
    PopupBase* popup = make();
    ASSERT_NE(popup, nullptr);
    screen->addChild(popup, 300);
    frames.advance(0.5);
    touches.tapNode(below);
    EXPECT_EQ(belowPresses, 0) << "a touch went through the popup";

    Button* close = GetParam().closer(popup);
    ASSERT_NE(close, nullptr);
    touches.tapNode(close); // the handler removes the button's own popup
    frames.step();
    EXPECT_TRUE(all<PopupBase>(screen).empty());
    EXPECT_EQ(dispatcher->listenerCount(), listeners) << "the popup left a listener behind";
    touches.tapNode(below);
    // Exactly one press in total: the tap under the open popup was lost, and the one after closing
    // gets through.
    EXPECT_EQ(belowPresses, 1);
}

TEST_P(PopupKinds, LeavesTheBackKeyToTheScreenBelow) {
    PopupBase* alone = make();
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->wantsBackKey());
    // A scene holding nothing but the popup: an alert here could come from no other layer.
    Scene* scene = Scene::create();
    scene->addChild(alone);
    runScene(scene);
    touches.key(KeyCode::KEY_BACK);
    EXPECT_EQ(alerts, 0) << "a popup opened the exit alert";

    // runScene() has replaced the first screen, so a fresh one is started, with a second popup
    // because the first belongs to the other scene. One key press must now give exactly one alert.
    startScreen();
    screen->addChild(make(), 300);
    frames.step();
    touches.key(KeyCode::KEY_BACK);
    EXPECT_EQ(alerts, 1) << "the screen below did not hear the key, or heard it twice";
}

// The kinds with a panel of their own.
class PopupPanels : public PopupKinds {};

// Leaves out rows with a null panel, since PanelPopsInFromNothing calls that pointer without
// checking it.
std::vector<PopupKind> kindsWithPanels() {
    std::vector<PopupKind> kinds;
    for (const PopupKind& kind : kPopupKinds)
        if (kind.panel) kinds.push_back(kind);
    return kinds;
}

TEST_P(PopupPanels, PanelPopsInFromNothing) {
    PopupBase* popup = make();
    ASSERT_NE(popup, nullptr);
    Node* panel = GetParam().panel(popup);
    ASSERT_NE(panel, nullptr);
    screen->addChild(popup, 10);
    // Checked before any frame has run: the popup must start hidden, not shrink after being seen.
    EXPECT_EQ(panel->getScale(), 0);
    // At 0.15 seconds the panel is past full size; by 0.45 seconds in all it must have settled at
    // exactly 1.
    frames.advance(0.15);
    EXPECT_GT(panel->getScale(), 1.0f);
    frames.advance(0.3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PopupKinds, ::testing::ValuesIn(kPopupKinds), kindName);
// PopupPanels derives from PopupKinds but is a separate suite: its one test runs for the three
// kinds with a panel, while the two PopupKinds tests run for all five and are not repeated here.
INSTANTIATE_TEST_SUITE_P(Kinds, PopupPanels, ::testing::ValuesIn(kindsWithPanels()), kindName);

TEST_F(PopupTest, PopInSwellsDipsAndSettlesWhileFadingIn) {
    Sprite* panel = Sprite::create("ui/popup_bg_s.png");
    ASSERT_NE(panel, nullptr);
    // The panel is made transparent by the caller before popIn(), so the fade has a range to
    // cross. popIn() is static and works on a plain sprite, without a popup around it.
    panel->setOpacity(0);
    screen->rootNode->addChild(panel);
    PopupBase::popIn(panel);
    EXPECT_EQ(panel->getScale(), 0);
    frames.advance(0.15);
    EXPECT_NEAR(panel->getScale(), 1.1f, 0.01f);
    EXPECT_GT(panel->getOpacity(), 0);
    EXPECT_LT(panel->getOpacity(), 255);
    frames.advance(0.1);
    EXPECT_NEAR(panel->getScale(), 0.95f, 0.01f);
    frames.advance(0.1);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
}

} // namespace
