#pragma once
#include <cstddef>
#include <iosfwd>
#include <memory>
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
    SharedString(const SharedString&) = default;
    SharedString(SharedString&&) noexcept = default;
    // Assigning the instance already held costs nothing: no count is touched.
    SharedString& operator=(const SharedString& other) {
        if (_text != other._text) {
            _text = other._text;
            _own = other._own;
        }
        return *this;
    }
    SharedString& operator=(SharedString&& other) noexcept {
        if (_text != other._text) {
            _text = other._text;
            _own = std::move(other._own);
        }
        return *this;
    }
    // The one shared instance of `text`; interned names live as long as the process.
    static SharedString intern(const std::string& text);

    const std::string& str() const { return _text ? *_text : none(); }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return !_text || _text->empty(); }
    // The same instance (not only the same characters).
    bool sameAs(const SharedString& other) const { return _text == other._text; }

private:
    static const std::string& none();
    const std::string* _text = nullptr;     // null for the empty string
    std::shared_ptr<const std::string> _own; // owns _text unless interned (interned ones are never freed)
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
