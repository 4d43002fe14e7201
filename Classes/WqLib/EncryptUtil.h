#pragma once
#include <string>

// The request cipher: AES-128-CBC over zero-filled whole blocks, written as uppercase hex, with
// the build's key and chain block. Every call starts a fresh chain, so equal texts give equal
// cipher texts. Static operations only; no state.
class EncryptUtil {
public:
    EncryptUtil() = delete;

    // Key selector 2 picks key A, every other selector key B.
    static std::string Encrypt(std::string text, int key);
    // Plain text up to its first 0 byte; any input is accepted (garbage gives garbage, never a failure).
    static std::string Decrypt(std::string hex, int key);

    static std::string base64_encode(const char* text);
    // Decoded bytes up to their first 0 byte.
    static std::string base64_decode(const char* text);

    // Two uppercase hex digits and a NUL into out[3].
    static void Char2Hex(unsigned char byte, char* out);
    // Reads two hex digits ("0"-"9", "A"-"F"); stops at the first other character.
    static void Hex2Char(const char* in, unsigned char& byte);
    static void CharStr2HexStr(const unsigned char* bytes, char* out, int count);
    static void HexStr2CharStr(const char* hex, unsigned char* out, int count);

    static std::string string_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
