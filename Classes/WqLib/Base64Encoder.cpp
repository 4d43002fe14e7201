/*
 * Converts between raw bytes and Base64 text with two tables that mirror each other: encoding
 * looks up characters by 6-bit value, decoding looks up 6-bit values by character. Neither method
 * keeps state between calls. Encoding takes three bytes at a time and fills up the last group;
 * decoding carries the previous 6-bit value along and emits a byte as soon as eight bits are
 * known.
 */
#include "Base64Encoder.h"

const char Base64Encoder::MimeBase64[64] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
    'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e', 'f',
    'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v',
    'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '/'};

// clang-format off
const int32_t Base64Encoder::DecodeMimeBase64[256] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 62, -1, -1, -1, 63,
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, -1, -1, -1, -1, -1, -1,
    -1,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14,
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, -1, -1, -1, -1, -1,
    -1, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// clang-format on

std::size_t Base64Encoder::base64_encode(const unsigned char* data, std::size_t length, char** out) const {
    // Four characters for each started group of three bytes, plus the NUL: 4 bytes need 4 + 4 + 1
    // = 9, and 0 bytes need 1, so empty input still yields a valid empty string.
    std::size_t size = length / 3 * 4 + (length % 3 != 0 ? 4 : 0) + 1;
    char* text = new char[size];
    *out = text;
    std::size_t i = 0;
    char* p = text;
    // Comparing i + 3 with length avoids length - 3, which would wrap around for inputs shorter
    // than three bytes.
    for (; i + 3 <= length; i += 3) {
        unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        *p++ = MimeBase64[b0 >> 2];
        *p++ = MimeBase64[((b0 << 4) & 63) | (b1 >> 4)];
        *p++ = MimeBase64[((b1 << 2) & 63) | (b2 >> 6)];
        *p++ = MimeBase64[b2 & 63];
    }
    // The bits missing from a short group count as zero: the single byte 77 gives 77 >> 2 = 19 and
    // (77 << 4) & 63 = 16, written as "TQ==".
    std::size_t rest = length - i;
    if (rest == 1) {
        unsigned b0 = data[i];
        *p++ = MimeBase64[b0 >> 2];
        *p++ = MimeBase64[(b0 << 4) & 63];
        *p++ = '=';
        *p++ = '=';
    } else if (rest == 2) {
        unsigned b0 = data[i], b1 = data[i + 1];
        *p++ = MimeBase64[b0 >> 2];
        *p++ = MimeBase64[((b0 << 4) & 63) | (b1 >> 4)];
        *p++ = MimeBase64[(b1 << 2) & 63];
        *p++ = '=';
    }
    *p = '\0';
    return size;
}

std::size_t Base64Encoder::base64_decode(const char* text, unsigned char* buffer, std::size_t size) const {
    std::size_t written = 0;
    int32_t previous = 0;
    unsigned position = 0; // place of the next accepted value in its group of four
    // Read as unsigned bytes, because a negative char would index before the start of the table.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        int32_t value = DecodeMimeBase64[*p];
        // A skipped byte leaves previous and position alone, so a line break inside a group does
        // not disturb it.
        if (value < 0) continue;
        unsigned byte = 0;
        bool emit = true;
        // The first value of a group only waits for the second. For "TWFu" the values 19, 22, 5,
        // 46 give 76 | 1 = 77, then 352 | 1 and 320 | 46, whose low eight bits are 97 and 110:
        // "Man".
        switch (position) {
        case 0: emit = false; break;
        case 1: byte = static_cast<unsigned>(previous << 2) | static_cast<unsigned>(value >> 4); break;
        case 2: byte = static_cast<unsigned>(previous << 4) | static_cast<unsigned>(value >> 2); break;
        default: byte = static_cast<unsigned>(previous << 6) | static_cast<unsigned>(value); break;
        }
        if (emit && written < size) buffer[written++] = static_cast<unsigned char>(byte & 0xff);
        previous = value;
        position = (position + 1) & 3;
    }
    return written;
}
