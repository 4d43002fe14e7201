/*
 * Stores the text behind SharedString's single word _p. The constructors put non-empty text in a
 * heap Block with its own count, while intern() points into one process-wide pool and tags the low
 * bit, so copies of that string skip counting. Empty text allocates nothing and leaves _p zero.
 */
#include "base/SharedString.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <ostream>
#include <unordered_set>

namespace engine {

struct SharedString::Block {
    // Starts at 1 for the SharedString that creates the block, so the constructors don't call
    // addRef().
    std::atomic<long> count{1};
    const std::string text;
    explicit Block(std::string&& t) : text(std::move(t)) {}
};

const std::string* SharedString::blockText() const { return &reinterpret_cast<const Block*>(_p)->text; }

// Relaxed order is enough: the caller already holds a reference, so the block can't go away
// meanwhile.
void SharedString::addRef() const noexcept { reinterpret_cast<Block*>(_p)->count.fetch_add(1, std::memory_order_relaxed); }

void SharedString::dropRef() noexcept {
    Block* block = reinterpret_cast<Block*>(_p);
    _p = 0;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
    if (block->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
}

SharedString::SharedString(const std::string& text) {
    if (!text.empty()) _p = reinterpret_cast<std::uintptr_t>(new Block(std::string(text)));
}

SharedString::SharedString(std::string&& text) {
    if (!text.empty()) _p = reinterpret_cast<std::uintptr_t>(new Block(std::move(text)));
}

SharedString::SharedString(const char* text) {
    if (text && *text) _p = reinterpret_cast<std::uintptr_t>(new Block(std::string(text)));
}

SharedString SharedString::intern(const std::string& text) {
    SharedString out;
    if (text.empty()) return out;
    static std::mutex mutex;
    static std::unordered_set<std::string> pool; // its nodes never move
    std::lock_guard<std::mutex> lock(mutex);
    const std::string* interned = &*pool.insert(text).first;
    static_assert(alignof(std::string) > 1, "the interned mark needs a free low bit");
    out._p = reinterpret_cast<std::uintptr_t>(interned) | kInterned;
    return out;
}

const std::string& SharedString::none() {
    static const std::string none;
    return none;
}

// Different addresses don't prove different text: a constructed "a" and an interned "a" fail
// sameAs() but match by characters.
bool operator==(const SharedString& a, const SharedString& b) { return a.sameAs(b) || a.str() == b.str(); }
bool operator==(const SharedString& a, const std::string& b) { return a.str() == b; }
bool operator==(const std::string& a, const SharedString& b) { return a == b.str(); }
// A null pointer equals nothing, not even the empty string.
bool operator==(const SharedString& a, const char* b) { return b && a.str() == b; }
bool operator==(const char* a, const SharedString& b) { return b == a; }

std::ostream& operator<<(std::ostream& out, const SharedString& text) { return out << text.str(); }

} // namespace engine
