/*
 * Checks which scene-graph key listeners hear a key and in what order. The fixture puts a popup
 * above a screen, and the handlers that listen installs append to one shared log. Each test sends
 * keys straight to the dispatcher, changes the tree between or during them, and compares the whole
 * log. The order of log entries is the order of delivery, so a listener that is skipped, repeated
 * or called out of turn shows up.
 */
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Ref.h"
#include "base/WeakNodeRef.h"
#include "input/Event.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerKeyboard.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/KeyCode.h"

#include "EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// A screen with a popup over it, both listening for keys; the popup swallows touches.
class KeyboardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene(Scene::create());
        screen = Node::create();
        scene->addChild(screen);
        popup = Node::create();
        // At z 10 the popup lies above the screen, which is why its entries come first in the log.
        scene->addChild(popup, 10);
        auto* blocker = EventListenerTouchOneByOne::create();
        blocker->setSwallowTouches(true);
        blocker->onTouchBegan = [](Touch*, Event*) { return true; };
        dispatcher()->addEventListenerWithSceneGraphPriority(blocker, popup);
        listen(screen, "screen");
        listen(popup, "popup");
        // Draining drops the pool's references, so the tree alone keeps the nodes. Without this,
        // removing the popup in a handler would not destroy it, and the weak reference check would
        // fail.
        AutoreleasePool::drain();
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    EventListenerKeyboard* listen(Node* target, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        // The name is captured by value because the handler runs long after listen has returned.
        l->onKeyPressed = [this, name](KeyCode code, Event* e) {
            log.push_back(name + (code == KeyCode::KEY_BACK ? ":back" : ":other"));
            EXPECT_EQ(e->getType(), Event::Type::KEYBOARD);
        };
        l->onKeyReleased = [this, name](KeyCode, Event*) { log.push_back(name + ":released"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, target);
        return l;
    }

    Scene* scene = nullptr;
    Node* screen = nullptr;
    Node* popup = nullptr;
    std::vector<std::string> log;
};

TEST_F(KeyboardTest, EveryOnStageListenerGetsTheKeyTopMostFirstDespiteASwallowingPopup) {
    Node* offStage = Node::create();
    offStage->retain();
    // This node never joins the scene, so its listener must add nothing to the log.
    listen(offStage, "offStage");
    dispatcher()->touchBegan(0, Vec2(1, 1)); // the popup swallows this; keys are another matter
    dispatcher()->keyPressed(KeyCode::KEY_BACK);
    dispatcher()->keyReleased(KeyCode::KEY_BACK);
    EXPECT_THAT(log, ElementsAre("popup:back", "screen:back", "popup:released", "screen:released"));
    offStage->release();
}

TEST_F(KeyboardTest, PopupClosingItselfOnTheBackKeyLetsTheScreenBelowHearIt) {
    // This is a second key listener on the same popup. It runs after the one from SetUp, so
    // listeners of one node are called in the order they were added.
    auto* closer = listen(popup, "closer");
    closer->onKeyPressed = [this](KeyCode, Event* e) {
        log.push_back("closer:back");
        e->getCurrentTarget()->removeFromParent(); // destroys the popup with its listeners
    };
    WeakNodeRef weak(popup);
    dispatcher()->keyPressed(KeyCode::KEY_BACK);
    EXPECT_THAT(log, ElementsAre("popup:back", "closer:back", "screen:back"));
    EXPECT_EQ(weak.get(), nullptr);
    // Four listeners existed: the popup's touch blocker, its two key listeners and the screen's.
    // The first three must go with the popup.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u); // the screen's key listener

    log.clear();
    dispatcher()->keyPressed(KeyCode::KEY_BACK);
    EXPECT_THAT(log, ElementsAre("screen:back"));
}

TEST_F(KeyboardTest, ExitedScreenHearsNothingUntilItIsBackOnTheStage) {
    screen->retain();
    // Passing false skips the cleanup, so the listener stays registered and can hear keys again
    // once the screen is back.
    screen->removeFromParentAndCleanup(false);
    dispatcher()->keyPressed(KeyCode::KEY_BACK);
    EXPECT_THAT(log, ElementsAre("popup:back"));
    // At z 20 the screen is now above the popup at 10, so the order of the two flips for the next
    // key.
    scene->addChild(screen, 20);
    dispatcher()->keyPressed(KeyCode::KEY_ESCAPE);
    EXPECT_THAT(log, ElementsAre("popup:back", "screen:other", "popup:other"));
    screen->release();
}

} // namespace
