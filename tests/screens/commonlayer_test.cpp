/*
 * Runs a base screen in a live scene and checks how it fits the window, shows its busy indicator
 * and network boxes, answers the back key, ends its life token, shares a level-up and fires
 * particle bursts. Tests drive it through direct calls, taps, keys and stepped frames, then read
 * the resulting node tree. Effects outside the screen go through GameLinks, whose hooks are
 * replaced here by ones that record the call. The window size must be set before the screen is
 * built, and a scene change shows up only after a further frame.
 */
#include "CaseName.h"
#include "ScreenFixture.h"

#include "CommonLayer.h"
#include "ModalLayer.h"
#include "PopupLayer.h"
#include "TopBar.h"

#include "2d/ParticleSystem.h"
#include "base/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using screens_test::all;
using screens_test::endsWith;
using screens_test::ScreenTest;

namespace {

// ---- Fit scale and letterbox margins

struct FitCase {
    float w, h;
    float scale;
    // The gap is the whole margin of both sides in window units. The normalized gap is the same
    // margin divided by the scale, and the visible size is 960x640 plus that normalized gap.
    Size gap, gapNormalized, visible;
};

// ScreenTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CommonLayerFit : public ScreenTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CommonLayerFit, RootNodeIsScaledAndCentredInTheWindow) {
    const FitCase& c = GetParam();
    // The screen takes its scale from the window as it is when built, so the size has to be set
    // first.
    setWindowSize(c.w, c.h);
    CommonLayer* layer = startScreen();

    EXPECT_NEAR(getScreenRate(), c.scale, 1e-4);
    EXPECT_NEAR(layer->fitScale, c.scale, 1e-4);
    EXPECT_NEAR(getScreenGap().width, c.gap.width, 0.01);
    EXPECT_NEAR(getScreenGap().height, c.gap.height, 0.01);
    EXPECT_NEAR(getScreenGapNormalized().width, c.gapNormalized.width, 0.01);
    EXPECT_NEAR(getScreenGapNormalized().height, c.gapNormalized.height, 0.01);
    EXPECT_NEAR(layer->visibleWidth, c.visible.width, 0.01);
    EXPECT_NEAR(layer->visibleHeight, c.visible.height, 0.01);

    // The design area's corners land inside the window, one half of the margin on each side.
    Vec2 low = layer->rootNode->convertToWorldSpace(Vec2(0, 0));
    // In an 800x480 window the design area runs from x = 40 to 760 and fills the height from 0 to
    // 480.
    Vec2 high = layer->rootNode->convertToWorldSpace(Vec2(960, 640));
    EXPECT_NEAR(low.x, c.gap.width / 2, 0.01);
    EXPECT_NEAR(low.y, c.gap.height / 2, 0.01);
    EXPECT_NEAR(high.x, c.w - c.gap.width / 2, 0.01);
    EXPECT_NEAR(high.y, c.h - c.gap.height / 2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CommonLayerFit,
                         ::testing::Values(FitCase{960, 640, 1, {0, 0}, {0, 0}, {960, 640}},
                                           FitCase{1136, 640, 1, {176, 0}, {176, 0}, {1136, 640}},
                                           FitCase{2048, 1536, 2048.0f / 960, {0, 170.67f}, {0, 80}, {960, 720}},
                                           FitCase{800, 480, 0.75f, {80, 0}, {106.67f, 0}, {1066.67f, 640}}),
                         [](const auto& info) { return testsupport::caseName(info.param.w, info.param.h); });

// No screen is started here: the conversion is static and works from the window size alone.
// Position and size are both multiplied, so 10 becomes 21.33 and 40 becomes 85.33.
TEST_F(ScreenTest, ScaledBoundingBoxUsesTheFitScale) {
    setWindowSize(2048, 1536);
    Rect r = CommonLayer::convertToScaledBoungingBox(Rect(10, 20, 30, 40));
    EXPECT_NEAR(r.origin.x, 10 * 2048.0f / 960, 1e-3);
    EXPECT_NEAR(r.size.height, 40 * 2048.0f / 960, 1e-3);
}

// ---- Busy indicator

TEST_F(ScreenTest, IndicatorShowsOnceAndTurnsOncePerSecond) {
    CommonLayer* layer = startScreen();
    // Repeated starts must not stack up; the count below would otherwise be 3.
    layer->startIndicator();
    layer->startIndicator();
    layer->startIndicator();
    int indicators = 0;
    for (Node* child : layer->rootNode->getChildren())
        if (endsWith(screens_test::textureOf(dynamic_cast<Sprite*>(child)), "ui/v.png")) ++indicators;
    ASSERT_EQ(indicators, 1);
    ASSERT_NE(layer->indicator, nullptr);
    EXPECT_EQ(layer->indicator->getLocalZOrder(), 1000);
    // The middle of the 960x640 design area, since the indicator hangs on the scaled root node and
    // not on the layer.
    EXPECT_EQ(layer->indicator->getPosition(), Vec2(480, 320));
    // A second spin action on the same sprite would make it turn faster, so the repeated starts
    // must not add one.
    EXPECT_EQ(layer->indicator->getNumberOfRunningActions(), 1u);

    // One turn per second is 360 degrees, so a quarter of a second gives 90. The tolerance of one
    // degree leaves room for the frame steps.
    frames.advance(0.25);
    EXPECT_NEAR(layer->indicator->getRotation(), 90, 1.0);

    // Starts are not counted: a single stop ends the indicator after three of them.
    layer->stopIndicator();
    EXPECT_EQ(layer->indicator, nullptr);
    EXPECT_FALSE(layer->indicatorShown);
    for (Node* child : layer->rootNode->getChildren())
        EXPECT_FALSE(endsWith(screens_test::textureOf(dynamic_cast<Sprite*>(child)), "ui/v.png"));
}

TEST_F(ScreenTest, StopIndicatorWithoutStartChangesNothing) {
    CommonLayer* layer = startScreen();
    // Taken before the call, so that both an added and a removed child would be noticed.
    std::size_t children = layer->rootNode->getChildrenCount();
    layer->stopIndicator();
    EXPECT_EQ(layer->indicator, nullptr);
    EXPECT_EQ(layer->rootNode->getChildrenCount(), children);
}

// ---- Network popups and the restart

class NetworkPopups : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Stands in for the loading screen: it counts the restarts and keeps the scene's address,
        // which the tests use only to compare with the running scene.
        GameLinks::get().loadingScene = [this] {
            ++restarts;
            Scene* scene = Scene::create();
            loading = scene;
            return scene;
        };
    }

    // The only box on the screen layer, after its pop-in.
    PopupLayer* shownBox() {
        auto boxes = all<PopupLayer>(screen);
        // Two boxes count as a failure just like none, so callers also learn of a box that was
        // opened twice.
        if (boxes.size() != 1) return nullptr;
        // Half a second lets the pop-in finish, so the button is at its final place and size when
        // it is tapped.
        frames.advance(0.5);
        return boxes[0];
    }

    int restarts = 0;
    Scene* loading = nullptr;
};

TEST_F(NetworkPopups, ErrorBoxSitsOnTheLayerAndItsButtonRestarts) {
    CommonLayer* layer = startScreen();
    layer->networkError();
    PopupLayer* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), layer);
    EXPECT_EQ(box->getLocalZOrder(), 10000);
    EXPECT_NE(screens_test::labelWithText(box, "Connection Error!"), nullptr);
    EXPECT_NE(screens_test::labelWithText(box, "Internet connection is constantly required to play this game."), nullptr);

    auto buttons = all<Button>(box);
    ASSERT_EQ(buttons.size(), 1u);
    touches.tapNode(buttons[0]);
    // The hook runs within the tap itself, but the new scene takes over in the next frame, hence
    // the step before the running scene is read.
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(all<PopupLayer>(layer).empty());
    frames.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), loading);
}

TEST_F(NetworkPopups, WarningBoxOnlyCloses) {
    CommonLayer* layer = startScreen();
    Scene* before = Director::getInstance()->getRunningScene();
    layer->networkWarning();
    PopupLayer* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), layer);
    EXPECT_EQ(box->getLocalZOrder(), 10000);
    EXPECT_NE(screens_test::labelWithText(box, "Warning"), nullptr);

    auto buttons = all<Button>(box);
    ASSERT_EQ(buttons.size(), 1u);
    touches.tapNode(buttons[0]);
    frames.step();
    // The loading hook is installed for this test too, so a restart by mistake would be counted
    // here.
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(all<PopupLayer>(layer).empty());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
}

// Uses ScreenTest and not NetworkPopups, so this test installs no loading hook, and the restart
// must leave the running scene alone.
TEST_F(ScreenTest, RestartWithoutLoadingScreenDoesNothing) {
    startScreen();
    Scene* before = Director::getInstance()->getRunningScene();
    CommonLayer::goLoadingScene();
    frames.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
}

TEST_F(NetworkPopups, RestartAfterTheScreenHasGone) {
    startScreen();
    // The callback captures no layer, and goLoadingScene is static, so it can still run once the
    // screen has been freed.
    std::function<void()> later = [] { CommonLayer::goLoadingScene(); };
    Director::getInstance()->replaceScene(Scene::create());
    frames.step(); // the screen is released with its scene
    later();
    frames.step();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), loading);
}

// ---- Back key

struct Alert {
    // Filled by position in showAlert below. The hook receives each button's text next to its
    // action, while this struct groups the texts before the actions, so the two orders must be
    // kept in step.
    std::string title, message, okText, cancelText;
    std::function<void()> ok, cancel;
};

class BackKey : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameLinks::get().showAlert = [this](const std::string& title, const std::string& message,
                                            const std::string& okText, std::function<void()> ok,
                                            const std::string& cancelText, std::function<void()> cancel) {
            alerts.push_back({title, message, okText, cancelText, ok, cancel});
        };
        // Counts the request to quit, so the OK action can be run without ending the test process.
        GameLinks::get().endApplication = [this] { ++ended; };
    }
    std::vector<Alert> alerts;
    int ended = 0;
};

TEST_F(BackKey, OpensTheExitAlertWithItsTwoButtons) {
    startScreen();
    touches.key(KeyCode::KEY_BACK);
    ASSERT_EQ(alerts.size(), 1u);
    const Alert& a = alerts[0];
    EXPECT_EQ(a.title, "Do you want to exit the game?");
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(a.okText, "OK");
    EXPECT_EQ(a.cancelText, "Cancel");

    ASSERT_TRUE(a.cancel);
    // Cancel runs first: after OK the count would be 1 already, and a cancel that also quit would
    // be harder to tell apart.
    a.cancel();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Log::contains("Cancel"));
    ASSERT_TRUE(a.ok);
    a.ok();
    EXPECT_EQ(ended, 1);
}

TEST_F(BackKey, OtherKeysShowNothing) {
    startScreen();
    touches.key(KeyCode::KEY_MENU);
    // Escape is not treated as a second back key.
    touches.key(KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(BackKey, OnePressOpensOneAlertHoweverManyLayersListen) {
    CommonLayer* layer = startScreen();
    // With the top bar and a second layer on top, several layers are on the stage for one press.
    TopBar* bar = TopBar::create(nullptr);
    ASSERT_NE(bar, nullptr);
    layer->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
    CommonLayer* popup = CommonLayer::create();
    layer->addChild(popup, 200);

    touches.key(KeyCode::KEY_BACK);
    EXPECT_EQ(alerts.size(), 1u);
    frames.step();
    // A press in a later frame opens an alert of its own, so the limit holds for one press and not
    // for the screen's whole life.
    touches.key(KeyCode::KEY_BACK);
    EXPECT_EQ(alerts.size(), 2u);
}

// Popups leave the key to the screen below: see PopupKinds in popup_test.cpp.

TEST_F(BackKey, ALayerOffTheStageHearsNothingAndOnceWhenBack) {
    Scene* scene = Scene::create();
    CommonLayer* layer = CommonLayer::create();
    // The test's own reference keeps the layer alive while it has no parent; it is given back at
    // the end.
    layer->retain();
    scene->addChild(layer);
    runScene(scene);
    // Removed without cleanup, so leaving the stage must by itself be enough to silence the key.
    scene->removeChild(layer, false);
    touches.key(KeyCode::KEY_BACK);
    EXPECT_TRUE(alerts.empty());

    scene->addChild(layer);
    frames.step();
    touches.key(KeyCode::KEY_BACK);
    EXPECT_EQ(alerts.size(), 1u);
    // Coming back must leave a single listener, not a second one beside the first. The alert count
    // alone might not show a duplicate, since one press opens one alert however many layers
    // listen.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 1u);
    layer->release();
}

// ---- Two-phase construction

// A layer that counts its inits and fails the ones it is told to.
class CountedLayer : public CommonLayer {
public:
    // The arguments are handed on to init. The counter lives with the caller, so it can still be
    // read after a failed layer has been freed.
    static CountedLayer* create(bool ok, int* inits) { return game::create<CountedLayer>(ok, inits); }
    using CommonLayer::init;
    // This overload would hide the base class's init, which the using line above keeps visible.
    // When ok is false the base init is skipped, so the failure comes before the screen has built
    // anything.
    bool init(bool ok, int* inits) {
        ++*inits;
        return ok && CommonLayer::init();
    }

protected:
    CountedLayer() = default;
    // The constructor is protected, so layers come from the create helpers; Construct needs
    // friendship to reach it.
    friend struct game::Construct;
};

TEST_F(ScreenTest, CreateHandsBackAnAutoreleasedLayerOrNothing) {
    int inits = 0;
    const long live = Ref::liveCount();
    EXPECT_EQ(CountedLayer::create(false, &inits), nullptr);
    EXPECT_EQ(game::scene<CountedLayer>(false, &inits), nullptr) << "a scene without its layer";
    EXPECT_EQ(inits, 2);
    // The pool has not been drained, so a failed layer that was merely waiting there would still
    // be counted: it must be freed at once.
    EXPECT_EQ(Ref::liveCount(), live) << "a failed init left its layer behind";

    CountedLayer* layer = CountedLayer::create(true, &inits);
    ASSERT_NE(layer, nullptr);
    // That single reference belongs to the autorelease pool, so a caller who wants to keep the
    // layer must retain it or add it to a parent.
    EXPECT_EQ(layer->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::contains(layer));

    Scene* scene = game::scene<CountedLayer>(true, &inits);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(all<CountedLayer>(scene).size(), 1u);
    // Two failed calls and two good ones, with one init for each.
    EXPECT_EQ(inits, 4);
}

// ---- Life token

TEST_F(ScreenTest, LifeTokenEndsWhenTheLayerLeavesTheStage) {
    CommonLayer* layer = startScreen();
    // Without this reference, removal could free the layer and the later reads of its token would
    // touch freed memory. It also shows that the token ends on leaving the stage, not on
    // destruction.
    layer->retain();
    // A weak reference does not prolong the token, so it can report when the token ends.
    std::weak_ptr<void> watched = layer->lifeToken.watch();
    frames.step();
    EXPECT_FALSE(watched.expired()) << "the token ended while the screen was up";
    layer->removeFromParentAndCleanup(true);
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(layer->lifeToken.isValid());
    layer->release();
}

// ---- Level-up share

TEST_F(ScreenTest, ShareWithoutFacebookShowsTheHintOnTheLayerThatOwnsTheButton) {
    CommonLayer* layer = startScreen();
    ModalLayer* levelUp = ModalLayer::create();
    layer->addChild(levelUp, 200, 1999);
    bool posted = false;
    GameLinks::get().FBPublishFeed = [&](const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&) { posted = true; };

    // Called on the level-up layer and not on the screen below, so the hint must become a child of
    // that layer.
    levelUp->menuActionLevelupShare(nullptr);
    EXPECT_FALSE(posted);
    auto boxes = all<PopupLayer>(levelUp);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getParent(), levelUp);
    // The hint uses order 200, unlike the network boxes with their 10000.
    EXPECT_EQ(boxes[0]->getLocalZOrder(), 200);
    EXPECT_NE(screens_test::labelWithText(boxes[0], "Facebook Not Connected"), nullptr);
    EXPECT_NE(screens_test::labelWithText(boxes[0], "To share your play with friends,\nyou need to connect Facebook."),
              nullptr);
    EXPECT_EQ(all<Button>(boxes[0]).size(), 1u);
}

TEST_F(ScreenTest, ShareWithFacebookPostsTheLevel) {
    CommonLayer* layer = startScreen();
    // The level must appear in the shared text. The packet's first reference passes to StaticVars,
    // and setPlayer releases it when the player is replaced.
    setPlayer(makePlayer(17, 0, 0, 100, 0, 0));
    std::vector<std::string> feed;
    GameLinks::get().isFBSessionOpened = [] { return true; };
    // The five texts are kept by position, so the checks below depend on the order of the hook's
    // parameters.
    GameLinks::get().FBPublishFeed = [&](const std::string& a, const std::string& b, const std::string& c,
                                         const std::string& d, const std::string& e) { feed = {a, b, c, d, e}; };

    layer->menuActionLevelupShare(nullptr);
    ASSERT_EQ(feed.size(), 5u);
    EXPECT_FALSE(feed[0].empty());
    // Only the ending is compared, which leaves the server's address in front of it free to
    // differ.
    EXPECT_TRUE(endsWith(feed[1], "/zuzazadiduzedi/images/icon_fbshare_quendiro.png")) << feed[1];
    EXPECT_EQ(feed[2], "Wow! Level Up on QUENDIRO!");
    EXPECT_EQ(feed[3], "");
    EXPECT_EQ(feed[4], "I have leveled up to 17! Come and Play Quendiro with me!");
    EXPECT_TRUE(all<PopupLayer>(layer).empty());
}

// ---- Fireworks

struct BurstCase {
    float w, h;
    // The scripted random numbers: r1 sets the horizontal offset and r2 the vertical one.
    uint32_t r1, r2;
    Vec2 point;
};

class Fireworks : public ScreenTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(Fireworks, TwoBurstsAtOnePointInTheMiddleOfTheNode) {
    const BurstCase& c = GetParam();
    CommonLayer* layer = startScreen();
    Node* target = Node::create();
    target->setContentSize(Size(c.w, c.h));
    layer->rootNode->addChild(target);

    // Two numbers are enough for two bursts, because the point is drawn once and shared by both.
    Random::script({c.r1, c.r2});
    layer->fireworks(target);
    auto systems = all<ParticleSystem>(target);
    ASSERT_EQ(systems.size(), 2u);
    for (ParticleSystem* s : systems) {
        EXPECT_NEAR(s->getPositionX(), c.point.x, 1e-3);
        EXPECT_NEAR(s->getPositionY(), c.point.y, 1e-3);
        EXPECT_EQ(s->getLocalZOrder(), 10);
        EXPECT_FLOAT_EQ(s->getLife(), 1.0f);
        // A life of 1.0 with a variation of 0.5 lasts at most 1.5 seconds, which is the middle
        // part of the wait at the end of this test.
        EXPECT_FLOAT_EQ(s->getLifeVar(), 0.5f);
        EXPECT_FLOAT_EQ(s->getScale(), 1.5f);
        EXPECT_TRUE(s->isAutoRemoveOnFinish());
        ASSERT_NE(s->getTexture(), nullptr);
        EXPECT_TRUE(endsWith(s->getTexture()->getPath(), "particle_firework.png"));
    }
    // The first burst is white and the second yellow. Both keep their colour and fade out through
    // alpha, from 1 to 0.
    EXPECT_EQ(systems[0]->getStartColor(), Color4F(1, 1, 1, 1));
    EXPECT_EQ(systems[0]->getEndColor(), Color4F(1, 1, 1, 0));
    EXPECT_EQ(systems[1]->getStartColor(), Color4F(1, 1, 0, 1));
    EXPECT_EQ(systems[1]->getEndColor(), Color4F(1, 1, 0, 0));

    // Both go once their bursts are over.
    frames.advance(0.1 + 1.5 + 0.1);
    // The node itself stays on the layer, so the bursts must have removed themselves.
    EXPECT_TRUE(all<ParticleSystem>(target).empty());
}

// Each coordinate is 0.15 of the side plus the random number modulo the whole part of 0.7 of it.
// For 200x100 that is 30 + r1 % 140 and 15 + r2 % 70, so 139 gives 169 and 140 wraps to 30. The
// largest 32-bit number gives 30 + 115 = 145 and must stay unsigned. At width 1 the range is 0,
// and a remainder by zero has to be avoided.
INSTANTIATE_TEST_SUITE_P(
    Points, Fireworks,
    ::testing::Values(BurstCase{200, 100, 0, 0, {30, 15}},           // lowest corner of the middle
                      BurstCase{200, 100, 139, 69, {169, 84}},       // highest
                      BurstCase{200, 100, 140, 70, {30, 15}},        // remainders wrap
                      BurstCase{200, 100, 4294967295u, 4294967295u, {30 + 4294967295u % 140, 15 + 4294967295u % 70}},
                      BurstCase{1, 100, 12345, 0, {0.15f, 15}},      // narrower than its range: offset 0
                      BurstCase{0, 0, 7, 9, {0, 0}}),                 // no size at all
    [](const auto& info) {
        // Four cases share one size, so the random numbers are part of the name to keep it unique.
        return testsupport::caseName(info.param.w, info.param.h, info.param.r1, info.param.r2);
    });

} // namespace
