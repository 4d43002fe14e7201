#pragma once
#include <cstddef>

namespace engine {

// Intrusive reference count. Starts at 1; the last release deletes.
// Counts are not atomic: retain and release only on the main thread.
class Ref {
public:
    void retain();
    void release();
    // Hands one reference to the autorelease pool, drained at the end of every frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

    // Number of Ref objects alive in the process, for leak checks.
    static long liveCount();

    virtual ~Ref();

protected:
    Ref();
    Ref(const Ref&);
    Ref& operator=(const Ref&) { return *this; }

private:
    unsigned _referenceCount = 1;
};

// Objects that can produce an autoreleased copy of themselves.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases every pooled reference (objects pooled while draining are released too).
    static void drain();
    static std::size_t size();
    static bool contains(const Ref* object);
};

} // namespace engine
