/*
 * Builds sprites, render textures and draw nodes and checks them against the draw entries a
 * rendered frame records. The fixture loads a test atlas and runs a new scene; a test then adds
 * nodes to that scene, calls frames.step() and reads the entries of a node from lastFrame(). Tests
 * that look at size, texture or frame alone need no step. The render texture test takes another
 * path: it visits its sprites by hand between begin() and end() and reads the target's own record.
 */
#include "2d/DrawNode.h"
#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/MediaCaches.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Files.h"
#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// The scene is already running when a test body starts, so adding a node and stepping once is
// enough to get it recorded.
class SpriteTest : public testsupport::EngineTest {
protected:
    // The caches are emptied before the atlas is loaded, so test_frame_a.png and test_frame_b.png
    // come from this load and not from frames an earlier test left. Resetting after the load would
    // drop them again.
    void SetUp() override {
        EngineTest::SetUp();
        resetMediaCaches();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine/test_atlas.plist");
        scene = Scene::create();
        runScene(scene);
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetMediaCaches();
    }
    // A count other than one fails the test without ending it. With no entry the result is null,
    // so callers that go on to read several fields assert on it first; with several entries it is
    // the first.
    const FrameEntry* onlyEntryOf(Node* node) {
        auto entries = lastFrame().entriesOf(node);
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? nullptr : entries.front();
    }
    // Textures and frame entries carry the resolved path, so an expected path has to be resolved
    // in the same way before the two are compared.
    std::string full(const std::string& file) { return Files::getInstance()->fullPathForFilename(file); }
    Scene* scene = nullptr;
};

// Each row holds a callable, so a sprite is made inside the loop and a failure there is reported
// with the row's label. The sizes show where they come from: the same 320 x 200 photo gives 306 x
// 90 when a rect is passed, and its full size when its texture is.
TEST_F(SpriteTest, FactoriesGiveSizeOfImageRectOrFrameAndNullOnFailure) {
    struct Case {
        const char* what;
        std::function<Sprite*()> make;
        bool ok;
        Size size;
    } cases[] = {
        {"file", [] { return Sprite::create("engine/test_sprite.png"); }, true, Size(64, 32)},
        {"file rect", [] { return Sprite::create("engine/test_photo.jpg", Rect(0, 0, 306, 90)); }, true, Size(306, 90)},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("test_frame_a.png"); }, true, Size(40, 20)},
        {"frame", [] { return Sprite::createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("test_frame_b.png")); },
         true, Size(30, 30)},
        {"texture", [] { return Sprite::createWithTexture(TextureCache::getInstance()->addImage("engine/test_photo.jpg")); },
         true, Size(320, 200)},
        {"empty", [] { return Sprite::create(); }, true, Size(0, 0)},
        {"missing file", [] { return Sprite::create("ui/none.png"); }, false, Size()},
        {"missing file rect", [] { return Sprite::create("ui/none.png", Rect(0, 0, 5, 5)); }, false, Size()},
        {"unknown frame", [] { return Sprite::createWithSpriteFrameName("nope.png"); }, false, Size()},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, false, Size()},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }, false, Size()},
    };
    for (const Case& c : cases) {
        Sprite* sprite = c.make();
        ASSERT_EQ(sprite != nullptr, c.ok) << c.what;
        // A null that gets here was expected by its row, and there is nothing more to compare.
        if (!sprite) continue;
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.what;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.what;
    }
}

// The sprite starts on a 50 x 40 part of the photo, so a rect kept from the old image would show
// up as a wrong size after the change to the 64 x 32 picture.
TEST_F(SpriteTest, SetTextureShowsTheWholeNewImageAndIgnoresMissingFiles) {
    Sprite* sprite = Sprite::create("engine/test_photo.jpg", Rect(10, 10, 50, 40));
    sprite->setTexture("engine/test_sprite.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->getTexture()->getPath(), full("engine/test_sprite.png"));

    // Emptying the log first makes sure the file name found below was logged by this failed load.
    Log::clear();
    sprite->setTexture("ui/missing_switch.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getTexture()->getPath(), full("engine/test_sprite.png"));
    EXPECT_TRUE(Log::contains("ui/missing_switch.png"));
}

// The frame is compared by pointer, so replacing it with an equal copy would fail too. The later
// switch to a known name, from 40 x 20 to 30 x 30, shows that a failed lookup does not block the
// next one.
TEST_F(SpriteTest, SetSpriteFrameByUnknownNameKeepsThePicture) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("test_frame_a.png");
    SpriteFrame* before = sprite->getSpriteFrame();
    sprite->setSpriteFrame("not_in_cache.png");
    EXPECT_EQ(sprite->getSpriteFrame(), before);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setSpriteFrame("test_frame_b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
}

// The second sprite starts empty and gets size and texture from the frame alone. It takes the
// frame's 245 x 106, not the size of the whole photo.
TEST_F(SpriteTest, TakingAnotherSpritesFrameSharesIt) {
    Sprite* a = Sprite::create("engine/test_photo.jpg", Rect(0, 0, 245, 106));
    Sprite* b = Sprite::create();
    b->setSpriteFrame(a->getSpriteFrame());
    EXPECT_EQ(b->getSpriteFrame(), a->getSpriteFrame());
    EXPECT_EQ(b->getContentSize(), Size(245, 106));
    EXPECT_EQ(b->getTexture(), a->getTexture());
}

// The sprite keeps the name it recorded: a frame named after the first draw, or a new frame, shows.
TEST_F(SpriteTest, RecordedFrameNameFollowsRenamesAndNewFrames) {
    Sprite* sprite = Sprite::create("engine/test_sprite.png");
    scene->addChild(sprite);
    frames.step();
    EXPECT_EQ(onlyEntryOf(sprite)->frameName, "");
    // This names the frame object the sprite already holds, after it was drawn once without a
    // name. A sprite that kept its first recorded name for good would still report an empty one in
    // the next step.
    SpriteFrameCache::getInstance()->addSpriteFrame(sprite->getSpriteFrame(), "named_later.png");
    frames.step();
    EXPECT_EQ(onlyEntryOf(sprite)->frameName, "named_later.png");
    sprite->setSpriteFrame("test_frame_a.png");
    frames.step();
    EXPECT_EQ(onlyEntryOf(sprite)->frameName, "test_frame_a.png");
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("named_later.png");
}

TEST_F(SpriteTest, DrawRecordsTextureFrameFlipsAndBlend) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("test_frame_a.png");
    sprite->setPosition(100, 50);
    // Just one axis is flipped, so an entry that mixed up the two flags would be caught below.
    sprite->setFlippedY(true);
    sprite->setBlendFunc(BlendFunc::DISABLE);
    scene->addChild(sprite);
    frames.step();

    const FrameEntry* e = onlyEntryOf(sprite);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, DrawKind::Sprite);
    // The entry names the atlas image as its texture and keeps the frame name apart from it.
    EXPECT_EQ(e->texture, full("engine/test_atlas.png"));
    EXPECT_EQ(e->frameName, "test_frame_a.png");
    EXPECT_FALSE(e->flippedX);
    EXPECT_TRUE(e->flippedY);
    EXPECT_EQ(e->blend, BlendFunc::DISABLE);
    // Flipping leaves the box alone: 40 x 20 centred on (100, 50).
    EXPECT_EQ(e->worldRect, Rect(80, 40, 40, 20));
}

TEST_F(SpriteTest, EmptySpriteDrawsNothingButItsChildren) {
    // Without an image the holder has nothing to record, but its visit must still go on to the
    // child.
    Sprite* holder = Sprite::create();
    Sprite* child = Sprite::create("engine/test_sprite.png");
    holder->addChild(child);
    scene->addChild(holder);
    frames.step();
    EXPECT_FALSE(lastFrame().wasDrawn(holder));
    EXPECT_TRUE(lastFrame().wasDrawn(child));
}

// Subclasses build themselves through the virtual init functions.
class Badge : public Sprite {
public:
    // Creation has two steps because a virtual call from the base constructor would not reach
    // Badge::init. On success the autorelease pool takes over the new object's reference; on
    // failure the object was not handed to the pool, so it is deleted here.
    static Badge* create() {
        auto* b = new Badge();
        if (b->init()) {
            b->autorelease();
            return b;
        }
        delete b;
        return nullptr;
    }
    bool init() override { return Sprite::initWithFile("engine/test_sprite.png"); }
    int frameSets = 0;
    // Counts calls of the pointer overload. Declaring it hides the base overloads of the same
    // name, so the using line below is needed for calls that pass a frame name.
    void setSpriteFrame(SpriteFrame* frame) override {
        ++frameSets;
        Sprite::setSpriteFrame(frame);
    }
    using Sprite::setSpriteFrame;
};

TEST_F(SpriteTest, SubclassInitMayCallTheBaseInitFunctions) {
    Badge* badge = Badge::create();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getContentSize(), Size(64, 32));
    // Setting by name must pass through the virtual pointer overload, which gives one. The count
    // started before init, so it also shows that loading from a file adds nothing to it.
    badge->setSpriteFrame("test_frame_b.png");
    EXPECT_EQ(badge->frameSets, 1);
}

// ---- Render texture

TEST_F(SpriteTest, RenderTextureExecutesItsDrawsAtEndIntoItsOwnRecord) {
    RenderTexture* target = RenderTexture::create(120, 90);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getTexture()->getContentSize(), Size(120, 90));
    EXPECT_EQ(target->getSprite()->getContentSize(), Size(120, 90));

    Sprite* mask = Sprite::create("engine/test_sprite.png");
    Sprite* picture = Sprite::create("engine/test_photo.jpg");
    // ONE and ZERO overwrite what is in the target, alpha included. The picture's DST_ALPHA and
    // ZERO then scale it by the alpha the mask left, so the mask has to be drawn first.
    mask->setBlendFunc({backend::BlendFactor::ONE, backend::BlendFactor::ZERO});
    picture->setBlendFunc({backend::BlendFactor::DST_ALPHA, backend::BlendFactor::ZERO});
    mask->setPosition(60, 45);
    picture->setPosition(60, 45);

    Renderer* renderer = Director::getInstance()->getRenderer();
    target->begin();
    // Neither sprite has a parent, so they are visited by hand. The visit queues their draws, and
    // the record stays empty until end() executes them.
    mask->visit(renderer, Transform::identity(), 0);
    picture->visit(renderer, Transform::identity(), 0);
    EXPECT_TRUE(target->getRecord().entries.empty());
    target->end();

    const auto& entries = target->getRecord().entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].texture, full("engine/test_sprite.png"));
    EXPECT_EQ(entries[0].blend.dst, backend::BlendFactor::ZERO);
    EXPECT_EQ(entries[1].blend.src, backend::BlendFactor::DST_ALPHA);
    // Order starts at zero within this record, so the second draw has 1.
    EXPECT_EQ(entries[1].order, 1);

    // The result is usable at once and the stage frame never saw those draws.
    Sprite* result = Sprite::createWithTexture(target->getSprite()->getTexture());
    // The key is read from the target while the sprite was made from the texture of the target's
    // sprite, so the entry matches it below just when both are the same texture.
    const std::string key = target->getTexture()->getPath();
    result->setFlippedY(true);
    result->getTexture()->setAliasTexParameters();
    scene->addChild(result);
    frames.step();
    EXPECT_EQ(lastFrame().entriesOf(mask).size(), 0u);
    EXPECT_EQ(lastFrame().entriesOf(picture).size(), 0u);
    const FrameEntry* e = onlyEntryOf(result);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->texture, key);
    EXPECT_TRUE(result->getTexture()->isAliasTexParameters());
}

// ---- Draw node

TEST_F(SpriteTest, DrawNodeRecordsEachSegmentInWorldSpace) {
    Node* panel = Node::create();
    // The parent offsets add up: (200, 100) and (10, 20) put the node's origin at (210, 120). The
    // first segment then ends at x 210 + 150 = 360 and the second at y 120 + 150 = 270.
    panel->setPosition(200, 100);
    DrawNode* lines = DrawNode::create();
    lines->setPosition(10, 20);
    lines->drawSegment(Vec2(0, 0), Vec2(150, 0), 2.5f, Color4F(1, 0, 0, 1));
    lines->drawSegment(Vec2(0, 0), Vec2(0, 150), 2.5f, Color4F(0, 1, 0, 1));
    panel->addChild(lines, 5, 1000);
    scene->addChild(panel);
    frames.step();

    auto entries = lastFrame().entriesOf(lines);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->kind, DrawKind::DrawSegment);
    EXPECT_EQ(entries[0]->from, Vec2(210, 120));
    EXPECT_EQ(entries[0]->to, Vec2(360, 120));
    EXPECT_EQ(entries[0]->radius, 2.5f);
    EXPECT_EQ(entries[0]->segmentColor, Color4F(1, 0, 0, 1));
    EXPECT_EQ(entries[1]->to, Vec2(210, 270));

    // The node stays in the scene, so its absence from the next frame comes from the dropped
    // segments.
    lines->clear();
    frames.step();
    EXPECT_FALSE(lastFrame().wasDrawn(lines));
}

} // namespace
