/*
 * Checks or repairs text by stepping through it one UTF-8 sequence at a time. Both public
 * functions rely on sequenceAt for the rules: valid stops at the first failure, while repaired
 * substitutes a character and goes on.
 */
#include "Utf8.h"

namespace {

// Length of the well-formed sequence at text[at], or 0 when there is none.
std::size_t sequenceAt(const std::string& text, std::size_t at) {
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;  // overlong
        if (first == 0xED) high = 0x9F; // surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;  // overlong
        if (first == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a cut sequence.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

} // namespace

bool Utf8::valid(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceAt(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string Utf8::repaired(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceAt(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Advances one byte only, so E2 82 followed by "A" becomes two replacement characters
            // and the "A" survives.
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}
