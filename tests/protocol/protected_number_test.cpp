// Protected numbers: round trips at the edges of both ranges, the text's shape, and tampered texts.
#include "EncryptUtil.h"
#include "ProtectedNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(ProtectedNumber, RoundTripsEveryIntEdge) {
    for (int v : {0, 1, -1, 42, -2, 999999, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1}) {
        std::string text = convertToEncString(v);
        EXPECT_EQ(text.size(), 32u) << v;
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << v;
        EXPECT_EQ(convertToDecInteger(text), v);
        EXPECT_EQ(convertToDecLongLong(text), v);
        // The same text for the same value in either width.
        EXPECT_EQ(convertToEncString(static_cast<long long>(v)), text) << v;
    }
}

TEST(ProtectedNumber, RoundTripsEveryInt64Edge) {
    struct Case {
        long long value;
        size_t hexLength;
    };
    for (Case c : {Case{LLONG_MAX, 64}, Case{LLONG_MIN, 64}, Case{1000000000000000LL, 64},
                   Case{999999999999999LL, 32}, Case{-100000000000000LL, 64}, Case{-10000000000000LL, 32},
                   Case{5000000000LL, 32}}) {
        std::string text = convertToEncString(c.value);
        EXPECT_EQ(text.size(), c.hexLength) << c.value;
        EXPECT_EQ(convertToDecLongLong(text), c.value);
    }
}

TEST(ProtectedNumber, EqualValuesGiveEqualTextsAndTheTextHidesTheValue) {
    EXPECT_EQ(convertToEncString(0), convertToEncString(0));
    EXPECT_NE(convertToEncString(0), convertToEncString(1));
    std::string text = convertToEncString(123456);
    EXPECT_EQ(text.find("123456"), std::string::npos);
}

TEST(ProtectedNumber, PlusAddsAndSaturates) {
    EXPECT_EQ(convertToDecInteger(plusEncString(convertToEncString(5), -7)), -2);
    EXPECT_EQ(convertToDecInteger(plusEncString(convertToEncString(INT_MAX), 1)), INT_MAX);
    EXPECT_EQ(convertToDecInteger(plusEncString(convertToEncString(INT_MIN), -1)), INT_MIN);
    EXPECT_EQ(convertToDecInteger(plusEncString("", 3)), 3);
    // A 64-bit amount read as 32 bits saturates instead of wrapping.
    EXPECT_EQ(convertToDecInteger(convertToEncString(5000000000LL)), INT_MAX);
    EXPECT_EQ(convertToDecInteger(convertToEncString(-5000000000LL)), INT_MIN);
}

TEST(ProtectedNumber, TextsThatAreNotProtectedNumbersReadZero) {
    std::string good = convertToEncString(77);
    for (const std::string& bad :
         {std::string(), std::string("77"), good.substr(0, 31), good + "0", good.substr(0, 30) + "zz",
          std::string(32, 'a'), std::string(32, ' ')}) {
        EXPECT_EQ(convertToDecInteger(bad), 0) << bad;
        EXPECT_EQ(convertToDecLongLong(bad), 0) << bad;
    }
}

// The scheme has no integrity check: a changed digit scrambles the whole block, so the text
// reads as some other number (rarely, by chance, one whose leading digits match).
TEST(ProtectedNumber, TamperedTextsScrambleTheValue) {
    int readBack = 0, variants = 0;
    for (int v : {7, 1000, 123456789, -5}) {
        std::string text = convertToEncString(v);
        for (size_t i = 0; i < text.size(); ++i) {
            std::string tampered = text;
            tampered[i] = tampered[i] == 'A' ? 'B' : 'A';
            ++variants;
            if (convertToDecInteger(tampered) == v) ++readBack;
        }
        // A text made under the other key does not read as the value either.
        EXPECT_NE(convertToDecInteger(EncryptUtil::Encrypt(std::to_string(v), 2)), v);
    }
    EXPECT_LE(readBack * 16, variants) << readBack << " of " << variants << " tampered texts read back";
}

} // namespace
