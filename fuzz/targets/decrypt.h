/*
 * Treats the same input first as ciphertext, then as plain text to encrypt and decrypt back, under
 * one key choice.
 */
#pragma once
// Fuzz body: EncryptUtil::Decrypt on arbitrary text, and the Encrypt/Decrypt round trip.
// Returns what went wrong, or nullptr.
#include "EncryptUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

inline const char* decryptOne(const uint8_t* data, std::size_t size) {
    // An odd first byte picks key 2; an even one or empty input picks 1. The byte stays in the
    // text.
    int key = (size > 0 && data[0] % 2) ? 2 : 1;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string plain = EncryptUtil::Decrypt(text, key);
    std::size_t padded = size < 16 ? 16 : size;
    if (plain.size() > padded / 2 + 1) return "Decrypt gave more bytes than its input holds";
    if (plain.find('\0') != std::string::npos) return "Decrypt gave a 0 byte";

    std::string hex = EncryptUtil::Encrypt(text, key);
    std::string upToZero(text.c_str());
    // One extra byte, rounded up to 16-byte blocks of 32 digits: 15 bytes give 32 digits, 16 give
    // 64.
    if (hex.size() != (text.size() + 1 + 15) / 16 * 32) return "Encrypt gave the wrong length";
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) return "Encrypt gave a non-hex digit";
    if (EncryptUtil::Decrypt(hex, key) != upToZero) return "Decrypt(Encrypt(text)) differs from text";
    return nullptr;
}

} // namespace fuzz
