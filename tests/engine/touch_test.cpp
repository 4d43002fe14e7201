/*
 * Feeds made-up touches straight into the director's event dispatcher and compares the order in
 * which handlers run with an expected list. Each test builds nodes under a running scene and
 * attaches listeners whose handlers append "name:phase" lines to one shared log. The dispatcher
 * asks listeners from the topmost drawn node downwards, and a listener that returns true from its
 * began handler has claimed the touch and hears its later phases. Node, listener and touch order
 * therefore all show up as log order, so the sequence in which nodes are added matters in nearly
 * every test.
 */
#include "2d/Node.h"
#include "base/Ref.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/WeakNodeRef.h"
#include "input/Event.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"

#include "CaseName.h"
#include "EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A touch listener that writes "name:phase" lines and claims or swallows as configured.
struct Probe {
    std::vector<std::string>* log;
    std::string name;
    bool claim = true;
    bool swallow = false;
};

class TouchTest : public testsupport::EngineTest {
protected:
    // The base fixture is set up before a scene is run on top of it. Nodes have to hang below this
    // running scene to be on stage and hear touches.
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene(Scene::create());
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // With a null parent nothing but the autorelease pool holds the node, so a caller that needs
    // it for longer has to retain it. Siblings of equal z are drawn in the order they were added,
    // so the later one lies on top.
    Node* node(Node* parent, int z = 0) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 100));
        if (parent) parent->addChild(n, z);
        return n;
    }

    // Name and claim are captured by value because the handlers outlive this call. The listener is
    // returned so that a test can replace single handlers; a replacement loses the logging and has
    // to push its own line.
    EventListenerTouchOneByOne* listen(Node* target, const std::string& name, bool claim = true, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The returned value is the claim: false means no moved, ended or cancelled line will
        // follow for this touch.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, target);
        return l;
    }

    // No move lies between the two phases, so a claiming listener adds exactly two lines per tap:
    // began and ended.
    void tap(int id = 0, Vec2 at = Vec2(50, 50)) {
        dispatcher()->touchBegan(id, at);
        dispatcher()->touchEnded(id, at);
    }

    Scene* scene = nullptr;
    // Shared by all listeners of a test, so it records the order between them and not just the
    // calls of each. Tests with several stages clear it in between.
    std::vector<std::string> log;
};

// ---- Priority

TEST_F(TouchTest, TopMostDrawnNodeIsAskedFirstRecomputedForEveryEvent) {
    // Walk: scene, under (z -1 of parent), its child g, parent, over (z 1), last. g has global z 1.
    Node* parent = node(scene);
    Node* under = node(parent, -1);
    Node* g = node(under);
    g->setGlobalZOrder(1);
    Node* over = node(parent, 1);
    Node* last = node(scene);
    last->setVisible(false); // visibility does not matter to the dispatcher
    // All of them decline, so every listener is asked and no ended lines mix into the order under
    // test.
    for (auto [n, name] : std::vector<std::pair<Node*, std::string>>{
             {scene, "scene"}, {parent, "parent"}, {under, "under"}, {g, "g"}, {over, "over1"}, {last, "last"}})
        listen(n, name, false);
    listen(over, "over2", false); // same node: after the first in the order added

    tap();
    // This is the walk read backwards, last, over, parent, g, under, scene, with g pulled to the
    // front because its global z of 1 outranks the zeros of the others.
    EXPECT_THAT(log, ElementsAre("g:began", "last:began", "over1:began", "over2:began", "parent:began",
                                 "under:began", "scene:began"));

    log.clear();
    // Listeners are not registered again, so the new order has to come from the nodes. A negative
    // local z puts a child before its own parent in the walk, which is why last is now asked even
    // after scene.
    last->setLocalZOrder(-5); // now first in the scene's walk: drawn below everything
    tap();
    EXPECT_THAT(log, ElementsAre("g:began", "over1:began", "over2:began", "parent:began", "under:began",
                                 "scene:began", "last:began"));
}

// ---- Claims and swallowing: three buttons drawn above one another

struct SwallowCase {
    const char* label;
    bool claim[3];   // bottom, middle, top
    bool swallow[3];
    // The complete log of one tap, so a listener that should have stayed silent fails the case
    // just as a missing one does.
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument lookup and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const SwallowCase& c, std::ostream* os) { *os << c.label; }

// TouchTest already brings in the test base class, so only the parameter interface is added here.
class SwallowTable : public TouchTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowTable, OnlyAClaimedTouchIsSwallowed) {
    const SwallowCase& c = GetParam();
    const char* names[3] = {"bottom", "middle", "top"};
    // Equal z and ascending order of adding put index 2 on top, so the names are asked in the
    // reverse of the array order.
    for (int i = 0; i < 3; ++i) listen(node(scene), names[i], c.claim[i], c.swallow[i]);
    tap();
    EXPECT_EQ(log, c.expected) << c.label;
}

// Swallowing takes effect only together with a claim. When the middle one claims and swallows, top
// was asked before it and keeps its own claim, bottom is never asked, and the end goes to top and
// middle. When a swallowing top returns false, the other two are asked as if it were not there.
// Labels also become the test names, so they have to stay distinct after conversion.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SwallowTable,
    ::testing::Values(
        SwallowCase{"nobody claims", {false, false, false}, {false, false, false},
                    {"top:began", "middle:began", "bottom:began"}},
        SwallowCase{"all claim, none swallows", {true, true, true}, {false, false, false},
                    {"top:began", "middle:began", "bottom:began", "top:ended", "middle:ended", "bottom:ended"}},
        SwallowCase{"top claims and swallows", {true, true, true}, {false, false, true}, {"top:began", "top:ended"}},
        SwallowCase{"middle claims and swallows", {true, true, true}, {false, true, false},
                    {"top:began", "middle:began", "top:ended", "middle:ended"}},
        SwallowCase{"swallowing top declines: the touch goes on", {true, true, false}, {false, false, true},
                    {"top:began", "middle:began", "bottom:began", "middle:ended", "bottom:ended"}},
        SwallowCase{"every listener swallows, only the bottom claims", {true, false, false}, {true, true, true},
                    {"top:began", "middle:began", "bottom:began", "bottom:ended"}}),
    [](const auto& info) { return testsupport::caseName(info.param.label); });

TEST_F(TouchTest, MovesEndsAndCancelsGoOnlyToClaimersWithTheLocationsAsDelivered) {
    listen(node(scene), "bottom", true);
    listen(node(scene), "middle", false);
    // Kept in a variable because its moved handler is replaced below; began and cancelled still
    // log through listen().
    auto* top = listen(node(scene), "top", true);
    std::vector<Vec2> seen; // start, previous, current, delta at every move
    top->onTouchMoved = [&](Touch* t, Event* e) {
        log.push_back("top:moved");
        EXPECT_NE(e->getCurrentTarget(), nullptr);
        // Overwritten by each move, so after two moves it holds the values of the second alone.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };

    dispatcher()->touchBegan(3, Vec2(10, 10));
    dispatcher()->touchMoved(3, Vec2(15, 30));
    dispatcher()->touchMoved(3, Vec2(25, 20));
    // The start stays at the began location while previous follows the last move. The delta is
    // current minus previous: 25 - 15 = 10 and 20 - 30 = -10.
    EXPECT_THAT(seen, ElementsAre(Vec2(10, 10), Vec2(15, 30), Vec2(25, 20), Vec2(10, -10)));
    dispatcher()->touchCancelled(3, Vec2(25, 20));
    dispatcher()->touchMoved(3, Vec2(0, 0)); // the touch is over: nobody hears it

    EXPECT_THAT(log, ElementsAre("top:began", "middle:began", "bottom:began", "top:moved", "bottom:moved",
                                 "top:moved", "bottom:moved", "top:cancelled", "bottom:cancelled"));
}

TEST_F(TouchTest, MissingHandlersAreSkippedAndABeganWithoutHandlerClaimsNothing) {
    auto* silent = EventListenerTouchOneByOne::create();
    // Swallowing is switched on to show that it has no effect without a claim: this listener is
    // asked first at z 5, yet the two below it still get the touch.
    silent->setSwallowTouches(true);
    dispatcher()->addEventListenerWithSceneGraphPriority(silent, node(scene, 5));
    auto* onlyBegan = EventListenerTouchOneByOne::create();
    // It claims the touch but has no moved or cancelled handler, so those phases pass over it and
    // reach "below" alone.
    onlyBegan->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("onlyBegan:began");
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(onlyBegan, node(scene, 4));
    listen(node(scene), "below");

    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->touchMoved(0, Vec2(2, 2));
    dispatcher()->touchCancelled(0, Vec2(2, 2));
    EXPECT_THAT(log, ElementsAre("onlyBegan:began", "below:began", "below:moved", "below:cancelled"));
}

// ---- Changes during dispatch

TEST_F(TouchTest, ListenerRemovedDuringAnEventGetsNothingMoreNotEvenTheRestOfIt) {
    auto* bottom = listen(node(scene), "bottom");
    auto* top = listen(node(scene), "top");
    // Top is asked first, so bottom is unregistered while the same began event is still on its way
    // to it.
    top->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top:began");
        dispatcher()->removeEventListener(bottom);
        return true;
    };
    tap();
    EXPECT_THAT(log, ElementsAre("top:began", "top:ended"));
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);

    // A claimer removed between began and ended hears no end.
    log.clear();
    // At z -1 this one is asked last, while "third", added after top at the same z, is asked
    // first. The removed claimer therefore stood at the head of the claim order, and the two
    // behind it must still get their end.
    listen(node(scene, -1), "lowest");
    auto* third = listen(node(scene), "third");
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->removeEventListener(third);
    dispatcher()->touchEnded(0, Vec2(1, 1));
    EXPECT_THAT(log, ElementsAre("third:began", "top:began", "lowest:began", "top:ended", "lowest:ended"));
}

TEST_F(TouchTest, HandlerMayDestroyItsOwnNodeWhichLivesUntilTheHandlerReturns) {
    Node* button = node(scene);
    button->setTag(7);
    auto* l = listen(button, "button");
    // A weak reference does not keep the button alive, so it can tell when the node is really
    // destroyed.
    WeakNodeRef weak(button);
    // Starts at a value other than the tag, so the check at the end also proves that the handler
    // ran.
    int tagAfterRemoval = 0;
    l->onTouchEnded = [&](Touch*, Event* e) {
        Node* self = e->getCurrentTarget();
        self->removeFromParent(); // the scene held the only reference
        tagAfterRemoval = self->getTag();
        EXPECT_NE(weak.get(), nullptr);
    };
    // Drops the pool's references to the freshly created objects. Without this the button would
    // outlive its removal and the final null check would fail.
    AutoreleasePool::drain();
    tap();
    EXPECT_EQ(tagAfterRemoval, 7);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(dispatcher()->listenerCount(), 0u); // gone with its node
}

TEST_F(TouchTest, ButtonThatClosesItsPopupStopsThePopupsOtherListeners) {
    listen(scene, "screen");
    // At z 10 the popup and its children are asked before the screen's own listener.
    Node* popup = node(scene, 10);
    listen(popup, "popupBackground"); // below its buttons
    Node* close = node(popup);
    auto* closeListener = listen(close, "close");
    // The child at z -1 is drawn before the popup itself, so its listener comes after the
    // background's. The popup thus has claimers on both sides of its own node.
    listen(node(popup, -1), "behindBackground");
    WeakNodeRef weakPopup(popup), weakClose(close);
    closeListener->onTouchEnded = [&](Touch*, Event*) {
        log.push_back("close:ended");
        // Takes all three popup nodes off the stage in the middle of the ended event. Background
        // and behindBackground had claimed the touch but get no end, while screen, outside the
        // popup, still does.
        popup->removeFromParent();
    };
    AutoreleasePool::drain();
    tap();
    EXPECT_THAT(log, ElementsAre("close:began", "popupBackground:began", "behindBackground:began",
                                 "screen:began", "close:ended", "screen:ended"));
    EXPECT_EQ(weakPopup.get(), nullptr);
    EXPECT_EQ(weakClose.get(), nullptr);
    // Only the screen's listener is left; those of the popup and its children went with their
    // nodes.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
}

TEST_F(TouchTest, ListenerAddedDuringAnEventJoinsAtTheNextEvent) {
    Node* top = node(scene, 5);
    auto* bottom = listen(node(scene), "bottom");
    bool added = false;
    bottom->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("bottom:began");
        // The node lies above bottom, so "late" would have been asked first had it been registered
        // in time. The flag keeps the second tap from adding another listener.
        if (!added) listen(top, "late");
        added = true;
        return true;
    };
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->touchEnded(0, Vec2(1, 1)); // the late one did not claim this touch
    // A new touch, for which the late listener is asked in its regular place, before bottom.
    tap(1);
    EXPECT_THAT(log, ElementsAre("bottom:began", "bottom:ended", "late:began", "bottom:began", "late:ended",
                                 "bottom:ended"));
}

// ---- Stage state

TEST_F(TouchTest, OffStageAndPausedNodesGetNothingHiddenOnesDo) {
    Node* loose = node(nullptr); // never added
    // No parent holds this node, so the test keeps its own reference and gives it back at the end.
    loose->retain();
    listen(loose, "loose");
    Node* removed = node(scene);
    removed->retain();
    listen(removed, "removed");
    // Without cleanup the listener stays registered with the node, which lets it hear touches
    // again below without a second call to listen().
    removed->removeFromParentAndCleanup(false);
    Node* hiddenParent = node(scene);
    hiddenParent->setVisible(false);
    listen(node(hiddenParent), "underHidden");
    Node* paused = node(scene);
    listen(paused, "paused");
    paused->pause();
    Scene* other = Scene::create(); // a scene that is not running
    Node* inOther = node(other);
    listen(inOther, "otherScene");

    tap();
    // Of the five listeners only the one under a hidden parent answers: being off stage or paused
    // silences a node, being invisible does not.
    EXPECT_THAT(log, ElementsAre("underHidden:began", "underHidden:ended"));

    log.clear();
    // At z 100 it is asked first. Paused was added after hiddenParent at the same z and so comes
    // before underHidden.
    scene->addChild(removed, 100); // back on the stage, on top
    paused->resume();
    tap();
    EXPECT_THAT(log, ElementsAre("removed:began", "paused:began", "underHidden:began", "removed:ended",
                                 "paused:ended", "underHidden:ended"));
    removed->release();
    loose->release();
}

TEST_F(TouchTest, DisabledDispatcherDropsEverything) {
    listen(node(scene), "button");
    dispatcher()->setEnabled(false);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->setEnabled(true);
    dispatcher()->touchEnded(0, Vec2(1, 1)); // its beginning was dropped
    EXPECT_THAT(log, IsEmpty());

    dispatcher()->touchBegan(1, Vec2(1, 1));
    dispatcher()->setEnabled(false);
    // No handler hears this end, but the dispatcher still drops the touch. If it kept the claim,
    // the move below would log "button:moved".
    dispatcher()->touchEnded(1, Vec2(1, 1));
    dispatcher()->setEnabled(true);
    dispatcher()->touchMoved(1, Vec2(2, 2)); // ended while disabled: forgotten
    EXPECT_THAT(log, ElementsAre("button:began"));
}

// ---- Several touches

TEST_F(TouchTest, EachTouchIdHasItsOwnClaimsAndSimultaneousTouchesGoInIdOrder) {
    auto* left = listen(node(scene), "left", true, true);
    auto* right = listen(node(scene), "right", true, true);
    // Each button claims only touches on its own half.
    left->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("left:began" + std::to_string(t->getID()));
        return t->getLocation().x < 100;
    };
    right->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("right:began" + std::to_string(t->getID()));
        return t->getLocation().x >= 100;
    };
    left->onTouchEnded = [&](Touch* t, Event*) { log.push_back("left:ended" + std::to_string(t->getID())); };
    right->onTouchEnded = [&](Touch* t, Event*) { log.push_back("right:ended" + std::to_string(t->getID())); };

    // Id 2 is passed first but id 1 is served first. Touch 1 at x 150 is claimed and swallowed by
    // right, so left is never asked. Touch 2 at x 50 is declined by right and goes on to left.
    // Neither button's position is set, so the halves exist only in the handlers' own comparisons.
    dispatcher()->touchesBegan({{2, Vec2(50, 0)}, {1, Vec2(150, 0)}});
    dispatcher()->touchEnded(2, Vec2(50, 0));
    dispatcher()->touchEnded(1, Vec2(150, 0));
    EXPECT_THAT(log, ElementsAre("right:began1", "right:began2", "left:began2", "left:ended2", "right:ended1"));
}

TEST_F(TouchTest, BeganAgainOnALiveIdCancelsTheOldTouchFirst) {
    listen(node(scene), "button");
    dispatcher()->touchBegan(0, Vec2(1, 1));
    // The id is still live, so its claimer first hears a cancel and is then asked afresh. One end
    // afterwards closes the second touch alone.
    dispatcher()->touchBegan(0, Vec2(2, 2));
    dispatcher()->touchEnded(0, Vec2(2, 2));
    EXPECT_THAT(log, ElementsAre("button:began", "button:cancelled", "button:began", "button:ended"));
}

TEST_F(TouchTest, RegisteringTwiceOrWithNullIsAnEngineError) {
    allowEngineErrors();
    auto* l = listen(node(scene), "button");
    // The listener already belongs to the button node. The refused call must leave that first
    // registration as it is, which the single began and ended after the tap confirm.
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, scene);
    EXPECT_EQ(engineErrors().size(), 2u);
    tap();
    EXPECT_THAT(log, ElementsAre("button:began", "button:ended"));
}

} // namespace
