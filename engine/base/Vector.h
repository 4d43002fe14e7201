/*
 * A std::vector of pointers in which each entry owns one reference, so an object listed twice is
 * retained twice. The inserting methods skip null, which lets the releasing ones call release()
 * unchecked. Removal takes the pointer out of the list before releasing it, because a release may
 * run a destructor that looks at the list again. Changes made through raw() bypass the counting
 * and must keep it balanced themselves.
 */
#pragma once
#include "base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Ordered list of Ref-derived pointers; retains on insert, releases on erase, clear and destruction.
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(const Vector& o) : _data(o._data) { retainAll(); }
    // The references move along with the pointers, so no count changes; the source is left empty
    // and its destructor releases nothing.
    Vector(Vector&& o) noexcept : _data(std::move(o._data)) { o._data.clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            // The copy retains the new entries before the old ones are released, so an object held
            // by both lists survives the assignment.
            Vector copy(o);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            clear();
            _data = std::move(o._data);
            o._data.clear();
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& o) noexcept { _data.swap(o._data); }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(std::size_t n) { _data.reserve(n); }

    // An index past the end gives null instead of undefined behaviour.
    T at(std::size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }

    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // Index of the first occurrence, or -1.
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        for (T o : other) pushBack(o);
    }
    void insert(std::size_t index, T object) {
        if (!object) return;
        // An index past the end appends.
        if (index > _data.size()) index = _data.size();
        object->retain();
        _data.insert(_data.begin() + static_cast<long>(index), object);
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence (or every one with removeAll).
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // Kept in a local because erase() invalidates the slot, and the release comes
                // after it.
                T o = *it;
                it = _data.erase(it);
                o->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(std::size_t index) {
        // Out of range removes nothing and returns end().
        if (index >= _data.size()) return _data.end();
        T o = _data[index];
        auto it = _data.erase(_data.begin() + static_cast<long>(index));
        o->release();
        return it;
    }
    // The iterator must point at an entry; end() is not accepted here.
    iterator erase(iterator it) {
        T o = *it;
        auto next = _data.erase(it);
        o->release();
        return next;
    }
    void replace(std::size_t index, T object) {
        if (index >= _data.size() || !object) return;
        // Retained before the old entry is released: replacing an object by itself at count 1
        // would otherwise destroy it.
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }
    void clear() {
        // The entries move to a local list first, so a destructor run by these releases finds this
        // list already empty.
        std::vector<T> old;
        old.swap(_data);
        for (T o : old) o->release();
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    // Raw access for engine internals that keep the list sorted.
    std::vector<T>& raw() { return _data; }
    const std::vector<T>& raw() const { return _data; }

private:
    // Called once the pointers are copied, to give this list its own reference for each entry.
    void retainAll() {
        for (T o : _data) o->retain();
    }
    std::vector<T> _data;
};

} // namespace engine
