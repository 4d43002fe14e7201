// The ownership helpers of engine/base: RefPtr, ScopedRetain and WeakNodeRef.
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/RefPtr.h"
#include "base/ScopedRetain.h"
#include "base/WeakNodeRef.h"

#include "EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace engine;

namespace {

// A node that reports its destruction.
class Probe : public Node {
public:
    static Probe* create(bool* destroyed) {
        auto* p = new Probe();
        p->init();
        p->_destroyed = destroyed;
        p->autorelease();
        return p;
    }
    ~Probe() override {
        if (_destroyed) *_destroyed = true;
    }

    // Removes itself and goes on with its own members, as a popup's close button handler does.
    void closeWithProtector(std::string* journal) {
        ScopedRetain keep(this);
        removeFromParent();
        *journal += _destroyed && *_destroyed ? "dead " : "alive ";
        *journal += std::to_string(getReferenceCount());
    }

private:
    bool* _destroyed = nullptr;
};

class OwnershipTest : public testsupport::EngineTest {};

TEST_F(OwnershipTest, RefPtrKeepsItsObjectAndReleasesItOnceWhenLastHolderGoes) {
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);
    {
        RefPtr<Probe> held(probe);
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        AutoreleasePool::drain(); // the pool's reference goes; the pointer's stays
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(probe->getReferenceCount(), 1u);

        RefPtr<Probe> copy = held;
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        RefPtr<Node> moved(std::move(copy)); // a move hands the reference over, converting up
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved.get(), probe);
        moved = held; // assigning the same object keeps it
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        held.reset(held.get()); // reset to itself retains before it releases
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        moved.reset();
        EXPECT_EQ(probe->getReferenceCount(), 1u);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(OwnershipTest, RefPtrResetToAnotherObjectReleasesTheFirst) {
    bool firstGone = false, secondGone = false;
    RefPtr<Probe> held(Probe::create(&firstGone));
    AutoreleasePool::drain();
    held.reset(Probe::create(&secondGone));
    EXPECT_TRUE(firstGone);
    AutoreleasePool::drain();
    EXPECT_FALSE(secondGone);
    held = nullptr;
    EXPECT_TRUE(secondGone);
}

TEST_F(OwnershipTest, ScopedRetainKeepsANodeAliveThroughItsOwnRemoval) {
    Scene* scene = runScene(Scene::create());
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);
    const std::size_t children = scene->getChildrenCount();
    scene->addChild(probe);
    AutoreleasePool::drain(); // the scene holds the only reference
    ASSERT_EQ(probe->getReferenceCount(), 1u);
    std::string journal;
    probe->closeWithProtector(&journal);
    EXPECT_EQ(journal, "alive 1"); // removed from the scene, held by the protector alone
    EXPECT_TRUE(destroyed);        // and released at the end of the handler's scope
    EXPECT_EQ(scene->getChildrenCount(), children);
}

TEST_F(OwnershipTest, WeakNodeRefClearsWhenItsNodeIsDestroyed) {
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);
    WeakNodeRef weak(probe), empty;
    EXPECT_EQ(weak.get(), probe);
    EXPECT_TRUE(weak == probe);
    EXPECT_EQ(empty.get(), nullptr);
    AutoreleasePool::drain();
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(weak.get(), nullptr);
    // A node made afterwards, even at the same address, is another node.
    Probe* next = Probe::create(nullptr);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(WeakNodeRef(next).get(), next);
}

} // namespace
