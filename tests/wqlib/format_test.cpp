/*
 * Fixes the exact output of the string and number helpers that build display texts, along with
 * splitting, replacing, random ranges and version comparison. Most tests run a table of inputs and
 * expected results through one function, with the limits of long long, empty texts and negative
 * numbers among the rows. The random tests first script the engine's generator, so that each
 * expected value can be worked out by hand.
 */
#include "WqLib.h"

#include <algorithm> // before the engine header, which uses std::shuffle

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* text;
    char delimiter;
    std::vector<std::string> pieces;
};

TEST(Split, PiecesAsALineReaderGivesThem) {
    // A delimiter ends a piece, so one at the end of the text adds no empty piece after it: "a,b,"
    // gives two pieces and ".." gives two empty ones. An empty text gives none.
    const SplitCase cases[] = {
        {"a,b,,d", ',', {"a", "b", "", "d"}},
        {"a,b,", ',', {"a", "b"}},
        {",a", ',', {"", "a"}},
        {"", ',', {}},
        {"1.2.", '.', {"1", "2"}},
        {"..", '.', {"", ""}},
        {"abc", ',', {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.text, c.delimiter), c.pieces) << "text: " << c.text;
}

TEST(PlainNumbers, PrintfForms) {
    EXPECT_EQ(itos(0), "0");
    EXPECT_EQ(itos(INT_MIN), "-2147483648");
    EXPECT_EQ(lltos(LLONG_MAX), "9223372036854775807");
    EXPECT_EQ(lltos(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(ftos(1.005), "1.00"); // binary 1.00499..., printf rounding
    EXPECT_EQ(ftos(-2.5), "-2.50");
    // 1e300 has 301 digits before the point, and the point with two decimals adds 3, so the helper
    // cannot rely on a small fixed buffer.
    EXPECT_EQ(ftos(1e300).size(), 301u + 3u);
}

TEST(ScoreString, CommasBetweenGroupsOfThree) {
    // Groups are counted from the right and the sign is no digit, so -123 gets no comma. LLONG_MIN
    // is in the table because its positive value does not fit in a long long.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-123456, "-123,456"},
        {-123, "-123"}, {-1000, "-1,000"}, {100000, "100,000"},
        {LLONG_MAX, "9,223,372,036,854,775,807"}, {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(toScoreString(c.first), c.second) << c.first;
}

TEST(ShortString, CutDigitsAndUnitLetter) {
    // Digits are cut and never rounded, so 1999 stays at 1.99K and 999999 does not become 1.00M.
    // Two decimals appear only while a single digit stands before the point: 1.23M, but 10M.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {42, "42"}, {100, "100"}, {999, "999"}, {1000, "1.00K"}, {1999, "1.99K"},
        {12345, "12K"}, {123456, "123K"}, {999999, "999K"}, {1000000, "1.00M"}, {1234567, "1.23M"},
        {10000000, "10M"}, {1000000000, "1.00B"}, {1000000000000LL, "1.00T"},
        {1000000000000000LL, "1.00Q"}, {LLONG_MAX, "9.22a"},
    };
    for (const auto& c : cases) EXPECT_EQ(toShortString(c.first), c.second) << c.first;
}

TEST(ShortString, NegativeAmountsKeepTheirSignAndNeverCrash) {
    EXPECT_EQ(toShortString(-1999), "-1.99K");
    EXPECT_EQ(toShortString(-5), "-5");
    EXPECT_EQ(toShortString(LLONG_MIN), "-9.22a");
}

TEST(GradeString, LastDigitOnly) {
    // The last digit picks the ending with no exception for 11 to 13, and -1 takes "th".
    const std::pair<int, const char*> cases[] = {
        {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {0, "0th"}, {11, "11st"},
        {12, "12nd"}, {13, "13rd"}, {21, "21st"}, {100, "100th"}, {-1, "-1th"},
    };
    for (const auto& c : cases) EXPECT_EQ(toGradeString(c.first), c.second) << c.first;
}

TEST(FloatScore, GroupedIntegerAndTwoDecimals) {
    // -0.75 keeps its sign although its whole part is 0. The decimals of 1000000.125 are an exact
    // tie in binary, which goes to the even digit and gives .12.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1,234.50"}, {-1234.5, "-1,234.50"}, {0.25, "0.25"}, {0.0, "0.00"},
        {1.999, "1.00"}, {-0.75, "-0.75"}, {1000000.125, "1,000,000.12"},
    };
    for (const auto& c : cases) EXPECT_EQ(ftoScore(c.first), c.second) << c.first;
}

TEST(FloatScore, ValuesPastTheIntRangeAreNotWrapped) {
    EXPECT_EQ(ftoScore(3000000000.5), "3,000,000,000.50");
    EXPECT_EQ(ftoScore(-1e15), "-1,000,000,000,000,000.00");
    std::string huge = ftoScore(1e300);
    // Only the two ends are compared, because the digits in between are those of the nearest
    // double and not all zeros. With 301 digits the first group holds a single one, hence "1,00".
    EXPECT_EQ(huge.substr(0, 4), "1,00");
    EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
    // Infinity and NaN have no digits to group, so both give "0.00".
    EXPECT_EQ(ftoScore(1.0 / 0.0), "0.00");
    EXPECT_EQ(ftoScore(0.0 / 0.0), "0.00");
}

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
};

TEST(ReplaceString, EveryOccurrenceSearchingOnAfterTheReplacement) {
    const ReplaceCase cases[] = {
        {"1,234,567", ",", "", "1234567"},
        {"x,x,y,", "x,", "", "y,"},
        {"a&b&c", "&", ";amp;", "a;amp;b;amp;c"},
        {"a;amp;b;amp;c", ";amp;", "&", "a&b&c"},
        {"aaa", "a", "aa", "aaaaaa"},   // no endless loop on a replacement holding the pattern
        {"abc", "", "x", "abc"},        // empty pattern changes nothing
        {"xxyy", "xy", "", "xy"},       // an occurrence that closes up before the removal point stays
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        // replaceString changes its argument in place, so each case works on its own copy.
        std::string text = c.text;
        replaceString(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.result) << c.text << " / " << c.pattern;
    }
}

TEST(ContainsString, AnyPosition) {
    EXPECT_TRUE(isContainsString("hotel12.zip", "12"));
    EXPECT_TRUE(isContainsString("abc", ""));
    EXPECT_FALSE(isContainsString("abc", "abcd"));
}

TEST(RandomInRange, LowPlusDrawModuloSpan) {
    // The draws are used in order. [5, 14] spans 10 values, so 0 gives 5, 9 gives 14, and 10 wraps
    // round to 5 again. A span of 1 leaves 0 whatever is drawn.
    engine::Random::script({0u, 9u, 10u, 4294967295u});
    EXPECT_EQ(randomInRange(5, 14), 5);
    EXPECT_EQ(randomInRange(5, 14), 14);
    EXPECT_EQ(randomInRange(5, 14), 5);
    EXPECT_EQ(randomInRange(0, 0), 0);
}

TEST(RandomInRange, ReversedAndExtremeBoundsStayInRange) {
    engine::Random::script({3u, 4294967295u, 4294967295u, 0u});
    // Reversed bounds are put in order first, so a draw of 3 on (10, 1) gives 1 + 3 = 4. The full
    // int range has 2^32 values, one more than 32 bits can hold, so the span needs a wider type.
    EXPECT_EQ(randomInRange(10, 1), 4);                       // same as [1, 10]
    EXPECT_EQ(randomInRange(INT_MIN, INT_MAX), INT_MAX);      // span 2^32 never divides by zero
    EXPECT_EQ(randomInRange(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(randomInRange(-3, -3), -3);
    engine::Random::seed(7);
    for (int i = 0; i < 200; ++i) {
        int v = randomInRange(3, -2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
    }
}

struct VersionCase {
    const char* version;
    const char* current;
    bool newer;
};

TEST(VersionCompare, FirstThreePartsNumerically) {
    // Parts compare as numbers, so 10 is above 9. A missing part or one that is no number counts
    // as 0, which makes "1.x.5" equal to 1.0.5, and a fourth part is ignored.
    const VersionCase cases[] = {
        {"1.2.10", "1.2.9", true}, {"1.2", "1.2.0", false}, {"2", "1.9.9", true},
        {"1.2.9", "1.2.10", false}, {"1.3", "1.2.99", true}, {"1.2.3", "1.2.3", false},
        {"1.2.3.9", "1.2.3", false}, {"", "0.0.1", false}, {"0.0.1", "", true},
        {"1.x.5", "1.0.4", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WqLib::isNewerVersion(c.version, c.current), c.newer) << c.version << " vs " << c.current;
}

} // namespace
