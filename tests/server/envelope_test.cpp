// Decoding of the enciphered request bodies, as the client's own cipher builds them.
#include "EncryptUtil.h"
#include "Envelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One text and what decoding must give back. The text is the plain request before Base64 and
// cipher, and fields is the same text split at the double colons.
struct RoundTrip {
    const char* name;
    std::string field;
    std::string text;
    std::vector<std::string> fields;
};

class EnvelopeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EnvelopeRoundTrip, DecodesWhatTheClientSends) {
    const RoundTrip& c = GetParam();
    Envelope::Decoded decoded;
    // The enciphered body is built and decoded again in one go. Fatal on failure, because the
    // decoded parts compared below count only after an Ok.
    ASSERT_EQ(Envelope::decode(Envelope::encode(c.text, c.field), c.field, decoded), Envelope::Outcome::Ok);
    EXPECT_EQ(decoded.field, c.field);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.fields, c.fields);
}

// A separator at the end still opens a field, so the guest login has eight fields, the last one
// empty. Four colons in a row hold an empty field between them, and an empty text is one empty
// field, not none.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeRoundTrip,
    ::testing::Values(
        RoundTrip{"GuestLoginEndsWithEmptyToken", "loginInfo=", "dev1::Pixel7::14::en::1.0::com.x::google::",
                  {"dev1", "Pixel7", "14", "en", "1.0", "com.x", "google", ""}},
        RoundTrip{"EmptyFieldsInside", "rewardInfo=", "123::::theme::5::com.x::google",
                  {"123", "", "theme", "5", "com.x", "google"}},
        RoundTrip{"SingleField", "resetInfo=", "1001", {"1001"}},
        RoundTrip{"EmptyText", "params=", "", {""}},
        // 12 bytes give exactly 16 Base64 characters: the cipher then takes two blocks.
        RoundTrip{"Base64OfSixteenCharacters", "params=", "abcdefghijkl", {"abcdefghijkl"}},
        RoundTrip{"NegativeDoubleUpAmount", "finishInfo=", "1001::5::-500::0::5::500",
                  {"1001", "5", "-500", "0", "5", "500"}},
        RoundTrip{"NoFieldForRestore", "", "1001", {"1001"}},
        RoundTrip{"Utf8Text", "giftInfo=", "fb1::Zo\xC3\xAB::\xE6\x97\xA5::\xF0\x9F\x98\x80",
                  {"fb1", "Zo\xC3\xAB", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// A body that must be refused, the field name the decoder is told to expect, and the exact reason
// it has to give.
struct Malformed {
    const char* name;
    std::string body;
    std::string expectedField;
    Envelope::Outcome outcome;
};

class EnvelopeMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(EnvelopeMalformed, IsRefused) {
    Envelope::Decoded decoded;
    // The reason is compared, not just the refusal, so a body that is turned away by a different
    // check fails the test.
    EXPECT_EQ(Envelope::decode(GetParam().body, GetParam().expectedField, decoded), GetParam().outcome);
}

// Enciphers the text as it stands, without the Base64 step that Envelope::encode adds. A test can
// so place wrong content under a cipher text that is itself well formed.
std::string hexOf(const std::string& text) { return EncryptUtil::Encrypt(text, 1); }

// The cipher text of Base64 text followed by zeros up to a total of bytes (a whole number of blocks).
std::string hexOfFilled(const std::string& base64, std::size_t bytes) {
    // One byte fewer is filled in because the cipher adds a 0 byte of its own: 8 characters and 23
    // zeros make 31 bytes, and the last 0 completes 32. The total must be larger than the text, or
    // the unsigned subtraction wraps around.
    return hexOf(base64 + std::string(bytes - base64.size() - 1, '\0'));
}

std::string lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Most bodies are wrong in one place only. The one with a non-hex digit has the right length of
// 32, so just its last character is at fault. In MR== the unused low bits of the R are set, while
// the proper form of the same text is MQ==. Among the UTF-8 cases, C0 80 is a two-byte form of
// zero, ED A0 80 is the surrogate D800, E2 82 lacks its third byte, and F4 90 80 80 is 110000, one
// past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeMalformed,
    ::testing::Values(
        Malformed{"EmptyBody", "", "params=", Envelope::Outcome::MissingPrefix},
        Malformed{"OtherApp", "app=other&params=" + hexOf("MTAwMQ=="), "params=", Envelope::Outcome::MissingPrefix},
        Malformed{"WrongField", Envelope::encode("1001", "giftInfo="), "params=", Envelope::Outcome::WrongField},
        Malformed{"FieldMissing", Envelope::encode("1001", ""), "params=", Envelope::Outcome::WrongField},
        Malformed{"NoHex", "app=quendiro&params=", "params=", Envelope::Outcome::BadHex},
        Malformed{"ShortHex", "app=quendiro&params=ABCDEF", "params=", Envelope::Outcome::BadHex},
        Malformed{"LowercaseHex", "app=quendiro&params=" + lower(hexOf("MTAwMQ==")), "params=",
                  Envelope::Outcome::BadHex},
        Malformed{"NonHexDigit", "app=quendiro&params=" + std::string(31, 'A') + "G", "params=",
                  Envelope::Outcome::BadHex},
        // Valid cipher text whose plain text is not Base64.
        Malformed{"NotBase64Inside", "app=quendiro&params=" + hexOf("1001::x!"), "params=",
                  Envelope::Outcome::BadBase64},
        Malformed{"RandomCipherText", "app=quendiro&params=" + std::string(64, 'F'), "params=",
                  Envelope::Outcome::BadBase64},
        // 16 Base64 characters take two blocks, the second all fill: without it no 0 byte is left.
        Malformed{"CutLastBlock", "app=quendiro&params=" + hexOf("MTAwMTo6YWJjZGVm").substr(0, 32), "params=",
                  Envelope::Outcome::Unterminated},
        Malformed{"FillLongerThanABlock", "app=quendiro&params=" + hexOfFilled("MTAwMQ==", 32), "params=",
                  Envelope::Outcome::Unterminated},
        Malformed{"BlockAfterTheFill", "app=quendiro&params=" + hexOf("MTAwMQ==") + hexOf("MTAwMQ=="), "params=",
                  Envelope::Outcome::Unterminated},
        // "1", 0, "2": the decoded text would stop at its 0 byte.
        Malformed{"ZeroByteInsideTheText", "app=quendiro&params=" + hexOf("MQAy"), "params=",
                  Envelope::Outcome::BadBase64},
        Malformed{"TrailingBitsSet", "app=quendiro&params=" + hexOf("MR=="), "params=", Envelope::Outcome::BadBase64},
        Malformed{"InvalidByte", Envelope::encode("fb1::\xFF::gift", "params="), "params=", Envelope::Outcome::NotUtf8},
        Malformed{"OverlongZero", Envelope::encode("fb1::\xC0\x80", "params="), "params=", Envelope::Outcome::NotUtf8},
        Malformed{"Surrogate", Envelope::encode("\xED\xA0\x80", "params="), "params=", Envelope::Outcome::NotUtf8},
        Malformed{"SequenceCutShort", Envelope::encode("1001::\xE2\x82", "params="), "params=",
                  Envelope::Outcome::NotUtf8},
        Malformed{"AboveTheLastCodePoint", Envelope::encode("\xF4\x90\x80\x80", "params="), "params=",
                  Envelope::Outcome::NotUtf8}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// Fields are found by position, so dropping an empty one would shift those behind it.
TEST(EnvelopeSplit, KeepsEveryEmptyField) {
    // Three separators give four fields, two of them empty.
    EXPECT_EQ(Envelope::split("a::::b::"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(Envelope::split("::"), (std::vector<std::string>{"", ""}));
    // A single colon is part of a field.
    EXPECT_EQ(Envelope::split("a:b::c"), (std::vector<std::string>{"a:b", "c"}));
}

} // namespace
