// Theme packs: the "theme_data" record (malformed stored documents included), and a lobby's way
// through a theme's pack against game-server: one download, the record, then the machine; a bad
// checksum or a missing pack leaves nothing recorded and the lobby usable; a download that ends
// after the lobby has left runs nothing on it.
#include "LobbyFixture.h"

#include "PopupLayer.h"
#include "TempDir.h"

#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace lobbytest;

namespace {

// Two tables of cases first pin down the stored record itself, by calling
// LobbyScene::getThemeVersion and setThemeVersion on prepared settings text. The lobby tests then
// read that same record after each way an install can go: from a zip that writeZip puts on the
// search path, over a scripted transport, or from the running test server. A test prepares the
// packs and theme packets, opens the lobby, taps or calls initThemeData, and steps frames or waits
// for a late sign such as an opened machine before it checks the rest. Settings, StaticVars and
// the files below the writable path carry the state between these steps.
const char* const kKey = "theme_data";

struct ReadCase {
    const char* name;
    const char* stored; // nullptr: nothing stored
    // Themes count from 1 while the array counts from 0: theme 2 reads element 1, which holds "3"
    // in the "recorded" case.
    int theme;
    int version;
};

class ThemeVersionRead : public testsupport::GameTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ThemeVersionRead, ReadsTheRecordedVersionOrZero) {
    // A null case leaves the key unset, so the read has to cope with an absent value as well as
    // with a broken one.
    if (GetParam().stored) Settings::getInstance()->setStringForKey(kKey, GetParam().stored);
    EXPECT_EQ(LobbyScene::getThemeVersion(GetParam().theme), GetParam().version);
}

// Only a version held as text counts: the number 4 reads as 0, just like an element that is no
// object, a theme past the array's end or text that does not parse. Zero therefore means "nothing
// usable recorded", never an error.
INSTANTIATE_TEST_SUITE_P(
    Records, ThemeVersionRead,
    ::testing::Values(ReadCase{"nothingStored", nullptr, 1, 0},
                      ReadCase{"recorded", R"({"theme_data":[{"theme_version":"1"},{"theme_version":"3"}]})", 2, 3},
                      ReadCase{"beyondTheArray", R"({"theme_data":[{"theme_version":"1"},{"theme_version":"3"}]})", 5, 0},
                      ReadCase{"numberNotString", R"({"theme_data":[{"theme_version":4}]})", 1, 0},
                      ReadCase{"elementNotObject", R"({"theme_data":[7]})", 1, 0},
                      ReadCase{"hotelRecordIsNotRead", R"({"hotel_data":[{"hotel_version":"2"}]})", 1, 0},
                      ReadCase{"themeZero", R"({"theme_data":[{"theme_version":"1"}]})", 0, 0},
                      ReadCase{"notJson", "{theme", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* before; // nullptr: nothing stored
    int theme;
    int version;
    // The whole stored text is compared, so spacing and member order matter, not just the version.
    const char* after; // nullptr: left as it was
};

class ThemeVersionWrite : public testsupport::GameTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ThemeVersionWrite, WritesCompactlyAndMendsWhatItFinds) {
    const WriteCase& c = GetParam();
    if (c.before) Settings::getInstance()->setStringForKey(kKey, c.before);
    // Taken before the write, because the test needs the rise in the count: a version that was set
    // but not flushed would pass the text comparison alone.
    const unsigned flushes = Settings::getInstance()->flushCount();
    LobbyScene::setThemeVersion(c.theme, c.version);
    if (!c.after) {
        EXPECT_EQ(Settings::getInstance()->getStringForKey(kKey, "<none>"), c.before ? c.before : "<none>");
        return;
    }
    EXPECT_EQ(Settings::getInstance()->getStringForKey(kKey), c.after);
    EXPECT_GT(Settings::getInstance()->flushCount(), flushes);
    EXPECT_EQ(LobbyScene::getThemeVersion(c.theme), c.version) << "what was written reads back";
}

// Writing theme 3 into an empty record needs elements 0 to 2, so the two lower themes are padded
// with "0", which reads back as not installed. Repairs stay as small as they can: a bad element or
// member is replaced alone and its neighbours survive, while a record without a usable array is
// started again.
INSTANTIATE_TEST_SUITE_P(
    Records, ThemeVersionWrite,
    ::testing::Values(
        WriteCase{"first", nullptr, 1, 1, R"({"theme_data":[{"theme_version":"1"}]})"},
        WriteCase{"padsLowerThemes", nullptr, 3, 2,
                  R"({"theme_data":[{"theme_version":"0"},{"theme_version":"0"},{"theme_version":"2"}]})"},
        WriteCase{"appends", R"({"theme_data":[{"theme_version":"1"}]})", 2, 3,
                  R"({"theme_data":[{"theme_version":"1"},{"theme_version":"3"}]})"},
        WriteCase{"nonObjectElementReplaced", R"({"theme_data":[null,{"theme_version":"1"}]})", 1, 2,
                  R"({"theme_data":[{"theme_version":"2"},{"theme_version":"1"}]})"},
        WriteCase{"missingMemberAdded", R"({"theme_data":[{"other":"x"}]})", 1, 2,
                  R"({"theme_data":[{"other":"x","theme_version":"2"}]})"},
        WriteCase{"numberMemberRewritten", R"({"theme_data":[{"theme_version":5}]})", 1, 2,
                  R"({"theme_data":[{"theme_version":"2"}]})"},
        WriteCase{"arrayMissingStartsAfresh", R"({"theme_data":{"a":1}})", 2, 1,
                  R"({"theme_data":[{"theme_version":"0"},{"theme_version":"1"}]})"},
        WriteCase{"notJsonStartsAfresh", "{theme", 1, 1, R"({"theme_data":[{"theme_version":"1"}]})"},
        WriteCase{"themeZeroRefused", R"({"theme_data":[]})", 0, 1, nullptr},
        WriteCase{"negativeVersionRefused", R"({"theme_data":[]})", 1, -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Version 1 from the app's own files

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Mode 0 creates the archive anew instead of appending to an existing file.
    zipFile zip = zipOpen64(path.c_str(), 0);
    if (!zip) return false;
    bool ok = true;
    for (const auto& entry : entries) {
        // Once a step has failed, ok short-circuits the remaining calls, so nothing is written to
        // an entry that never opened.
        ok = ok && zipOpenNewFileInZip(zip, entry.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok in the condition so that it runs after a failed entry too; the
    // other way round, the handle would stay open.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

class ThemePackAssets : public LobbyTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below change the theme list and the search
        // path it leaves behind.
        LobbyTest::SetUp();
        // An asset root of this test's own, in front of the staged one ("assets" marks bundled files).
        assets = bundle.path() + "assets/";
        std::filesystem::create_directories(assets);
        Files::getInstance()->addSearchPath(assets, true);
        // Element 0 is theme 1, the one these tests open. Version 1 makes the app's own files a
        // possible source for its pack.
        Model::ThemePacket* theme = StaticVars::s_themePacket.at(0);
        theme->version = 1;
        theme->url = "http://127.0.0.1:9/packs/theme1.zip";
        theme->checksum = std::string(32, '0');
    }
    std::string unpacked(const std::string& file) const {
        // A file that is missing gives an empty string, so comparing with the expected content
        // also proves that the file exists.
        std::ifstream in(Files::getInstance()->getWritablePath() + "data/" + file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    testsupport::TempDir bundle;
    std::string assets;
};

TEST_F(ThemePackAssets, VersionOneInTheAppIsInstalledWithoutADownload) {
    // The zip has to be in place before the lobby asks for the theme, since its absence is what
    // leads to a download.
    ASSERT_TRUE(writeZip(assets + "theme1.zip", {{"theme1/bg.jpg", "background"}}));
    ASSERT_NE(open(1), nullptr);
    // The result 1 says the theme is ready now; 0, as in the download test below, says it is not.
    EXPECT_EQ(lobby->initThemeData(1), 1);
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 1);
    EXPECT_EQ(unpacked("theme1/bg.jpg"), "background");
    EXPECT_EQ(network.count(), 0u);
    // Installed: a tap goes straight to the reward request.
    touches.tapNode(playButton(lobby, 1));
    frames.step();
    EXPECT_EQ(network.count(REQUEST::GET_REWARD), 1u);
    EXPECT_EQ(network.count(), 1u);
}

TEST_F(ThemePackAssets, AnAppPackThatWillNotUnpackEndsTheBusyState) {
    // The second entry's path climbs out of the target folder. A sound entry comes before it, so
    // the version staying 0 shows that one good file does not make an installed pack.
    ASSERT_TRUE(writeZip(assets + "theme1.zip", {{"theme1/bg.jpg", "background"}, {"../../evil.jpg", "x"}}));
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 1));
    frames.step();
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 0);
    EXPECT_FALSE(lobby->busy);
    EXPECT_FALSE(lobby->indicatorShown);
    EXPECT_TRUE(playButton(lobby, 1)->getEnable());
    // A pack that is present but will not unpack does not fall back to the download.
    EXPECT_EQ(network.count(), 0u);
}

TEST_F(ThemePackAssets, VersionOneMissingFromTheAppIsDownloaded) {
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(lobby->initThemeData(1), 0);
    ASSERT_EQ(network.count(), 1u);
    EXPECT_EQ(network.requests().front().url, "http://127.0.0.1:9/packs/theme1.zip");
    EXPECT_TRUE(lobby->indicatorShown);
    EXPECT_EQ(lobby->initThemeData(1), 0) << "a second call joins the running download";
    EXPECT_EQ(network.count(), 1u);
    // The download fails: nothing recorded, the lobby told once.
    network.answer(-1, "", testsupport::ScriptedTransport::kNoAnswer);
    frames.step(3);
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 0);
    EXPECT_FALSE(lobby->indicatorShown);
}

// ---- Against game-server

class ThemePackServer : public LobbyServerTest {
protected:
    // Counts the path's occurrences in the server's request log. The log keeps growing during a
    // test, so the figures are totals: 1 after the first entry, 2 after the second.
    int rewardRequests() const {
        const std::string log = server.get("/_test/requests").body;
        int count = 0;
        for (std::size_t at = log.find("/notice/getReward"); at != std::string::npos;
             at = log.find("/notice/getReward", at + 1))
            ++count;
        return count;
    }
    bool warningShown() const {
        for (Node* popup : ScreenDriver::popups())
            if (ScreenDriver::readPopup(popup).title == "Warning") return true;
        return false;
    }
};

TEST_F(ThemePackServer, DownloadsThePackOnceThenEntersTheMachine) {
    start();
    ASSERT_NE(open(1), nullptr);
    Button* play = playButton(lobby, 2);
    ASSERT_NE(play, nullptr);
    touches.tapNode(play);
    frames.step();
    EXPECT_TRUE(lobby->indicatorShown);
    EXPECT_FALSE(play->getEnable()) << "the cabinet is off while its pack installs";
    touches.tapNode(play);
    touches.tapNode(playButton(lobby, 1));
    // The machine opens last, after download, record and reward request, so once this wait ends
    // the checks below need no waiting of their own.
    ASSERT_TRUE(waitFor([&] { return !opened.slots.empty(); }));
    EXPECT_EQ(opened.slots, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(LobbyScene::getThemeVersion(2), 2);
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 0) << "the second tap on another cabinet did nothing";
    EXPECT_EQ(rewardRequests(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Files::getInstance()->getWritablePath() + "data/theme2"));

    // Installed: the next entry asks for the reward at once.
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 2));
    ASSERT_TRUE(waitFor([&] { return opened.slots.size() == 2; }));
    EXPECT_EQ(rewardRequests(), 2);
}

TEST_F(ThemePackServer, ABadChecksumRecordsNothingAndLeavesTheLobbyUsable) {
    start({"--bad-checksum"});
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 1));
    // The warning is the sign that the failed install has ended; checked earlier, the buttons
    // could still be off.
    ASSERT_TRUE(waitFor([&] { return warningShown(); }));
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 0);
    EXPECT_FALSE(lobby->indicatorShown);
    EXPECT_FALSE(lobby->busy);
    EXPECT_TRUE(playButton(lobby, 1)->getEnable());
    EXPECT_TRUE(lobby->buttons.front()->getEnable()) << "the back button is on again";
    EXPECT_EQ(rewardRequests(), 0);
    EXPECT_TRUE(opened.slots.empty());
}

TEST_F(ThemePackServer, AMissingPackRecordsNothingAndTheNextTapTriesAgain) {
    start();
    Model::ThemePacket* theme = StaticVars::s_themePacket.at(0);
    const std::string url = theme->url;
    // Only the address changes, and only after start(), so the server's answer for this path is
    // what makes the download fail.
    theme->url = server.baseURL() + "/packs/theme404.zip";
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 1));
    ASSERT_TRUE(waitFor([&] { return warningShown(); }));
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 0);
    EXPECT_TRUE(playButton(lobby, 1)->getEnable());

    for (Node* popup : ScreenDriver::popups())
        if (auto* box = dynamic_cast<PopupBase*>(popup)) box->close();
    // The lobby stays open and the address is put back on the same packet, so the second tap has
    // to read it afresh rather than reuse the failed one.
    theme->url = url;
    touches.tapNode(playButton(lobby, 1));
    ASSERT_TRUE(waitFor([&] { return !opened.slots.empty(); }));
    EXPECT_EQ(LobbyScene::getThemeVersion(1), 2);
}

TEST_F(ThemePackServer, ADownloadEndingAfterTheLobbyLeftRunsNothingOnIt) {
    start();
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 2));
    frames.step();
    runScene(Scene::create());
    // The scene change ends the lobby's life on screen, so the fixture's pointer is dropped before
    // anything can use it.
    lobby = nullptr;
    // Waiting for the record proves that the download did finish without its lobby; otherwise the
    // zero below could just mean it was still running.
    ASSERT_TRUE(waitFor([&] { return LobbyScene::getThemeVersion(2) == 2; }));
    // A few more frames give a late callback the chance to show itself.
    frames.step(5);
    EXPECT_EQ(rewardRequests(), 0) << "the pack is recorded, but nobody asks for the reward";
    EXPECT_TRUE(opened.slots.empty());
}

} // namespace
