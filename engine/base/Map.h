/*
 * Wraps an ordered std::map in which each entry owns one reference to its value. Nulls are refused
 * on insert, so the other methods release and retain without checking. Lookups and iteration hand
 * out borrowed pointers, which callers must retain to keep beyond the entry's life.
 */
#pragma once
#include "base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// String-keyed map of Ref-derived pointers; retains values, releases them on replace, erase and clear.
template <class K, class V>
class Map {
public:
    using const_iterator = typename std::map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& o) : _data(o._data) {
        for (auto& kv : _data) kv.second->retain();
    }
    Map& operator=(const Map& o) {
        if (this != &o) {
            // The copy retains the new values first; the old ones end up in it and are released
            // when it goes out of scope.
            Map copy(o);
            _data.swap(copy._data);
        }
        return *this;
    }
    ~Map() { clear(); }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    void insert(const K& key, V value) {
        if (!value) return;
        // Retain comes before the release below, so reinserting the same object under its key
        // cannot delete it at count 1.
        value->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            V old = it->second;
            it->second = value;
            old->release();
        } else {
            _data.emplace(key, value);
        }
    }
    // The value, or null when absent.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    bool contains(const K& key) const { return _data.count(key) != 0; }
    void erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return;
        V old = it->second;
        // Unlinked before the release, whose destructor may call back into this map.
        _data.erase(it);
        old->release();
    }
    std::vector<K> keys() const {
        std::vector<K> out;
        for (auto& kv : _data) out.push_back(kv.first);
        return out;
    }
    void clear() {
        // Emptied by swap first, so destructors run by the releases see an empty map, not a
        // half-released one.
        std::map<K, V> old;
        old.swap(_data);
        for (auto& kv : old) kv.second->release();
    }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    std::map<K, V> _data;
};

} // namespace engine
