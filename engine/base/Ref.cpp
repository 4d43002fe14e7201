/*
 * Implements the counting behind shared objects: the release that reaches zero deletes the object,
 * while autorelease parks a reference in one shared pool until a drain.
 */
#include "base/Ref.h"
#include "base/Log.h"

#include <atomic>
#include <vector>

namespace engine {

namespace {
std::atomic<long> g_live{0};
std::vector<Ref*>& pool() {
    static std::vector<Ref*> p;
    return p;
}
} // namespace

Ref::Ref() { ++g_live; }
// A copy is a new object with its own single reference, whatever the source's count.
Ref::Ref(const Ref&) : _referenceCount(1) { ++g_live; }
Ref::~Ref() { --g_live; }

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    // Without this check the unsigned count would wrap around.
    if (_referenceCount == 0) {
        engineError("Ref::release on an object with no references");
        return;
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

long Ref::liveCount() { return g_live.load(); }

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing can autorelease more objects; keep draining until empty.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        // Swapped out because a release may append to the pool, which would invalidate this
        // iteration.
        batch.swap(pool());
        for (Ref* r : batch) r->release();
    }
}

std::size_t AutoreleasePool::size() { return pool().size(); }

bool AutoreleasePool::contains(const Ref* object) {
    for (Ref* r : pool())
        if (r == object) return true;
    return false;
}

} // namespace engine
