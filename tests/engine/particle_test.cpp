/*
 * Drives particle systems through a scene on a stepped clock and checks when they emit, when they
 * are drawn and when they leave their parent. Each test builds a system in code or from a plist,
 * adds it to the running scene, advances time, then reads the system's state and the last recorded
 * frame. The timing tests rest on one sum: an auto-removing system goes once duration, life and
 * life variance have passed on stage.
 */
#include "2d/ParticleSystem.h"
#include "2d/Scene.h"
#include "media/MediaCaches.h"
#include "media/TextureCache.h"
#include "platform/Files.h"
#include "render/FrameRecord.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ParticleTest : public testsupport::EngineTest {
protected:
    // The base fixture is set up first and the media caches are emptied before the scene starts,
    // so a texture loaded by an earlier test cannot be reused here.
    void SetUp() override {
        EngineTest::SetUp();
        resetMediaCaches();
        scene = runScene(Scene::create());
    }
    // Gives back the references taken by keep() before the base fixture is torn down, and empties
    // the caches last.
    void TearDown() override {
        for (ParticleSystem* p : kept) p->release();
        EngineTest::TearDown();
        resetMediaCaches();
    }
    // The firework of the game's screens: an explosion with a short life, auto-removed.
    ParticleSystem* firework() {
        // With the built-in duration of 0.1 s, the life of 1.0 and variance of 0.5 set below put
        // the removal at 1.6 s.
        ParticleSystem* p = ParticleSystem::createBuiltIn(ParticleSystem::Kind::Explosion);
        p->setTexture(TextureCache::getInstance()->addImage("engine/test_particle.png"));
        p->setLife(1.0f);
        p->setLifeVar(0.5f);
        p->setScale(1.5f);
        p->setStartColor(Color4F(1, 1, 0, 1));
        p->setEndColor(Color4F(1, 1, 0, 0));
        p->setAutoRemoveOnFinish(true);
        keep(p);
        return p;
    }
    // Takes an extra reference so that a test can still query a system after the scene has dropped
    // it. The pointer must not be null, and TearDown releases it.
    ParticleSystem* keep(ParticleSystem* p) {
        p->retain();
        kept.push_back(p);
        return p;
    }
    std::vector<ParticleSystem*> kept;
    Scene* scene = nullptr;
};

TEST_F(ParticleTest, AutoRemovesOnceDurationLifeAndVarianceHavePassedSinceEntry) {
    ParticleSystem* p = firework();
    ASSERT_FLOAT_EQ(p->getDuration(), 0.1f);
    scene->addChild(p, 10);

    frames.step();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(lastFrame().entriesOf(p).size(), 1u);
    frames.advance(0.1);
    EXPECT_FALSE(p->isActive());
    // Emission has ended, so nothing is drawn, although the system stays a child until its last
    // particles could have died.
    EXPECT_FALSE(lastFrame().wasDrawn(p));

    frames.advance(1.6 - 0.1 - 1.0 / 60 - 0.05); // just short of 1.6 s
    EXPECT_EQ(p->getParent(), scene);
    // The clock stood at about 1.55 s, counting the first single step; this takes it to about
    // 1.617 s, past the limit.
    frames.advance(0.05 + 1.0 / 60);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_FALSE(p->isRunning());
}

TEST_F(ParticleTest, TimeOffStageDoesNotCount) {
    ParticleSystem* p = firework();
    frames.advance(3.0); // never entered
    scene->addChild(p);
    // Stage time is 1.0 s here and 1.5 s after re-entry, still under 1.6; the final 0.15 s makes
    // 1.65.
    frames.advance(1.0);
    p->removeFromParentAndCleanup(false);
    frames.advance(5.0); // off stage
    scene->addChild(p);
    frames.advance(0.5);
    EXPECT_EQ(p->getParent(), scene);
    frames.advance(0.15);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, StopSystemEndsEmissionAndRemovesAfterLifeAndVariance) {
    ParticleSystem* p = keep(ParticleSystemQuad::create("engine/test_particle.plist"));
    ASSERT_NE(p, nullptr);
    p->setDuration(ParticleSystem::DURATION_INFINITY);
    p->setLife(0.5f);
    p->setLifeVar(0.25f);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    frames.advance(10.0);
    EXPECT_TRUE(p->isActive()); // -1 runs for ever

    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // This step counts towards the wait of 0.5 + 0.25 = 0.75 s: with the next 0.7 s it makes about
    // 0.717, and the last 0.1 s passes the limit.
    frames.step();
    EXPECT_FALSE(lastFrame().wasDrawn(p));
    frames.advance(0.7);
    EXPECT_EQ(p->getParent(), scene);
    frames.advance(0.1);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, WithoutAutoRemoveAFinishedSystemStays) {
    ParticleSystem* p = firework();
    p->setAutoRemoveOnFinish(false);
    scene->addChild(p);
    frames.advance(3.0);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_FALSE(p->isActive());
    // A finished system that is still in the scene can be started again without being added anew.
    p->resetSystem();
    frames.step();
    EXPECT_TRUE(lastFrame().wasDrawn(p));
}

TEST_F(ParticleTest, PlistValuesAreReadAndRecorded) {
    ParticleSystemQuad* p = ParticleSystemQuad::create("engine/test_particle.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 120);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(p->getLife(), 1.25f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 0.25f);
    EXPECT_FLOAT_EQ(p->getStartSize(), 12);
    EXPECT_FLOAT_EQ(p->getEndSize(), 4);
    EXPECT_FLOAT_EQ(p->getSpeed(), 80);
    EXPECT_EQ(p->getGravity(), Vec2(0, -50));
    EXPECT_EQ(p->getPosVar(), Vec2(75, 0));
    EXPECT_EQ(p->getStartColor(), Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(p->getBlendFunc().src, backend::BlendFactor::SRC_ALPHA);
    EXPECT_EQ(p->getBlendFunc().dst, backend::BlendFactor::ONE);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getContentSize(), Size(16, 16));

    p->setPosition(300, 200);
    scene->addChild(p);
    frames.step();
    auto entries = lastFrame().entriesOf(p);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->kind, DrawKind::Particles);
    // The frame records the resolved full path of the texture, not the name given in the plist.
    EXPECT_EQ(entries[0]->texture, Files::getInstance()->fullPathForFilename("engine/test_particle.png"));
    EXPECT_EQ(entries[0]->startColor, Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(entries[0]->endColor, Color4F(1, 1, 1, 0));
    EXPECT_EQ(entries[0]->quad[0], Vec2(300, 200));
}

TEST_F(ParticleTest, MissingPlistGivesNoSystem) {
    // Must come before the failing calls, since each failed create reports one engine error, two
    // in total.
    allowEngineErrors();
    EXPECT_EQ(ParticleSystemQuad::create("particle_none.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("particle_none.plist"), nullptr);
    EXPECT_EQ(engineErrors().size(), 2u);
}

} // namespace
