/*
 * Looks up localized strings in small plist files named by language number, with the number given
 * outright or taken from the platform language. The fixture writes the files and registers their
 * folder before each test.
 */
#include "WqLib.h"

#include "EngineTest.h"
#include "ZipMaker.h"

#include "platform/App.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Entries go in unescaped, so they must be well-formed key and string pairs.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// English "0.plist" and Korean "8.plist" in a folder searched first.
class LocalizedString : public testsupport::EngineTest {
protected:
    // A failed ASSERT here keeps the test body from running without its files.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::writeBytes(strings.path() + "0.plist",
                                            plist("<key>ok</key><string>OK</string>\n"
                                                  "<key>only_en</key><string>English only</string>\n")));
        ASSERT_TRUE(testsupport::writeBytes(strings.path() + "8.plist",
                                            plist("<key>ok</key><string>\xED\x99\x95\xEC\x9D\xB8</string>\n")));
        engine::Files::getInstance()->addSearchPath(strings.path(), true);
    }
    testsupport::TempDir strings;
};

TEST_F(LocalizedString, LanguageFileThenEnglishThenEmpty) {
    EXPECT_EQ(WqLib::getLocalizedString(8, "ok"), "\xED\x99\x95\xEC\x9D\xB8");
    // The fallback works per key: 8.plist exists but lacks only_en, so the text comes from
    // 0.plist.
    EXPECT_EQ(WqLib::getLocalizedString(8, "only_en"), "English only");
    EXPECT_EQ(WqLib::getLocalizedString(0, "ok"), "OK");
    EXPECT_EQ(WqLib::getLocalizedString(5, "ok"), "OK"); // no 5.plist
    EXPECT_EQ(WqLib::getLocalizedString(8, "missing"), "");
}

TEST_F(LocalizedString, UsesThePlatformLanguage) {
    // Korean must lead to 8.plist and English to 0.plist, as the texts differ between the two.
    engine::App::setCurrentLanguage(engine::LANGUAGE_KOREAN);
    EXPECT_EQ(WqLib::getLocalizedString("ok"), "\xED\x99\x95\xEC\x9D\xB8");
    engine::App::setCurrentLanguage(engine::LANGUAGE_ENGLISH);
    EXPECT_EQ(WqLib::getLocalizedString("ok"), "OK");
}

} // namespace
