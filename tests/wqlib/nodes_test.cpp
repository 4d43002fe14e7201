/*
 * Runs WqLib's tree-walking helpers on one fixed node tree and checks which nodes each of them
 * reaches. The helpers differ in how far they walk: fades and opacity reach the whole tree, tints
 * and colour stop at labels, and pausing follows sprites alone. The fixture builds the tree afresh
 * for each test and runs it in a scene, and the tests advance frames by hand where an action has
 * to progress.
 */
#include "WqLib.h"

#include "EngineTest.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// scene
//   root (Node)
//     sprite            - spriteChild (Sprite)
//                       - label (Label) - underLabel (Sprite)
//     plain (Node)      - underPlain (Sprite)
class NodeTree : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::Scene::create();
        root = engine::Node::create();
        sprite = engine::Sprite::create();
        spriteChild = engine::Sprite::create();
        label = engine::Label::createWithSystemFont("7", "Arial-BoldMT", 18);
        underLabel = engine::Sprite::create();
        plain = engine::Node::create();
        underPlain = engine::Sprite::create();
        scene->addChild(root);
        root->addChild(sprite);
        root->addChild(plain);
        sprite->addChild(spriteChild);
        sprite->addChild(label);
        label->addChild(underLabel);
        plain->addChild(underPlain);
        runScene(scene);
    }
    // The scene is left out because the helpers are started at root, one level below it.
    std::vector<engine::Node*> all() const { return {root, sprite, spriteChild, label, underLabel, plain, underPlain}; }

    engine::Scene* scene = nullptr;
    engine::Node *root = nullptr, *sprite = nullptr, *spriteChild = nullptr, *label = nullptr, *underLabel = nullptr,
                 *plain = nullptr, *underPlain = nullptr;
};

TEST_F(NodeTree, EveryNodeRunsItsOwnCopyOfTheAction) {
    auto* fade = engine::FadeTo::create(0.3f, 40);
    runActionWithChildren(root, fade);
    for (auto* node : all()) EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << node->getDescription();
    EXPECT_EQ(fade->getTarget(), nullptr); // the action passed in never runs
    // Half a second is longer than the 0.3 s fade, so each copy has ended and the opacity is
    // exactly 40.
    frames.advance(0.5);
    for (auto* node : all()) EXPECT_EQ(node->getOpacity(), 40) << node->getDescription();
}

TEST_F(NodeTree, TintActionsLeaveLabelsAndTheirSubtreesAlone) {
    for (engine::Action* tint : {static_cast<engine::Action*>(engine::TintTo::create(0.2f, 10, 20, 30)),
                                 static_cast<engine::Action*>(engine::TintBy::create(0.2f, -5, 0, 0))}) {
        runActionWithChildren(root, tint);
    }
    // Two tints were started, so 2 running actions per node. Plain nodes get them too, although
    // setColorWithChildren leaves their colour alone.
    for (auto* node : {root, sprite, spriteChild, plain, underPlain}) EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(underLabel->getNumberOfRunningActions(), 0u);
}

// A null node or a null action must be accepted by each helper, and nothing may have been started
// on the tree afterwards.
TEST_F(NodeTree, MissingNodeOrActionDoesNothing) {
    runActionWithChildren(nullptr, engine::FadeOut::create(1));
    runActionWithChildren(root, nullptr);
    setOpacityWithChildren(nullptr, 0);
    setColorWithChildren(nullptr, engine::Color3B::RED);
    pauseActionWithChildren(nullptr);
    resumeActionWithChildren(nullptr);
    for (auto* node : all()) EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Unlike colour, opacity is set on plain nodes, on labels and on what hangs under a label.
TEST_F(NodeTree, OpacityReachesEveryNode) {
    setOpacityWithChildren(root, 90);
    for (auto* node : all()) EXPECT_EQ(node->getOpacity(), 90) << node->getDescription();
}

TEST_F(NodeTree, ColourGoesToSpritesOnlyAndSkipsLabelSubtrees) {
    const engine::Color3B grey(100, 100, 100);
    setColorWithChildren(root, grey);
    EXPECT_EQ(sprite->getColor(), grey);
    EXPECT_EQ(spriteChild->getColor(), grey);
    EXPECT_EQ(underPlain->getColor(), grey); // passed on through a plain node
    EXPECT_EQ(root->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(plain->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(underLabel->getColor(), engine::Color3B::WHITE);
}

// The node passed in need not be a sprite: root stays unpaused, yet its sprite child is paused.
// The walk is narrower than the one for colour, which does pass through a plain node to
// underPlain.
TEST_F(NodeTree, PauseAndResumeFollowSpriteChildrenOnly) {
    pauseActionWithChildren(root);
    EXPECT_FALSE(root->isPaused());
    EXPECT_TRUE(sprite->isPaused());
    EXPECT_TRUE(spriteChild->isPaused());
    EXPECT_FALSE(label->isPaused());
    EXPECT_FALSE(underLabel->isPaused()); // under a label: skipped with it
    EXPECT_FALSE(plain->isPaused());
    EXPECT_FALSE(underPlain->isPaused()); // under a plain node: skipped with it

    // The action is added while the sprite is already paused, so it must wait: x stays 0 for half
    // a second and changes only after the resume.
    auto* move = engine::MoveBy::create(1.0f, engine::Vec2(60, 0));
    sprite->runAction(move);
    frames.advance(0.5);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 0);

    resumeActionWithChildren(root);
    EXPECT_FALSE(sprite->isPaused());
    EXPECT_FALSE(spriteChild->isPaused());
    frames.advance(0.5);
    EXPECT_GT(sprite->getPositionX(), 0);
}

} // namespace
