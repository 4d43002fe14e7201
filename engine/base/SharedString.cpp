#include "base/SharedString.h"

#include <cstring>
#include <mutex>
#include <ostream>
#include <unordered_set>

namespace engine {

SharedString::SharedString(const std::string& text) {
    if (text.empty()) return;
    _own = std::make_shared<const std::string>(text);
    _text = _own.get();
}

SharedString::SharedString(std::string&& text) {
    if (text.empty()) return;
    _own = std::make_shared<const std::string>(std::move(text));
    _text = _own.get();
}

SharedString::SharedString(const char* text) {
    if (!text || !*text) return;
    _own = std::make_shared<const std::string>(text);
    _text = _own.get();
}

SharedString SharedString::intern(const std::string& text) {
    SharedString out;
    if (text.empty()) return out;
    static std::mutex mutex;
    static std::unordered_set<std::string> pool; // its nodes never move
    std::lock_guard<std::mutex> lock(mutex);
    out._text = &*pool.insert(text).first;
    return out;
}

const std::string& SharedString::none() {
    static const std::string none;
    return none;
}

bool operator==(const SharedString& a, const SharedString& b) { return a.sameAs(b) || a.str() == b.str(); }
bool operator==(const SharedString& a, const std::string& b) { return a.str() == b; }
bool operator==(const std::string& a, const SharedString& b) { return a == b.str(); }
bool operator==(const SharedString& a, const char* b) { return b && a.str() == b; }
bool operator==(const char* a, const SharedString& b) { return b == a; }

std::ostream& operator<<(std::ostream& out, const SharedString& text) { return out << text.str(); }

} // namespace engine
