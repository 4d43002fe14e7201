#pragma once
#include <string>

namespace engine {
namespace utf8 {

// Appends the UTF-8 bytes of one code point, shared by the settings store, the plist reader and
// the Java string bridge. The caller passes a valid code point (at most U+10FFFF, no surrogate).
void append(char32_t codePoint, std::string& out);

} // namespace utf8
} // namespace engine
