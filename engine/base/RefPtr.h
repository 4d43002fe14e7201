#pragma once
#include "base/Ref.h"

#include <cstddef>
#include <utility>

namespace engine {

// An owning pointer over Ref's intrusive count: holding one is one retain, dropping it one
// release. For members and locals that must keep an engine object alive (a cached sprite, a
// pending action) without a hand-written retain/release pair. Main thread only, like Ref.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains the object (an autoreleased one stays in the pool: the pool's reference is its own).
    explicit RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& other) noexcept : _object(other.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }

    // Lets go of the held object (releasing it) and holds `object` instead (retaining it).
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = std::exchange(_object, object);
        if (old) old->release(); // last: the release may destroy something that resets this pointer
    }

    // Hands the held reference to the caller, who releases it; the pointer is empty afterwards.
    T* detach() { return std::exchange(_object, nullptr); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    bool operator==(const T* other) const { return _object == other; }
    bool operator!=(const T* other) const { return _object != other; }

private:
    T* _object = nullptr;
};

} // namespace engine
