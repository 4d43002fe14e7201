#pragma once
// UTF-8 as the answers need it: the check the deciphered texts pass, and the repair JsonOut makes
// of any other text so that an answer is always valid UTF-8 JSON.
#include <string>

class Utf8 {
public:
    Utf8() = delete;

    // Well-formed: no stray continuation bytes, no overlong forms, no surrogates, nothing above
    // U+10FFFF, no sequence cut short.
    static bool valid(const std::string& text);
    // The text with every byte that is not part of a well-formed sequence replaced by U+FFFD.
    static std::string repaired(const std::string& text);
};
