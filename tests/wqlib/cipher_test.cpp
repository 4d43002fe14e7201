/*
 * Pins down the text coding helpers: a block cipher with two keys that turns text into uppercase
 * hex and back, the hex digit converters, a printf-style formatter and the Base64 coder.
 * Encryption takes a text up to its first 0 byte, adds that 0 and fills up to whole blocks of 16
 * bytes; decryption reverses this and ends the text at the first 0. Tests with fixed cipher texts
 * are skipped when the build uses other keys, while the rest compare results only with each other
 * or with sizes.
 */
#include "Base64Encoder.h"
#include "WqLibSettings.h"
#include "EncryptUtil.h"
#include "WqLib.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The expected texts were made with `openssl enc -aes-128-cbc -nopad` on the zero-filled bytes,
// with the build's default test keys; other keys skip these tables.
bool testKeys() {
    // The fixed cipher texts depend on both keys and on the chain block, so all three have to
    // match before any of them is compared.
    return std::string(WQ_KEY_A) == "QdtKmVpXwLzRhNyc" && std::string(WQ_KEY_B) == "h3Ny8cFs1JbU6eTq" &&
           std::string(WQ_CHAIN_BLOCK) == "3f9a0c7e5b1d2468";
}

struct KnownAnswer {
    int key;
    std::string text;
    const char* hex;
};

// The closing 0 counts towards the length: 15 characters fit in one block of 32 hex digits, while
// 16 need two. Length means bytes, so the accented entry, 16 bytes in UTF-8, takes two blocks as
// well.
const KnownAnswer kKnownAnswers[] = {
    {1, "", "4F1F0197F95BBB38AB5DDE181A80A550"},
    {1, "abcdefghijklmno", "77CC0A1102C68638A0977A54E2AE2799"},
    {1, "abcdefghijklmnop", "0E3F27CA015F8F0E4DB3FEC413B9C5A6A2ADF4E548DBAB242929ECAF8EDDF9D6"},
    {1, "user_id=42::theme::5::B::google",
     "604C452362458ED511C234D170563F53C31D5B0F90FFED902DDDFB424F708DE8"},
    {1, "0123456789ABCDEFGHIJKLMNOPQRSTUV",
     "FFE41B315DC146C62733895EF66AA89786ACB4AEB643F1637589FB59EC146491E32097BBB3FB21EE9C5F4A0100C6D56C"},
    {1, "caf\xc3\xa9 \xe2\x9c\xaa \xed\x95\x9c\xea\xb8\x80",
     "C79D0A05BFA50862BE0E1BEDF215DE7F5563D9CB7DED5FE29F652FA97CE3C80D"},
    {2, "", "1382677052C32D852A33251F2D1B8A01"},
    {2, "abcdefghijklmno", "7596F4888486C93518DD4D08391EBB15"},
};

TEST(Cipher, KnownAnswersBothWays) {
    if (!testKeys()) GTEST_SKIP() << "built with other cipher keys";
    for (const auto& c : kKnownAnswers) {
        EXPECT_EQ(EncryptUtil::Encrypt(c.text, c.key), c.hex) << c.text.size() << " bytes, key " << c.key;
        EXPECT_EQ(EncryptUtil::Decrypt(c.hex, c.key), c.text) << c.hex;
    }
}

TEST(Cipher, EncryptParamsIsTheCipherOfTheBase64) {
    if (!testKeys()) GTEST_SKIP() << "built with other cipher keys";
    // Base64 "NDI6Omdvb2dsZQ==" is 16 characters: its terminating 0 takes a second block.
    EXPECT_EQ(WqLib::encryptParams("42::google"), "D85DF4C53B988E1C94C20B6E49FFEDC2F0DEEB591F964A47BD83DCC11AF3D0D0");
}

TEST(Cipher, LengthsAndKeySelection) {
    // The hex length is (n / 16 + 1) x 32 with whole division: 15 gives 32, 16 gives 64, and 200
    // gives 13 x 32 = 416.
    const std::pair<std::size_t, std::size_t> lengths[] = {{0, 32}, {15, 32}, {16, 64}, {31, 64}, {32, 96}, {200, 416}};
    for (const auto& l : lengths) EXPECT_EQ(EncryptUtil::Encrypt(std::string(l.first, 'q'), 1).size(), l.second);
    std::string text = "12345";
    EXPECT_EQ(EncryptUtil::Encrypt(text, 1), EncryptUtil::Encrypt(text, 1));
    // Key numbers 0 and 7 give the same result as key 1; of the numbers tried here, only 2 selects
    // the other key.
    EXPECT_EQ(EncryptUtil::Encrypt(text, 1), EncryptUtil::Encrypt(text, 0));
    EXPECT_EQ(EncryptUtil::Encrypt(text, 1), EncryptUtil::Encrypt(text, 7));
    EXPECT_NE(EncryptUtil::Encrypt(text, 1), EncryptUtil::Encrypt(text, 2));
    EXPECT_NE(EncryptUtil::Decrypt(EncryptUtil::Encrypt(text, 2), 1), text);
    std::string hex = EncryptUtil::Encrypt(text, 1);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(Cipher, RoundTripOfLongAndBinaryTexts) {
    std::string all;
    // Starts at 1 because a 0 byte would end the text there. The other 255 byte values must
    // survive the round trip.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    for (const std::string& text : {all, std::string(5000, 'z'), std::string("-9223372036854775808")})
        EXPECT_EQ(EncryptUtil::Decrypt(EncryptUtil::Encrypt(text, 1), 1), text);
}

TEST(Cipher, TextIsTakenUpToItsFirstZeroByte) {
    // The explicit length keeps the bytes behind the 0 in the string, so it is Encrypt that cuts
    // the text there and not the constructor.
    std::string withZero("ab\0cd", 5);
    EXPECT_EQ(EncryptUtil::Decrypt(EncryptUtil::Encrypt(withZero, 1), 1), "ab");
}

TEST(Cipher, DecryptOfMalformedTextNeverFails) {
    std::string valid = EncryptUtil::Encrypt("1000", 1);
    std::string lower = valid;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only uppercase digits are read as hex, so the same cipher text in lowercase does not give
    // the text back.
    EXPECT_NE(EncryptUtil::Decrypt(lower, 1), "1000");
    EXPECT_EQ(EncryptUtil::Decrypt("", 1), "");
    EXPECT_EQ(EncryptUtil::Decrypt("ABC", 1).size() <= 16, true);
    const std::string garbage[] = {"zz", valid.substr(0, 31), valid + "F", std::string(33, 'G'),
                                   std::string("\xff\x00\x80", 3), std::string(1001, '7'), "ghijklmnopqrstuvwxyz0123456789AB"};
    for (const auto& g : garbage) {
        std::string plain = EncryptUtil::Decrypt(g, 1);
        // Two digits make one byte, and a started block may be filled up, which adds at most 16:
        // for 33 characters the limit is 16 + 16 = 32.
        EXPECT_LE(plain.size(), g.size() / 2 + 16);
        EXPECT_EQ(plain.find('\0'), std::string::npos);
    }
    // The first block of a truncated or extended text still deciphers.
    EXPECT_EQ(EncryptUtil::Decrypt(valid + "00", 1), "1000");
}

TEST(HexDigits, UppercaseOutAndStopAtTheFirstOtherCharacter) {
    // Two digits and the terminating 0.
    char out[3];
    EncryptUtil::Char2Hex(0xAB, out);
    EXPECT_STREQ(out, "AB");
    EncryptUtil::Char2Hex(0x05, out);
    EXPECT_STREQ(out, "05");
    // A lowercase letter ends the reading like any other foreign character, so "a0" gives 0. A
    // single valid digit is taken as the low half: "Ag" gives 0x0A and not 0xA0.
    const std::pair<const char*, unsigned char> pairs[] = {
        {"FF", 0xFF}, {"0A", 0x0A}, {"a0", 0x00}, {"Ag", 0x0A}, {"\0F", 0x00}, {"9z", 0x09}};
    for (const auto& p : pairs) {
        // Starts with a value that no pair expects, so a call that leaves the byte untouched is
        // noticed.
        unsigned char byte = 0x55;
        EncryptUtil::Hex2Char(p.first, byte);
        EXPECT_EQ(byte, p.second) << p.first;
    }
    const unsigned char bytes[] = {0x00, 0x7F, 0xFF};
    char hex[7];
    // The count is in bytes for both directions, so 3 bytes need 6 digits and a terminating 0,
    // hence the buffer of 7.
    EncryptUtil::CharStr2HexStr(bytes, hex, 3);
    EXPECT_STREQ(hex, "007FFF");
    unsigned char back[3] = {};
    EncryptUtil::HexStr2CharStr(hex, back, 3);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
}

TEST(StringFormat, GrowsPastTheFirstCapacity) {
    EXPECT_EQ(EncryptUtil::string_format("%s-%d", "a", 7), "a-7");
    // Long enough to outgrow a first buffer of ordinary size; the result has to come back whole,
    // with the last character in place.
    std::string big(5000, 'k');
    EXPECT_EQ(EncryptUtil::string_format("%s!", big.c_str()), big + "!");
    EXPECT_EQ(EncryptUtil::string_format("%s", ""), "");
}

// RFC 4648, section 10.
const std::pair<const char*, const char*> kRfc4648[] = {
    {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, Rfc4648Vectors) {
    for (const auto& v : kRfc4648) {
        EXPECT_EQ(EncryptUtil::base64_encode(v.first), v.second);
        EXPECT_EQ(EncryptUtil::base64_decode(v.second), v.first);
    }
}

TEST(Base64, EncoderAllocatesTheDocumentedSize) {
    Base64Encoder coder;
    const unsigned char bytes[] = {0xFB, 0xFF, 0x00, 0x10};
    const std::pair<std::size_t, const char*> cases[] = {{0, ""}, {1, "+w=="}, {2, "+/8="}, {3, "+/8A"}, {4, "+/8AEA=="}};
    for (const auto& c : cases) {
        char* out = nullptr;
        // The returned size includes the terminating 0: 4 characters for every started group of 3
        // bytes, plus 1. Four bytes give 2 x 4 + 1 = 9, and no bytes still give an allocated empty
        // string. The caller owns the array and frees it with delete[].
        std::size_t size = coder.base64_encode(bytes, c.first, &out);
        EXPECT_EQ(size, std::strlen(c.second) + 1);
        EXPECT_STREQ(out, c.second);
        delete[] out;
    }
}

TEST(Base64, DecoderSkipsForeignBytesAndStopsAtTheBufferSize) {
    Base64Encoder coder;
    unsigned char buffer[8] = {};
    EXPECT_EQ(coder.base64_decode("Zm9v\r\nYmFy", buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "foobar");
    // The literal is split because a hex escape takes in every hex digit after it, so the 9 would
    // become part of \x80. Padding is skipped like other foreign bytes, even in the middle, which
    // leaves "Zm9v".
    EXPECT_EQ(coder.base64_decode(" Z\xff" "m\x80" "9=v=", buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "foo");
    unsigned char small[2] = {};
    EXPECT_EQ(coder.base64_decode("Zm9vYmFy", small, sizeof small), 2u);
    EXPECT_EQ(small[0], 'f');
    EXPECT_EQ(small[1], 'o');
    // One character carries only 6 bits, too few for a byte, so nothing is written.
    EXPECT_EQ(coder.base64_decode("Z", buffer, sizeof buffer), 0u);
    EXPECT_EQ(Base64Encoder::DecodeMimeBase64[static_cast<unsigned char>('=')], -1);
}

TEST(Base64, LongTextsAreNotCutAtAThousandBytes) {
    // With 3003 bytes the text is well past a thousand, and its different ending would show a cut
    // or a shifted tail. The 999 bytes below stay just under that size.
    std::string text(3000, 'x');
    text += "end";
    EXPECT_EQ(EncryptUtil::base64_decode(EncryptUtil::base64_encode(text.c_str()).c_str()), text);
    std::string shortText(999, 'y');
    EXPECT_EQ(EncryptUtil::base64_decode(EncryptUtil::base64_encode(shortText.c_str()).c_str()), shortText);
    // Decoded bytes stop at the first 0 byte.
    EXPECT_EQ(EncryptUtil::base64_decode("YQBi"), "a");
}

} // namespace
