#pragma once
// Fuzz body: Base64Encoder::base64_decode on arbitrary bytes with a buffer of a chosen size,
// EncryptUtil::base64_decode, and the encode/decode round trip. Returns what went wrong, or nullptr.
#include "Base64Encoder.h"
#include "EncryptUtil.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz {

inline const char* base64DecodeOne(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size); // decoded up to its first NUL
    std::size_t capacity = size > 0 ? data[0] % 48 : 0;
    std::size_t accepted = 0;
    for (char c : std::string(text.c_str()))
        if (Base64Encoder::DecodeMimeBase64[static_cast<unsigned char>(c)] >= 0) ++accepted;

    // Exactly capacity bytes, so a write past the end is caught by the address sanitizer.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity > 0 ? capacity : 1]);
    Base64Encoder coder;
    std::size_t written = coder.base64_decode(text.c_str(), buffer.get(), capacity);
    if (written > capacity) return "base64_decode wrote past its buffer size";
    std::size_t full = accepted / 4 * 3 + (accepted % 4 > 1 ? accepted % 4 - 1 : 0);
    std::size_t expected = full < capacity ? full : capacity;
    if (written != expected) return "base64_decode wrote an unexpected number of bytes";

    std::string decoded = EncryptUtil::base64_decode(text.c_str());
    if (decoded.size() > full) return "EncryptUtil::base64_decode gave too many bytes";

    std::string plain(text.c_str());
    if (EncryptUtil::base64_decode(EncryptUtil::base64_encode(plain.c_str()).c_str()) != plain)
        return "decode(encode(text)) differs from text";
    return nullptr;
}

} // namespace fuzz
