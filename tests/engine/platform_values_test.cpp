/*
 * Checks the engine's two loosely typed values: Value, a variant that converts between numbers,
 * text and containers, and String, a reference-counted text object. A table drives each Value
 * through every scalar conversion, and the container tests cover copying, moving and access with
 * the wrong type or a missing key. The String tests depend on the autorelease pool: created
 * objects stay alive until it is drained, and the global live count shows whether they were freed.
 */
#include "base/Ref.h"
#include "platform/BoxedValues.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

using namespace engine;

namespace {

struct ConversionCase {
    // Becomes the test name suffix, so it must be unique and alphanumeric.
    const char* name;
    Value value;
    int asInt;
    // Serves as the expected float too, after narrowing.
    double asDouble;
    bool asBool;
    std::string asString;
};

// Test names carry the case name; print only that.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ValueConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ValueConversion, ConvertsAsDocumented) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
}

// Text converts by its leading number, and integer and floating parsing may stop at different
// places: "1e3" is 1 as an int but 1000 as a double. "0x10" must give 0, although strtod would
// read it as 16. Doubles truncate toward zero, so -2.75 becomes -2, and out-of-range values clamp
// to INT_MAX. The text "true" is true as a bool yet 0 as a number.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueConversion,
    ::testing::Values(
        ConversionCase{"none", Value(), 0, 0.0, false, ""},
        ConversionCase{"int", Value(42), 42, 42.0, true, "42"},
        ConversionCase{"negativeInt", Value(-7), -7, -7.0, true, "-7"},
        ConversionCase{"zeroInt", Value(0), 0, 0.0, false, "0"},
        ConversionCase{"double", Value(2.75), 2, 2.75, true, "2.75"},
        ConversionCase{"negativeDoubleTruncates", Value(-2.75), -2, -2.75, true, "-2.75"},
        ConversionCase{"wholeDouble", Value(3.0), 3, 3.0, true, "3"},
        ConversionCase{"hugeDoubleClamps", Value(1e20), INT_MAX, 1e20, true, "1e+20"},
        ConversionCase{"true", Value(true), 1, 1.0, true, "true"},
        ConversionCase{"false", Value(false), 0, 0.0, false, "false"},
        ConversionCase{"digits", Value("123"), 123, 123.0, true, "123"},
        ConversionCase{"leadingNumber", Value("12abc"), 12, 12.0, true, "12abc"},
        ConversionCase{"blanksAndSign", Value("  -5px"), -5, -5.0, true, "  -5px"},
        ConversionCase{"fraction", Value("3.5kg"), 3, 3.5, true, "3.5kg"},
        ConversionCase{"exponent", Value("1e3"), 1, 1000.0, true, "1e3"},
        ConversionCase{"noNumber", Value("abc"), 0, 0.0, false, "abc"},
        ConversionCase{"emptyString", Value(""), 0, 0.0, false, ""},
        ConversionCase{"zeroString", Value("0"), 0, 0.0, false, "0"},
        ConversionCase{"trueString", Value("true"), 0, 0.0, true, "true"},
        ConversionCase{"falseString", Value("FALSE"), 0, 0.0, false, "FALSE"},
        ConversionCase{"overflowClamps", Value("99999999999"), INT_MAX, 99999999999.0, true, "99999999999"},
        ConversionCase{"hexIsNotANumber", Value("0x10"), 0, 0.0, false, "0x10"},
        ConversionCase{"vector", Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        ConversionCase{"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(ValueContainers, CopiesAreDeepAndMovesLeaveNone) {
    ValueMap inner{{"x", Value(1)}};
    Value original(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value("a"), Value(2)})}});
    Value copy(original);
    // Changes the copy two levels down, where sharing would show: x becomes 99 in the copy and has
    // to stay 1 in the original.
    copy.asValueMap()["inner"].asValueMap()["x"] = Value(99);
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(valueAt(valueAt(original.asValueMap(), "inner").asValueMap(), "x").asInt(), 1);
    EXPECT_EQ(valueAt(original.asValueMap(), "list").asValueVector().size(), 2u);

    Value assigned;
    assigned = copy;
    assigned = assigned;  // self-assignment keeps the contents
    EXPECT_EQ(valueAt(valueAt(assigned.asValueMap(), "inner").asValueMap(), "x").asInt(), 99);

    Value moved(std::move(copy));
    // Reading the source after the move is deliberate: Value promises to be none afterwards, which
    // is more than C++ asks of moved-from objects in general.
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved.getType(), Value::Type::MAP);
    EXPECT_EQ(moved.asValueMap().size(), 2u);
}

TEST(ValueContainers, WrongTypeGivesEmptyContainersAndChangesNothing) {
    Value text("keep");
    EXPECT_TRUE(text.asValueMap().empty());
    text.asValueMap()["written"] = Value(1);  // lands in a scratch map
    text.asValueVector().push_back(Value(1));
    EXPECT_EQ(text.getType(), Value::Type::STRING);
    EXPECT_EQ(text.asString(), "keep");
    // The scratch map is empty again on the next access, so the "written" entry does not leak into
    // later reads.
    EXPECT_TRUE(text.asValueMap().empty());

    // A const Value takes the read-only accessors, which must also return a usable empty container
    // for none.
    const Value none;
    EXPECT_TRUE(none.asValueVector().empty());
    EXPECT_TRUE(none.asValueMap().empty());
}

TEST(ValueContainers, MissingKeyReadsAsNone) {
    ValueMap map{{"present", Value(5)}};
    EXPECT_EQ(valueAt(map, "present").asInt(), 5);
    // The result is a reference even when the key is absent, so it can be bound and converted
    // without checking first.
    const Value& missing = valueAt(map, "absent");
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(missing.asInt(), 0);
    EXPECT_FALSE(missing.asBool());
    EXPECT_EQ(missing.asString(), "");
}

TEST(BoxedString, IntValueFollowsLeadingDigits) {
    // Leading blanks and one sign are accepted, but a blank after the sign ends the number, so "-
    // 1" is 0. The last two rows lie one beyond INT_MAX and INT_MIN and clamp to them.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"2048", 2048}, {"12abc", 12}, {"abc", 0}, {"", 0},       {"  7", 7},
        {"-15", -15},   {"+3", 3},     {"4.9", 4}, {"- 1", 0},   {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String::create(c.text)->intValue(), c.expected) << '"' << c.text << '"';
    }
    // Frees the Strings made in the loop. Left in the pool, they would be part of the next test's
    // starting live count and vanish at its drain, leaving the count too low.
    AutoreleasePool::drain();
}

TEST(BoxedString, CreateWithFormatHandlesLongTextAndIsAutoreleased) {
    // Counts are compared with this starting value, so objects already alive elsewhere do not
    // matter.
    long before = Ref::liveCount();
    String* s = String::createWithFormat("%d", 17);
    EXPECT_STREQ(s->getCString(), "17");
    EXPECT_EQ(s->intValue(), 17);
    // The formatted result is 5004 characters long, which a small fixed buffer would cut short.
    std::string longText(5000, 'x');
    String* big = String::createWithFormat("%s-%03d", longText.c_str(), 5);
    EXPECT_EQ(big->getString(), longText + "-005");
    // Both Strings are still alive because nothing has drained the pool; after the drain below, s
    // and big must not be used.
    EXPECT_EQ(Ref::liveCount(), before + 2);
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveCount(), before);
}

} // namespace
