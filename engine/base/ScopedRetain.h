#pragma once
#include "base/Ref.h"

namespace engine {

// Keeps an object alive until the end of the enclosing scope: one retain now, one release at the
// closing brace. For a node that removes itself (or has itself removed) and still has work to do
// after, the `retain(); … removeFromParent(); …; release();` pattern without a missed release on
// an early return:
//     ScopedRetain keep(this);
//     removeFromParent();
//     onClosed(); // this is still alive here
// The release at the end may destroy the object; touch nothing of it after the scope.
class ScopedRetain {
public:
    explicit ScopedRetain(Ref* object) : _object(object) {
        if (_object) _object->retain();
    }
    ~ScopedRetain() {
        if (_object) _object->release();
    }
    ScopedRetain(const ScopedRetain&) = delete;
    ScopedRetain& operator=(const ScopedRetain&) = delete;

private:
    Ref* _object;
};

} // namespace engine
