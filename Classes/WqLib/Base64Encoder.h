#pragma once
#include <cstddef>
#include <cstdint>

// Base64 coder of the RFC 4648 standard alphabet with "=" filling the last group.
class Base64Encoder {
public:
    // The 64 alphabet characters in order.
    static const char MimeBase64[64];
    // 6-bit value of every byte value; -1 outside the alphabet ("=" included).
    static const int32_t DecodeMimeBase64[256];

    // Allocates the Base64 text of length bytes (NUL-terminated) into *out, which the caller
    // frees with delete[]. Returns the allocated size.
    std::size_t base64_encode(const unsigned char* data, std::size_t length, char** out) const;
    // Decodes a NUL-terminated text, skipping every byte outside the alphabet. Writes at most
    // size bytes (the walk still reads the whole text) and returns the number written; no NUL.
    std::size_t base64_decode(const char* text, unsigned char* buffer, std::size_t size) const;
};
