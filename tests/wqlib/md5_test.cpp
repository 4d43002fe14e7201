/*
 * Checks the MD5 helpers in both forms: over a buffer with an explicit length, against the RFC's
 * published digests, and over files written first into a temporary folder. Digests are compared as
 * text, so lowercase hex is fixed along with the value.
 */
#include "WqLib.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// RFC 1321, appendix A.5.
const std::pair<const char*, const char*> kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// A failed ASSERT returns from this helper alone; the calling test still runs on.
void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(Md5, Rfc1321SuiteInLowercaseHex) {
    for (const auto& v : kRfc1321) EXPECT_EQ(WqLib::getMD5(v.first, std::string(v.first).size()), v.second) << v.first;
}

TEST(Md5, BinaryBytesWithZerosAreAllCounted) {
    // The length 3 is needed: built from the bare literal, the string would end at the zero and
    // hold just "a".
    std::string bytes("a\0b", 3);
    EXPECT_NE(WqLib::getMD5(bytes.data(), bytes.size()), WqLib::getMD5("a", 1));
    EXPECT_EQ(WqLib::getMD5(bytes.data(), bytes.size()), "70350f6027bce3713f6b76473084309b");
}

TEST(Md5, FileForm) {
    testsupport::TempDir dir;
    writeFile(dir.path() + "abc.bin", "abc");
    writeFile(dir.path() + "empty.bin", "");
    EXPECT_EQ(WqLib::getMD5FromFile(dir.path() + "abc.bin"), "900150983cd24fb0d6963f7d28e17f72");
    // An empty file gives "", the same answer as a missing one, not the digest of zero bytes.
    EXPECT_EQ(WqLib::getMD5FromFile(dir.path() + "empty.bin"), "");
    EXPECT_EQ(WqLib::getMD5FromFile(dir.path() + "missing.bin"), "");
}

} // namespace
