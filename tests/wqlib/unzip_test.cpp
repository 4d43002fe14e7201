/*
 * Unpacks zips made on the spot and checks the files written, the result returned, the log and
 * whether the zip itself survives. Most tests put a pack into one folder, unpack it into another
 * and read the output back; damaged packs are made by editing the bytes of a good one. A bad entry
 * fails the result but lets the walk go on to the next, while a passed limit stops it. The limits
 * are shared by all tests, so the fixture puts the defaults back after each one.
 */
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

// True for folders as well as files; a failing stat for whatever reason counts as absent.
bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// A fresh folder per test: the zip is made in "in/" and unpacked into "data/".
class Unzip : public ::testing::Test {
protected:
    // The log is cleared so that the checks on it see this test's lines alone. The data folder is
    // not made here: where a test doesn't make it either, unzipping has to.
    void SetUp() override {
        engine::Log::clear();
        ASSERT_EQ(WqLib::mkdir(dir.path() + "in"), 0);
    }
    std::string in() const { return dir.path() + "in/"; }
    std::string data() const { return dir.path() + "data/"; }
    void make(const std::vector<ZipEntry>& entries, const std::string& name = "pack.zip") {
        ASSERT_TRUE(testsupport::makeZip(in() + name, entries));
    }

    // Runs even when an ASSERT has ended the test early, so lowered limits can't leak into the
    // next one.
    void TearDown() override { WqLib::setUnzipLimits(WqLib::defaultUnzipLimits()); }

    testsupport::TempDir dir;
};

TEST_F(Unzip, SkipsSystemLeftoversAndFolderEntries) {
    make({{"__MACOSX/._b.png", "mac"}, {"a/.DS_Store", "ds"}, {"a/", ""}, {"a/b.png", "png bytes"}});
    const WqLib::UnzipOutcome outcome = WqLib::unzipPack(in(), "pack.zip", data());
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.complete()) << "leftovers and folder entries are no loss";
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
    // Both slashes count as separators. "ok/../../x6.png" goes down one folder and up two, so it
    // ends outside, and "a/.." is refused too, though it leads just back to the target folder.
    const std::vector<std::string> bad = {"../x1.png", "/x2.png", "a/../../x3.png", "..\\x4.png", "a\\..\\..\\x5.png",
                                          "..", "a/..", "ok/../../x6.png", "..//x7.png"};
    std::vector<ZipEntry> entries;
    for (const auto& name : bad) entries.push_back({name, "evil"});
    entries.push_back({"good.png", "good"});
    ASSERT_TRUE(testsupport::makeZip(data() + "pack.zip", entries));
    const WqLib::UnzipOutcome outcome = WqLib::unzipPack(data(), "pack.zip", data());
    EXPECT_TRUE(outcome.ok) << "skipping them is no failure";
    EXPECT_EQ(outcome.skippedOutside, static_cast<int>(bad.size()));
    EXPECT_FALSE(outcome.complete()) << "but the pack is not complete";
    EXPECT_EQ(testsupport::readBytes(data() + "good.png"), "good");
    // Both places are checked because a refused name must not be rewritten into an inner one
    // either: "/x2.png" simply joined to the target would land in data/.
    for (const char* f : {"x1.png", "x2.png", "x3.png", "x4.png", "x5.png", "x6.png", "x7.png"}) {
        EXPECT_FALSE(exists(dir.path() + f)) << f;
        EXPECT_FALSE(exists(data() + f)) << f;
    }
    EXPECT_FALSE(exists(data() + "..\\x4.png"));
    EXPECT_FALSE(exists(data() + "pack.zip")); // a downloaded pack is deleted after a full walk
}

TEST_F(Unzip, OnlyOneFolderLevelIsMadePerEntry) {
    // The order of entries matters. "b/c/d.png" fails because b/ isn't there to hold c/, while
    // "e/g/h.png" works because "e/f.png" has already made e/.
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
    // The letters repeat every 26 bytes (a, h, o, v, c, ...), and the whole 100000 bytes are
    // compared, so a lost or misplaced block shows.
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i * 7 % 26);
    ASSERT_EQ(WqLib::_mkdir(data()), 0);
    ASSERT_TRUE(testsupport::writeBytes(data() + "big.bin", "old and longer than nothing"));
    make({{"big.bin", big}, {"empty.bin", ""}});
    EXPECT_TRUE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "big.bin"), big);
    EXPECT_TRUE(exists(data() + "empty.bin"));
}

// A pack under assets/ is treated differently from one in in/, which is deleted after the walk.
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
    // Losing the last 10 bytes already breaks the zip's end record, which a reader needs to find
    // the entries; the other cuts go down to an empty file.
    for (std::size_t cut : {bytes.size() - 10, bytes.size() / 2, std::size_t(30), std::size_t(0)}) {
        ASSERT_TRUE(testsupport::writeBytes(in() + "cut.zip", bytes.substr(0, cut)));
        EXPECT_FALSE(WqLib::unzip(in(), "cut.zip", data())) << "cut at " << cut;
        EXPECT_TRUE(exists(in() + "cut.zip")); // an early stop leaves the zip
    }
    // A well-formed zip with no entries counts as a failure too.
    make({}, "empty.zip");
    EXPECT_FALSE(WqLib::unzip(in(), "empty.zip", data()));
}

TEST_F(Unzip, CorruptedEntryBytesFailTheResult) {
    // The entries are stored uncompressed, so the text can be found in the zip's bytes. Changing
    // one letter leaves the sizes right and makes just the checksum wrong.
    make({{"a.txt", "AAAAAAAAAAAAAAAA", true}, {"b.txt", "second", true}});
    std::string bytes = testsupport::readBytes(in() + "pack.zip");
    std::size_t at = bytes.find("AAAAAAAA");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'B';
    ASSERT_TRUE(testsupport::writeBytes(in() + "pack.zip", bytes));
    EXPECT_FALSE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_EQ(testsupport::readBytes(data() + "b.txt"), "second"); // the walk goes on
}

// Puts a 32-bit little-endian value at a place of the bytes.
void putLe32(std::string& bytes, std::size_t at, uint32_t value) {
    // Lowest byte first: 310 is 0x136 and is written as 36 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
uint32_t getLe32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and overwrite the
    // higher bits.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST_F(Unzip, EntryEndingBeforeItsDeclaredSizeFails) {
    make({{"short.txt", std::string(300, 's')}, {"b.txt", "second"}});
    // The first entry claims ten bytes more than its data holds, in both of its headers (so the
    // checksum of what is there still matches).
    std::string bytes = testsupport::readBytes(in() + "pack.zip");
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    // In the zip format the uncompressed size is at offset 22 of the local header and at offset 24
    // of the central record. The check for 300 proves the right field was found before it is
    // changed.
    const uint32_t size = getLe32(bytes, 22);
    ASSERT_EQ(size, 300u);
    putLe32(bytes, 22, size + 10);
    // The first central record belongs to short.txt, as it was the first entry added.
    std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    putLe32(bytes, central + 24, size + 10);
    ASSERT_TRUE(testsupport::writeBytes(in() + "pack.zip", bytes));

    EXPECT_FALSE(WqLib::unzip(in(), "pack.zip", data()));
    EXPECT_FALSE(exists(data() + "short.txt")) << "a short file is not left as if whole";
    EXPECT_EQ(testsupport::readBytes(data() + "b.txt"), "second");
}

// Limits lowered for the test: 1000 bytes in all, ratio 10 above 100 bytes.
TEST_F(Unzip, StopsAndFailsPastTheTotalOrTheRatio) {
    std::string varied; // hardly compresses
    for (int i = 0; varied.size() < 2000; ++i) varied += static_cast<char>((i * 7919 + i / 3) % 251);
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        bool ok;
    };
    // 600 + 400 bytes make exactly 1000 and pass; 600 + 401 fail. 900 equal letters shrink far
    // below 90 bytes, past ratio 10, but stored they keep ratio 1. 100 letters are not above the
    // 100 bytes from which the ratio counts.
    const std::vector<Case> cases = {
        {"total reached exactly", {{"a.bin", varied.substr(0, 600)}, {"b.bin", varied.substr(600, 400)}}, true},
        {"one byte over the total", {{"a.bin", varied.substr(0, 600)}, {"b.bin", varied.substr(600, 401)}}, false},
        {"stored over the total", {{"a.bin", varied.substr(0, 1001), true}}, false},
        {"expands past the ratio", {{"a.bin", std::string(900, 'a')}}, false},
        {"past the ratio but small", {{"a.bin", std::string(100, 'a')}}, true},
        {"stored never passes the ratio", {{"a.bin", std::string(900, 'a'), true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WqLib::setUnzipLimits({1000, 10, 100});
        // A folder of its own per case, so files left by one case can't satisfy or spoil the
        // checks of the next.
        testsupport::TempDir run;
        ASSERT_TRUE(testsupport::makeZip(run.path() + "pack.zip", c.entries));
        EXPECT_EQ(WqLib::unzip(run.path(), "pack.zip", run.path() + "data/"), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(engine::Log::contains("passes the unpacking limits"));
            EXPECT_FALSE(exists(run.path() + "data/b.bin")) << "the walk goes no further";
            // Asked of single-entry packs alone: with two entries, a.bin was finished within the
            // limits before b.bin passed them, so it may stay.
            EXPECT_FALSE(exists(run.path() + "data/a.bin") && c.entries.size() == 1) << "no part of it is left";
        }
        engine::Log::clear();
    }
}

TEST_F(Unzip, LimitsComeFromTheBuildSettings) {
    const WqLib::UnzipLimits limits = WqLib::defaultUnzipLimits();
    EXPECT_EQ(limits.totalBytes, 256ull * 1024 * 1024);
    EXPECT_EQ(limits.maxRatio, 200u);
    // Holds only while no earlier test has left its own limits behind, which the fixture's
    // TearDown ensures.
    EXPECT_EQ(WqLib::unzipLimits().totalBytes, limits.totalBytes);
}

// _mkdir makes one level and reports an existing folder as -1, whereas mkdir makes the missing
// parents and takes an existing path as success. A plain file is not a folder, and nothing can be
// made beneath it.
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
