/*
 * Checks sprite frame animation by running Animate actions on one sprite and reading back the
 * frame and size it shows. Each test starts from reset media caches, with five cards of different
 * widths and a sprite showing the back image. The tests build an Animation, wrap it in an Animate,
 * move time on through frames, then look at shown() or the content size. Times passed to advance
 * land inside a frame's span or past the end, so small rounding does not change the result.
 */
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Ref.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/MediaCaches.h"
#include "media/SpriteFrameCache.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class AnimationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetMediaCaches();
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (int i = 0; i < 5; ++i) {
            std::string name = "card_ani_" + std::to_string(i) + ".png";
            // Widths grow by 10 per card, so card_ani_2 is 30 by 10 and a size check can tell
            // which frame was applied.
            cache->registerTestFrame(name, Size(10.0f * float(i + 1), 10));
        }
        cache->registerTestFrame("card_back.png", Size(99, 99));
        scene = runScene(Scene::create());
        sprite = Sprite::createWithSpriteFrameName("card_back.png");
        scene->addChild(sprite);
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetMediaCaches();
    }
    static SpriteFrame* frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // The local frames hides the object that the tests use to move time. count must not exceed the
    // five cards SetUp registers.
    static Animation* cardAnimation(int count, float delay, unsigned loops) {
        Vector<SpriteFrame*> frames;
        for (int i = 0; i < count; ++i) frames.pushBack(frame("card_ani_" + std::to_string(i) + ".png"));
        return Animation::createWithSpriteFrames(frames, delay, loops);
    }
    std::string shown() const {
        SpriteFrame* f = sprite->getSpriteFrame();
        return f ? f->getName() : std::string();
    }
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimationTest, DurationIsFramesTimesDelayTimesLoops) {
    EXPECT_FLOAT_EQ(Animate::create(cardAnimation(3, 0.1f, 1))->getDuration(), 0.3f);
    // 2 frames of 0.2 s make 0.4 s, and 30000 loops of that are 12000 s. Zero loops, as below,
    // give no duration.
    EXPECT_FLOAT_EQ(Animate::create(cardAnimation(2, 0.2f, 30000))->getDuration(), 12000.0f);
    EXPECT_FLOAT_EQ(Animate::create(cardAnimation(5, 0.25f, 0))->getDuration(), 0.0f);
}

TEST_F(AnimationTest, FramesFollowTheClockAndTheLastOneIsKept) {
    sprite->runAction(Animate::create(cardAnimation(3, 0.1f, 1)));
    frames.step();
    EXPECT_EQ(shown(), "card_ani_0.png");
    frames.advance(0.15);
    EXPECT_EQ(shown(), "card_ani_1.png");
    frames.advance(0.5);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), "card_ani_2.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
}

TEST_F(AnimationTest, RestoreOriginalFrameAtTheEndWhenAsked) {
    Animation* animation = cardAnimation(3, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // One loop lasts 0.3 s, so 0.35 s is 0.05 s into the second. The restore waits for both loops
    // to end at 0.6 s.
    frames.advance(0.35);
    EXPECT_EQ(shown(), "card_ani_0.png"); // second loop
    frames.advance(0.5);
    EXPECT_EQ(shown(), "card_back.png");
    EXPECT_EQ(sprite->getContentSize(), Size(99, 99));
}

TEST_F(AnimationTest, StoppingWithRestoreAlsoRestores) {
    Animation* animation = cardAnimation(3, 0.1f, 1);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation))->setTag(2100);
    // Halfway through the 0.3 s, so the back image must come from the stop and not from finishing.
    frames.advance(0.15);
    sprite->stopActionByTag(2100);
    EXPECT_EQ(shown(), "card_back.png");
}

TEST_F(AnimationTest, ZeroFramesIsAZeroDurationNoOp) {
    Vector<SpriteFrame*> none;
    for (const char* name : {"slot_9_9_0.png", "slot_9_9_1.png"})
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) none.pushBack(f);
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(none, 0.1f, 10));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.0f);
    // The delay gives each cycle a length of 0.1 s, as the empty animation adds none.
    sprite->runAction(RepeatForever::create(Sequence::create(animate, DelayTime::create(0.1f), nullptr)));
    sprite->runAction(Animate::create(Animation::create()));
    frames.advance(0.5);
    EXPECT_EQ(shown(), "card_back.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u); // only the forever one is left
}

TEST_F(AnimationTest, MillionLoopsCostNothingUpFrontAndStayOnTheFrameGrid) {
    // No step may come between the three counts, since a step drains the autorelease pool and
    // would alter them.
    long before = Ref::liveCount();
    Animate* idle = Animate::create(cardAnimation(5, 0.2f, 1000000));
    long afterCreate = Ref::liveCount();
    Animate* once = Animate::create(cardAnimation(5, 0.2f, 1));
    EXPECT_EQ(afterCreate - before, Ref::liveCount() - afterCreate); // same objects as one loop
    EXPECT_FLOAT_EQ(idle->getDuration(), 1000000.0f);

    sprite->runAction(idle)->setTag(2899);
    frames.step();
    long running = Ref::liveCount();
    // 10.1 / 0.2 is 50.5, so frame 50 shows, and 50 modulo 5 is card 0. Another 0.2 s gives 51.5
    // and card 1.
    frames.advance(10.1); // 50 frames of 0.2 s in
    EXPECT_EQ(shown(), "card_ani_0.png");
    frames.advance(0.2);
    EXPECT_EQ(shown(), "card_ani_1.png");
    EXPECT_EQ(Ref::liveCount(), running);
    EXPECT_NE(sprite->getActionByTag(2899), nullptr);
    (void)once;
}

TEST_F(AnimationTest, RepeatForeverRestartsEachCycleFromTheFirstFrame) {
    sprite->runAction(RepeatForever::create(Animate::create(cardAnimation(2, 0.5f, 1))));
    // A cycle lasts 1 s, so 1.25 s is 0.25 s into the second, and 1.75 s is 0.75 s into it.
    frames.advance(1.25);
    EXPECT_EQ(shown(), "card_ani_0.png");
    frames.advance(0.5);
    EXPECT_EQ(shown(), "card_ani_1.png");
}

TEST_F(AnimationTest, FramesFromFilesAndFileRectangles) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("engine/test_frame_1.png");
    animation->addSpriteFrameWithFile("engine/missing_frame.png"); // skipped
    animation->addSpriteFrameWithFile("engine/test_photo.jpg", Rect(0, 0, 306, 90));
    animation->setDelayPerUnit(0.25f);
    // The missing file adds no frame, so the duration is 2 times 0.25 s.
    ASSERT_EQ(animation->getFrames().size(), 2u);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    sprite->runAction(animate);
    frames.step();
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    frames.advance(0.6);
    EXPECT_EQ(sprite->getContentSize(), Size(306, 90));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 306, 90));
}

} // namespace
