#include "WqLib.h"

#include "TempDir.h"
#include "ZipMaker.h"

#include "base/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using testsupport::ZipEntry;

bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// A fresh folder per test: the zip is made in "in/" and unpacked into "data/".
class Unzip : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::clear();
        ASSERT_EQ(WqLib::mkdir(dir.path() + "in"), 0);
    }
    std::string in() const { return dir.path() + "in/"; }
    std::string data() const { return dir.path() + "data/"; }
    void make(const std::vector<ZipEntry>& entries, const std::string& name = "pack.zip") {
        ASSERT_TRUE(testsupport::makeZip(in() + name, entries));
    }

    testsupport::TempDir dir;
};

TEST_F(Unzip, SkipsSystemLeftoversAndFolderEntries) {
    make({{"__MACOSX/._b.png", "mac"}, {"a/.DS_Store", "ds"}, {"a/", ""}, {"a/b.png", "png bytes"}});
    EXPECT_TRUE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "a/b.png"), "png bytes");
    EXPECT_FALSE(exists(data() + "__MACOSX"));
    EXPECT_FALSE(exists(data() + "a/.DS_Store"));
    EXPECT_TRUE(engine::Log::contains("unzip filename : " + data() + "a/b.png"));
    EXPECT_TRUE(engine::Log::contains("(WqLib::unzip:694)Remove extracted zip file : " + in() + "pack.zip"));
    EXPECT_TRUE(engine::Log::contains("unzip complete with result : 1"));
}

TEST_F(Unzip, NamesLeadingOutsideAreNeverWritten) {
    // The zip sits in data/ as a downloaded pack does; "outside" is the test folder around it.
    ASSERT_EQ(WqLib::_mkdir(data()), 0);
    const std::vector<std::string> bad = {"../x1.png", "/x2.png", "a/../../x3.png", "..\\x4.png", "a\\..\\..\\x5.png",
                                          "..", "a/..", "ok/../../x6.png", "..//x7.png"};
    std::vector<ZipEntry> entries;
    for (const auto& name : bad) entries.push_back({name, "evil"});
    entries.push_back({"good.png", "good"});
    ASSERT_TRUE(testsupport::makeZip(data() + "pack.zip", entries));
    EXPECT_TRUE(WqLib::unzip(data(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "good.png"), "good");
    for (const char* f : {"x1.png", "x2.png", "x3.png", "x4.png", "x5.png", "x6.png", "x7.png"}) {
        EXPECT_FALSE(exists(dir.path() + f)) << f;
        EXPECT_FALSE(exists(data() + f)) << f;
    }
    EXPECT_FALSE(exists(data() + "..\\x4.png"));
    EXPECT_FALSE(exists(data() + "pack.zip")); // a downloaded pack is deleted after a full walk
}

TEST_F(Unzip, OnlyOneFolderLevelIsMadePerEntry) {
    make({{"a.png", "1"}, {"b/c/d.png", "2"}, {"e/f.png", "3"}, {"e/g/h.png", "4"}});
    EXPECT_FALSE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "a.png"), "1");
    EXPECT_FALSE(exists(data() + "b/c/d.png"));
    EXPECT_EQ(testsupport::readBytes(data() + "e/f.png"), "3");
    EXPECT_EQ(testsupport::readBytes(data() + "e/g/h.png"), "4"); // e/ came from the entry before
    EXPECT_TRUE(engine::Log::contains("unzip complete with result : 0"));
    EXPECT_FALSE(exists(in() + "pack.zip")); // deleted after the walk whatever the result
}

TEST_F(Unzip, ReplacesExistingFilesAndCopiesLargeEntriesWhole) {
    std::string big;
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i * 7 % 26);
    ASSERT_EQ(WqLib::_mkdir(data()), 0);
    ASSERT_TRUE(testsupport::writeBytes(data() + "big.bin", "old and longer than nothing"));
    make({{"big.bin", big}, {"empty.bin", ""}});
    EXPECT_TRUE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "big.bin"), big);
    EXPECT_TRUE(exists(data() + "empty.bin"));
}

TEST_F(Unzip, AssetZipIsCopiedOutAndKept) {
    ASSERT_EQ(WqLib::mkdir(dir.path() + "assets"), 0);
    std::string assets = dir.path() + "assets/";
    ASSERT_TRUE(testsupport::makeZip(assets + "hotel1.zip", {{"hotel1/bg.jpg", "jpeg"}}));
    EXPECT_TRUE(WqLib::unzip(assets, "hotel1.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "hotel1/bg.jpg"), "jpeg");
    EXPECT_TRUE(exists(assets + "hotel1.zip"));  // the bundled asset stays
    EXPECT_FALSE(exists(data() + "hotel1.zip")); // its working copy goes
}

TEST_F(Unzip, MissingTruncatedOrEmptyZipFails) {
    EXPECT_FALSE(WqLib::unzip(in(), "missing.zip", data()));

    make({{"a.png", std::string(5000, 'x')}, {"b.png", "b"}});
    std::string bytes = testsupport::readBytes(in() + "pack.zip");
    for (std::size_t cut : {bytes.size() - 10, bytes.size() / 2, std::size_t(30), std::size_t(0)}) {
        ASSERT_TRUE(testsupport::writeBytes(in() + "cut.zip", bytes.substr(0, cut)));
        EXPECT_FALSE(WqLib::unzip(in(), "cut.zip", data())) << "cut at " << cut;
        EXPECT_TRUE(exists(in() + "cut.zip")); // an early stop leaves the zip
    }
    make({}, "empty.zip");
    EXPECT_FALSE(WqLib::unzip(in(), "empty.zip", data()));
}

TEST_F(Unzip, CorruptedEntryBytesFailTheResult) {
    make({{"a.txt", "AAAAAAAAAAAAAAAA", true}, {"b.txt", "second", true}});
    std::string bytes = testsupport::readBytes(in() + "pack.zip");
    std::size_t at = bytes.find("AAAAAAAA");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'B';
    ASSERT_TRUE(testsupport::writeBytes(in() + "pack.zip", bytes));
    EXPECT_FALSE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "b.txt"), "second"); // the walk goes on
}

TEST(Folders, MakeOneLevelOrTheWholePath) {
    testsupport::TempDir dir;
    EXPECT_EQ(WqLib::_mkdir(dir.path() + "a"), 0);
    EXPECT_EQ(WqLib::_mkdir(dir.path() + "a"), -1); // exists already
    EXPECT_EQ(WqLib::_mkdir(dir.path() + "x/y"), -1); // no parent
    EXPECT_TRUE(WqLib::folder_exists(dir.path() + "a"));
    EXPECT_FALSE(WqLib::folder_exists(dir.path() + "x"));

    EXPECT_EQ(WqLib::mkdir(dir.path() + "p/q/r"), 0);
    EXPECT_TRUE(WqLib::folder_exists(dir.path() + "p/q/r"));
    EXPECT_EQ(WqLib::mkdir(dir.path() + "p/q/r/"), 0); // all there already
    ASSERT_TRUE(testsupport::writeBytes(dir.path() + "file", "f"));
    EXPECT_FALSE(WqLib::folder_exists(dir.path() + "file"));
    EXPECT_EQ(WqLib::mkdir(dir.path() + "file/sub"), -1);
}

} // namespace
