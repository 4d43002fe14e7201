// The shared harness drives the engine the way screen tests will: a scene run through the frame
// driver, touches injected at node centres and tag paths, the recorded frame read back.
#include "EngineTest.h"
#include "NodeLookup.h"

#include "2d/LayerColor.h"
#include "2d/Scene.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"
#include "platform/Settings.h"
#include "render/FrameRecord.h"

#include <fstream>

using namespace engine;
using testsupport::EngineTest;

namespace {

class HarnessTest : public EngineTest {};

// The hit test runs in the box's own space, so the same 100 x 50 rectangle works wherever the box
// stands. Returning false for a point outside leaves the touch unclaimed, so the other box can
// still get it. The listener keeps the raw hits pointer, so the vector must outlive the box's
// listener.
LayerColor* addBox(Node* parent, int tag, const Vec2& at, std::vector<int>* hits) {
    LayerColor* box = LayerColor::create(Color4B(200, 0, 0, 255), 100, 50);
    box->setPosition(at);
    parent->addChild(box, 0, tag);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [box, tag, hits](Touch* t, Event*) {
        Vec2 p = box->convertToNodeSpace(t->getLocation());
        if (!Rect(0, 0, 100, 50).containsPoint(p)) return false;
        hits->push_back(tag);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, box);
    return box;
}

TEST_F(HarnessTest, TapsReachNodesFoundByTagPathAndTheFrameRecordsThem) {
    std::vector<int> hits;
    Scene* scene = Scene::create();
    Node* screen = Node::create();
    scene->addChild(screen, 0, 1002);
    addBox(screen, 7, Vec2(100, 100), &hits);
    addBox(screen, 8, Vec2(400, 300), &hits);
    runScene(scene);

    Node* eight = testsupport::findByTagPath(scene, "1002/8");
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(testsupport::findByTagPath(scene, "1002/9"), nullptr);
    // The centre of box 8 is (450, 325), so this tap logs 8. The point (150, 125) is (50, 25)
    // inside box 7 and logs 7, while (5, 5) lies in neither box and logs nothing. The expected
    // list is therefore in tap order, not in tag order.
    touches.tapNode(eight);
    touches.tap(Vec2(150, 125));
    touches.tap(Vec2(5, 5));
    EXPECT_EQ(hits, (std::vector<int>{8, 7}));

    auto drawn = lastFrame().byTagPath("1002/8");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->worldRect, Rect(400, 300, 100, 50));
}

TEST_F(HarnessTest, StepUntilStopsWhenTheConditionHoldsWithinItsBudget) {
    Scene* scene = Scene::create();
    Node* mover = Node::create();
    scene->addChild(mover);
    runScene(scene);
    mover->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    EXPECT_TRUE(frames.stepUntil([&] { return mover->getPositionX() >= 100; }, 40));
    // The condition never holds, so this call can only end by using up its 5 steps, and it must
    // report that as false.
    EXPECT_FALSE(frames.stepUntil([] { return false; }, 5));
}

TEST_F(HarnessTest, SettingsFlushLandsInThisTestsWritableFolder) {
    Settings::getInstance()->setIntegerForKey("playcount", 3);
    ASSERT_TRUE(Settings::getInstance()->flush());
    // The file name is appended directly, so the path has to end with a separator.
    std::ifstream file(writable.path() + "settings.json");
    EXPECT_TRUE(file.good());
}

TEST_F(HarnessTest, EngineErrorsAreCollectedForTheTest) {
    allowEngineErrors();
    Node::create()->addChild(nullptr);
    // The null child is reported once, and the count shows that the report reached the fixture's
    // list.
    EXPECT_EQ(engineErrors().size(), 1u);
}

} // namespace
