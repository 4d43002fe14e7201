// Text in the server's answers: the UTF-8 check and repair, and JSON that stays valid UTF-8
// whatever text reaches it.
#include "JsonOut.h"
#include "Utf8.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

// A row whose text is valid expects it back unchanged, so `repaired` equals `text` there; a broken
// row spells out the expected bytes.
struct TextCase {
    const char* name;
    std::string text;
    bool valid;
    std::string repaired;
};

class Utf8Text : public ::testing::TestWithParam<TextCase> {};

// U+FFFD in its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

// The last check feeds the repair's own output back to `valid`, so a repair that left or made a
// broken sequence fails even if the expected text were mistyped.
TEST_P(Utf8Text, IsCheckedAndRepaired) {
    EXPECT_EQ(Utf8::valid(GetParam().text), GetParam().valid);
    EXPECT_EQ(Utf8::repaired(GetParam().text), GetParam().repaired);
    EXPECT_TRUE(Utf8::valid(Utf8::repaired(GetParam().text)));
}

// One replacement stands for each bad byte, not for each broken sequence: E2 82 before "z" gives
// two and keeps the "z", and F4 90 80 80 gives four. The range cases sit just past a limit: after
// E0 the next byte must be at least A0, after ED at most 9F, after F4 at most 8F.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Text,
    ::testing::Values(TextCase{"Empty", "", true, ""}, TextCase{"Ascii", "send_gift_ok?fb1", true, "send_gift_ok?fb1"},
                      TextCase{"AllLengths", "\xC3\xAB\xE6\x97\xA5\xF0\x9F\x98\x80", true, "\xC3\xAB\xE6\x97\xA5\xF0\x9F\x98\x80"},
                      TextCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
                      TextCase{"StrayContinuation", "a\x80z", false, "a" + kReplacement + "z"},
                      TextCase{"InvalidLead", "\xFF\xFE", false, kReplacement + kReplacement},
                      TextCase{"OverlongTwoBytes", "\xC1\xBF", false, kReplacement + kReplacement},
                      TextCase{"OverlongThreeBytes", "\xE0\x9F\xBF", false, kReplacement + kReplacement + kReplacement},
                      TextCase{"Surrogate", "\xED\xB0\x80", false, kReplacement + kReplacement + kReplacement},
                      TextCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", false,
                               kReplacement + kReplacement + kReplacement + kReplacement},
                      TextCase{"CutAtTheEnd", "ok\xE2\x82", false, "ok" + kReplacement + kReplacement},
                      TextCase{"CutBeforeAscii", "\xE2\x82z", false, kReplacement + kReplacement + "z"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(JsonOutText, AnswersAreValidUtf8WhateverTheyCarry) {
    JsonOut out;
    out.beginObject().result(0, "send_gift_ok?\xFF\xC0\x80").text("name", "Zo\xC3\xAB\xE2\x82");
    out.beginArray("list").value(std::string("\xED\xA0\x80")).endArray().endObject();
    // Without this flag the parser would copy broken bytes through and the parse would succeed. It
    // is also the only check on the list's surrogate, whose value is not compared below.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(out.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << out.str();
    EXPECT_EQ(std::string(doc["result_packet"]["message"].GetString()), "send_gift_ok?" + kReplacement + kReplacement + kReplacement);
    EXPECT_EQ(std::string(doc["name"].GetString()), "Zo\xC3\xAB" + kReplacement + kReplacement);
}

} // namespace
