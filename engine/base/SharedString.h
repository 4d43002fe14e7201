#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine {

// An immutable string shared by reference: a copy costs a count, not the characters. Names that
// recur (textures, fonts, frame and class names) are interned, so every holder shares one instance
// and equal names compare by address. The recorded frame stores its strings this way.
class SharedString {
public:
    SharedString() = default;
    SharedString(const std::string& text);
    SharedString(std::string&& text);
    SharedString(const char* text);
    SharedString(const SharedString& other) noexcept : _p(other._p) { retain(); }
    SharedString(SharedString&& other) noexcept : _p(other._p) { other._p = 0; }
    ~SharedString() { release(); }
    // Assigning the instance already held costs nothing: no count is touched.
    SharedString& operator=(const SharedString& other) noexcept {
        if (_p != other._p) {
            other.retain();
            release();
            _p = other._p;
        }
        return *this;
    }
    SharedString& operator=(SharedString&& other) noexcept {
        if (_p != other._p) {
            release();
            _p = other._p;
            other._p = 0;
        }
        return *this;
    }
    // The one shared instance of `text`; interned names live as long as the process.
    static SharedString intern(const std::string& text);

    const std::string& str() const { return _p ? *text() : none(); }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return !_p || text()->empty(); }
    // The same instance (not only the same characters).
    bool sameAs(const SharedString& other) const { return _p == other._p; }

private:
    // One word, so that records holding many names stay small: null for the empty string; an
    // interned string (never freed, never counted) with the low bit set; otherwise a counted block.
    struct Block;
    static constexpr std::uintptr_t kInterned = 1;
    static const std::string& none();
    const std::string* text() const {
        return (_p & kInterned) ? reinterpret_cast<const std::string*>(_p & ~kInterned) : blockText();
    }
    const std::string* blockText() const;
    void retain() const noexcept {
        if (_p && !(_p & kInterned)) addRef();
    }
    void release() noexcept {
        if (_p && !(_p & kInterned)) dropRef();
    }
    void addRef() const noexcept;
    void dropRef() noexcept;
    std::uintptr_t _p = 0;
};

bool operator==(const SharedString& a, const SharedString& b);
bool operator==(const SharedString& a, const std::string& b);
bool operator==(const std::string& a, const SharedString& b);
bool operator==(const SharedString& a, const char* b);
bool operator==(const char* a, const SharedString& b);
template <class T>
bool operator!=(const SharedString& a, const T& b) {
    return !(a == b);
}
inline bool operator!=(const std::string& a, const SharedString& b) { return !(b == a); }
inline bool operator!=(const char* a, const SharedString& b) { return !(b == a); }
std::ostream& operator<<(std::ostream& out, const SharedString& text);

} // namespace engine
