/*
 * Checks what keeps a Ref alive, by comparing the count of live objects with the count at the
 * start of the test. Each new Probe has one reference, which the autorelease pool drops when
 * drained, so what survives is held by the test or by a container.
 */
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Vector.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Probe : Ref {
    static Probe* create() {
        auto* p = new Probe();
        p->autorelease();
        return p;
    }
};
} // namespace

TEST(RefCounting, AutoreleasedObjectDiesWhenPoolDrainsUnlessRetained) {
    long before = Ref::liveCount();
    Probe* kept = Probe::create();
    Probe::create();
    kept->retain();
    EXPECT_EQ(Ref::liveCount(), before + 2);
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveCount(), before + 1);
    // One reference from creation plus one from retain, minus the one the pool dropped.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(RefCounting, VectorAndMapRetainWhatTheyHoldAndReleaseOnEraseReplaceAndDestruction) {
    long before = Ref::liveCount();
    {
        Vector<Probe*> list;
        Map<std::string, Probe*> map;
        Probe* a = Probe::create();
        Probe* b = Probe::create();
        list.pushBack(a);
        list.pushBack(b);
        list.insert(0, b);
        map.insert("a", a);
        // From here only the containers hold references: a has two (list and map), b has two from
        // its two list slots.
        AutoreleasePool::drain();
        EXPECT_EQ(Ref::liveCount(), before + 2);
        EXPECT_EQ(list.getIndex(b), 0);
        EXPECT_TRUE(list.contains(a));
        // The list b, a, b becomes a, b.
        list.eraseObject(b); // first occurrence only
        EXPECT_EQ(list.size(), 2u);
        EXPECT_EQ(list.at(1), b);
        EXPECT_EQ(list.at(5), nullptr);
        map.insert("a", b); // replaces and releases a's map reference
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(map.at("missing"), nullptr);
        Vector<Probe*> copy = list;
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Ref::liveCount(), before);
}
