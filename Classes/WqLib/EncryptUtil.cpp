/*
 * Turns request texts into AES-128-CBC hex strings and back, with Base64, hex and printf-style
 * helpers beside them. The outgoing path is encryptParams: Base64 first, then Encrypt, which fills
 * up with zeros, enciphers and writes hex. Decrypt walks the cipher part backwards and stops at
 * the first zero byte, which is how the fill disappears. Both directions share runCipher, which
 * sets up a new context on each call, so calls do not depend on each other.
 */
#include "EncryptUtil.h"

#include "Base64Encoder.h"
#include "WqLibSettings.h"
#include "WqLib.h"

#include <openssl/evp.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The 17 counts the closing NUL. OpenSSL reads exactly 16 bytes for an AES-128 key and for the
// chain block without checking the length, so a shorter string would be read past its end.
static_assert(sizeof(WQ_KEY_A) == 17, "key A must be 16 characters");
static_assert(sizeof(WQ_KEY_B) == 17, "key B must be 16 characters");
static_assert(sizeof(WQ_CHAIN_BLOCK) == 17, "the chain block must be 16 characters");

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

const unsigned char* keyFor(int selector) {
    return reinterpret_cast<const unsigned char*>(selector == 2 ? WQ_KEY_A : WQ_KEY_B);
}

const unsigned char* chainBlock() { return reinterpret_cast<const unsigned char*>(WQ_CHAIN_BLOCK); }

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// CBC over whole blocks with padding off; length is a multiple of 16. False when OpenSSL fails.
bool runCipher(bool encrypt, int selector, const unsigned char* in, unsigned char* out, int length) {
    CipherContext context(EVP_CIPHER_CTX_new());
    // The smart pointer frees the context on this and every later return.
    if (!context) return false;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyFor(selector), chainBlock(),
                          encrypt ? 1 : 0) != 1)
        return false;
    // With padding on, OpenSSL would hold back the last block when deciphering and add one when
    // enciphering. With it off, the update call delivers everything and no final call is needed.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    int written = 0;
    if (length > 0 && EVP_CipherUpdate(context.get(), out, &written, in, length) != 1) return false;
    return written == length;
}

// Lowercase digits are rejected with -1 too, matching the uppercase alphabet written here.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string EncryptUtil::Encrypt(std::string text, int key) {
    std::size_t used = strnlen(text.data(), text.size());
    // The + 1 reserves at least one zero byte, so a full block gets another behind it: 15
    // characters give 16 bytes, 16 give 32, and an empty text gives 16.
    std::size_t length = (text.size() + 1 + 15) / 16 * 16;
    // Request texts are short: one stack buffer, enciphered in place; longer texts go to the heap.
    unsigned char local[1024];
    std::vector<unsigned char> heap;
    unsigned char* block = local;
    if (length > sizeof local) {
        heap.resize(length);
        block = heap.data();
    }
    std::memcpy(block, text.data(), used);
    // Clears everything behind the text, since the stack buffer starts with undefined content and
    // Decrypt needs the zero as its end mark.
    std::memset(block + used, 0, length - used);
    if (!runCipher(true, key, block, block, static_cast<int>(length))) return "";
    std::string hex(length * 2, '0');
    char* out = &hex[0];
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char byte = block[i];
        out[2 * i] = kHexDigits[byte >> 4];
        out[2 * i + 1] = kHexDigits[byte & 15];
    }
    return hex;
}

std::string EncryptUtil::Decrypt(std::string hex, int key) {
    std::size_t digits = hex.size();
    std::size_t padded = digits < 16 ? 16 : digits;
    // The extra byte is dropped again by rounding down to whole blocks: 32 digits give 17 bytes,
    // of which 16 are deciphered. Fewer than 30 digits give no whole block and so an empty result.
    std::size_t bytes = padded / 2 + 1;
    std::vector<unsigned char> cipher(bytes, 0);
    // Half the digit count, rounded down, so a single digit left at the end is ignored.
    HexStr2CharStr(hex.c_str(), cipher.data(), static_cast<int>(digits / 2));
    std::size_t length = bytes / 16 * 16;
    // One byte more than the cipher writes stays zero, so the string built below ends inside the
    // buffer even if no plain byte is 0.
    std::vector<unsigned char> plain(length + 1, 0);
    if (length == 0 || !runCipher(false, key, cipher.data(), plain.data(), static_cast<int>(length))) return "";
    return std::string(reinterpret_cast<const char*>(plain.data()));
}

std::string EncryptUtil::base64_encode(const char* text) {
    if (!text) return "";
    char* encoded = nullptr;
    std::unique_ptr<Base64Encoder> coder(new Base64Encoder());
    coder->base64_encode(reinterpret_cast<const unsigned char*>(text), std::strlen(text), &encoded);
    std::string result(encoded);
    // The encoder allocated this with new[], and the result already holds its own copy.
    delete[] encoded;
    return result;
}

std::string EncryptUtil::base64_decode(const char* text) {
    if (!text) return "";
    // Four characters give at most three bytes; the buffer follows the input, so long texts are
    // never cut short.
    std::size_t capacity = std::strlen(text) / 4 * 3 + 3;
    std::vector<unsigned char> buffer(capacity + 1, 0);
    std::unique_ptr<Base64Encoder> coder(new Base64Encoder());
    std::size_t written = coder->base64_decode(text, buffer.data(), capacity);
    buffer[written] = 0;
    return std::string(reinterpret_cast<const char*>(buffer.data()));
}

void EncryptUtil::Char2Hex(unsigned char byte, char* out) {
    out[0] = kHexDigits[byte >> 4];
    out[1] = kHexDigits[byte & 15];
    out[2] = '\0';
}

// A bad first digit gives 0 and a bad second one keeps the first alone: "4G" gives 4. Stopping at
// once also avoids reading beyond a NUL.
void EncryptUtil::Hex2Char(const char* in, unsigned char& byte) {
    byte = 0;
    for (int i = 0; i < 2; ++i) {
        int value = hexValue(in[i]);
        if (value < 0) return;
        byte = static_cast<unsigned char>(byte * 16 + value);
    }
}

// Needs room for 2 * count + 1 characters. Each pair's NUL is overwritten by the next pair and the
// last one ends the text; a count of 0 leaves an empty string.
void EncryptUtil::CharStr2HexStr(const unsigned char* bytes, char* out, int count) {
    out[0] = '\0';
    for (int i = 0; i < count; ++i) Char2Hex(bytes[i], out + 2 * i);
}

void EncryptUtil::HexStr2CharStr(const char* hex, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) Hex2Char(hex + 2 * i, out[i]);
}

std::string EncryptUtil::string_format(const char* format, ...) {
    std::string text(3000, '\0');
    for (;;) {
        va_list args;
        // Restarted for each attempt, because vsnprintf uses up the argument list.
        va_start(args, format);
        int needed = std::vsnprintf(&text[0], text.size(), format, args);
        va_end(args);
        if (needed < 0) {
            // A format the formatter rejects: grow a few times, then give up with "".
            if (text.size() >= (1u << 20)) return "";
            text.resize(text.size() * 2);
        } else if (static_cast<std::size_t>(needed) >= text.size()) {
            // The reported length excludes the NUL, so a result of exactly 3000 characters does
            // not fit in 3000 bytes and is formatted again with 3001.
            text.resize(static_cast<std::size_t>(needed) + 1);
        } else {
            text.resize(static_cast<std::size_t>(needed));
            return text;
        }
    }
}

std::string WqLib::encryptParams(const std::string& text) {
    // Base64 leaves no zero bytes in the text, so Decrypt cannot stop early. Reading it back takes
    // Decrypt with a selector other than 2, then base64_decode.
    return EncryptUtil::Encrypt(EncryptUtil::base64_encode(text.c_str()), 1);
}
