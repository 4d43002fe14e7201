/*
 * Exercises the key-value store that the game settings go through, checking both its in-memory
 * answers and the settings.json file behind it. A write changes memory only; flush() puts it on
 * disk, and a reset followed by a read loads the file again. Most tests follow that path of write,
 * flush, reload and read, while others plant a file by hand to see how it is parsed. Settings and
 * Files are shared singletons, so the fixture resets both around each test.
 */
#include "TempDir.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The file-backed store over a fresh writable folder; reload() forgets memory and reads the file.
class SettingsTest : public ::testing::Test {
protected:
    // Order matters: the writable folder is set before the store is reset, so the store's next
    // first use looks for its file in this test's folder and not in an earlier one.
    void SetUp() override {
        Files::getInstance()->reset();
        Files::getInstance()->setWritablePath(writable.path());
        settings = Settings::getInstance();
        settings->reset();
    }
    void TearDown() override {
        settings->reset();
        Files::getInstance()->reset();
    }
    // Also discards unflushed writes, the flush count and in-memory mode. The file is not read
    // here but at the next access.
    void reload() { settings->reset(); }
    // The name is appended directly, so the folder path has to end with a separator.
    std::string filePath() const { return writable.path() + "settings.json"; }
    // Read in binary mode so that the comparison sees the exact bytes, without newline
    // translation.
    std::string fileText() const {
        std::ifstream in(filePath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempDir writable;
    Settings* settings = nullptr;
};

TEST_F(SettingsTest, AbsentKeysReadAsTheDefaultPassed) {
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 0);
    EXPECT_EQ(settings->getIntegerForKey("hotel", 3), 3);
    EXPECT_FALSE(settings->getBoolForKey("isMusicOn"));
    EXPECT_TRUE(settings->getBoolForKey("isMusicOn", true));
    EXPECT_EQ(settings->getStringForKey("hotel_data"), "");
    EXPECT_EQ(settings->getStringForKey("hotel_data", "{}"), "{}");
    EXPECT_FALSE(fs::exists(filePath()));  // reading never creates the file
}

// Parsing is all or nothing here: "12abc" gives the default 7 and not 12, and 99999999999, which
// does not fit an int, gives 7 and not a clamped value. "yes" is read with both defaults to show
// that it counts as neither true nor false.
TEST_F(SettingsTest, UnreadableValuesReadAsTheDefault) {
    settings->setStringForKey("n", "12abc");
    settings->setStringForKey("b", "yes");
    settings->setStringForKey("big", "99999999999");
    EXPECT_EQ(settings->getIntegerForKey("n", 7), 7);
    EXPECT_EQ(settings->getIntegerForKey("big", 7), 7);
    EXPECT_TRUE(settings->getBoolForKey("b", true));
    EXPECT_FALSE(settings->getBoolForKey("b", false));
    // The lowest int is a valid value and must not be caught by the overflow check, although its
    // magnitude is one more than INT_MAX. It also replaces the text stored under the same key.
    settings->setIntegerForKey("n", INT_MIN);
    EXPECT_EQ(settings->getIntegerForKey("n", 7), INT_MIN);
}

TEST_F(SettingsTest, ReadsSeeWritesBeforeAnyFlush) {
    settings->setIntegerForKey("playcount", 4);
    settings->setBoolForKey("didTutorial", true);
    settings->setStringForKey("pCache", "a");
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 4);
    EXPECT_TRUE(settings->getBoolForKey("didTutorial"));
    EXPECT_EQ(settings->getStringForKey("pCache"), "a");
    EXPECT_FALSE(fs::exists(filePath()));
    reload();  // unflushed writes are not persisted
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 0);
}

TEST_F(SettingsTest, FlushedValuesSurviveAReload) {
    settings->setIntegerForKey("playcount", 3);
    settings->setIntegerForKey("last_bet_5", -250);
    settings->setBoolForKey("isSoundOn", false);
    settings->setBoolForKey("isMusicOn", true);
    ASSERT_TRUE(settings->flush());
    EXPECT_EQ(settings->flushCount(), 1u);
    EXPECT_TRUE(fs::exists(filePath()));
    // No temporary file may be left beside the settings after a successful flush.
    EXPECT_FALSE(fs::exists(filePath() + ".tmp"));

    reload();
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 3);
    EXPECT_EQ(settings->getIntegerForKey("last_bet_5"), -250);
    // The default is the opposite of the stored value, so a lost key would show up as true.
    EXPECT_FALSE(settings->getBoolForKey("isSoundOn", true));
    EXPECT_TRUE(settings->getBoolForKey("isMusicOn"));

    // A second flush replaces the whole file.
    settings->removeKey("playcount");
    // These changes are made on top of the values loaded from disk, so the second file must lack
    // playcount, gain hotel and still carry last_bet_5.
    settings->setIntegerForKey("hotel", 2);
    ASSERT_TRUE(settings->flush());
    reload();
    EXPECT_FALSE(settings->hasKey("playcount"));
    EXPECT_EQ(settings->getIntegerForKey("hotel"), 2);
    EXPECT_EQ(settings->getIntegerForKey("last_bet_5"), -250);
}

TEST_F(SettingsTest, AnyTextRoundTripsThroughTheFile) {
    // Covers what could break the file format: values that are JSON themselves, control
    // characters, an embedded NUL, multi-byte UTF-8, an empty value, and a key containing quotes
    // and separators. The NUL is added as a one-character string because a literal converted to
    // std::string would end there.
    const std::map<std::string, std::string> texts = {
        {"hotel_data", R"({"1":{"v":3,"name":"Grand \"Q\""},"2":[1,2]})"},
        {"pCache", "id=1&sku=coins_10,price=0.99;id=2&sku=x"},
        {"unicode", "caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x8E\xB0"},
        {"controls", std::string("tab\tnl\ncr\r\x01 bell\x07 back\\slash /") + std::string(1, '\0') + "after-nul"},
        {"empty", ""},
        {"key with \"quotes\" & \\ ; ,", "v"},
    };
    for (const auto& kv : texts) settings->setStringForKey(kv.first, kv.second);
    ASSERT_TRUE(settings->flush());
    reload();
    for (const auto& kv : texts) {
        EXPECT_TRUE(settings->hasKey(kv.first)) << kv.first;
        // The marker default tells a stored empty string apart from a key that was lost.
        EXPECT_EQ(settings->getStringForKey(kv.first, "<absent>"), kv.second) << kv.first;
    }
}

TEST_F(SettingsTest, FileIsReadAtFirstUseAndEarlierWritesWin) {
    std::ofstream(filePath()) << "{\"playcount\": 5, \"isMusicOn\": true, \"hotel\": \"2\", \"name\": \"\\u00e9\\ud83c\\udfb0\"}";
    settings->setIntegerForKey("hotel", 9);  // first use: the file is read, then this write applies
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 5);
    EXPECT_TRUE(settings->getBoolForKey("isMusicOn"));
    EXPECT_EQ(settings->getIntegerForKey("hotel"), 9);
    EXPECT_EQ(settings->getStringForKey("name"), "\xC3\xA9\xF0\x9F\x8E\xB0");
}

TEST_F(SettingsTest, CorruptFileStartsEmptyAndIsReplacedOnFlush) {
    for (const char* bad : {"", "{", "{\"a\": }", "[1,2]", "{\"a\": \"x\"} trailing", "{\"a\": \"\\ud800\"}",
                            "\x89PNG\r\n"}) {
        SCOPED_TRACE(bad);
        std::ofstream(filePath(), std::ios::trunc) << bad;
        reload();
        EXPECT_EQ(settings->getIntegerForKey("a", -1), -1);
        EXPECT_FALSE(settings->hasKey("a"));
    }
    // The last corrupt text is still on disk at this point, so this flush has to overwrite it.
    settings->setIntegerForKey("a", 1);
    ASSERT_TRUE(settings->flush());
    reload();
    EXPECT_EQ(settings->getIntegerForKey("a"), 1);
}

TEST_F(SettingsTest, FailedFlushIsReportedAndKeepsTheOldFile) {
    settings->setIntegerForKey("playcount", 1);
    ASSERT_TRUE(settings->flush());
    std::string before = fileText();
    // Make the temporary file impossible to create: a folder in its place.
    fs::create_directory(filePath() + ".tmp");
    settings->setIntegerForKey("playcount", 2);
    // The failure comes while creating the temporary file, before settings.json is touched, which
    // is why its previous contents survive.
    EXPECT_FALSE(settings->flush());
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 2);  // memory keeps the write
}

TEST_F(SettingsTest, InMemoryModeNeverTouchesTheFile) {
    std::ofstream(filePath()) << "{\"playcount\": \"5\"}";
    settings->setInMemory(true);
    // The file says 5, but in this mode it is not even read, so the key is absent and gives 0.
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 0);
    settings->setIntegerForKey("playcount", 8);
    // A flush still succeeds and is counted, so callers behave as usual while nothing is written.
    EXPECT_TRUE(settings->flush());
    EXPECT_TRUE(settings->flush());
    EXPECT_EQ(settings->flushCount(), 2u);
    EXPECT_EQ(fileText(), "{\"playcount\": \"5\"}");
    settings->reset();
    EXPECT_FALSE(settings->isInMemory());
    EXPECT_EQ(settings->flushCount(), 0u);
    // After the reset the store is file-backed again, so it finds the untouched 5 and not the 8
    // held in memory.
    EXPECT_EQ(settings->getIntegerForKey("playcount"), 5);
}

TEST(SettingsJson, EscapedOutputIsPlainJson) {
    std::string json = Settings::toJson({{"k", "a\"b\\c\n\x1f"}});
    EXPECT_NE(json.find(R"("a\"b\\c\n\u001f")"), std::string::npos) << json;
    std::map<std::string, std::string> back;
    ASSERT_TRUE(Settings::fromJson(json, back));
    EXPECT_EQ(back.at("k"), "a\"b\\c\n\x1f");
    // back still holds "k" from the previous parse; it must end up empty, so fromJson replaces the
    // map's contents and does not merge into them.
    ASSERT_TRUE(Settings::fromJson(Settings::toJson({}), back));
    EXPECT_TRUE(back.empty());
}

} // namespace
