// Hotel pack versions: the "hotel_data" record, version 1 unpacked from the app's assets, later
// versions downloaded from a loopback server, and what a failed installation leaves and tells.
#include "ShellFixture.h"

#include "PopupLayer.h"
#include "WqHttpClient.h"

#include "2d/Label.h"
#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;
using PackState = CommonLayer::PackState;

namespace {

// The settings text under this key is a JSON object with an array member of the same name. Hotel n
// owns element n-1 of it, and its version is kept as a string of digits, not as a JSON number.
const char* const kKey = "hotel_data";

// ---- The record

struct ReadCase {
    const char* name;
    const char* stored; // nullptr: no record at all
    // Counted from 1, so 0 is outside the range and is tried as an edge case.
    int hotel;
    int version;
};

// Both parameterised suites below need the same way to plant a record but take different parameter
// types, so the shared part lives in a base without a parameter.
class HotelVersionRecord : public testsupport::GameTest {
protected:
    static void store(const char* text) {
        // Null skips the write instead of storing an empty text, so the cases without a record run
        // with the key absent.
        if (text) Settings::getInstance()->setStringForKey(kKey, text);
    }
};

class HotelVersionRead : public HotelVersionRecord, public ::testing::WithParamInterface<ReadCase> {};

// Reading has no error channel: whatever keeps a version from being read comes out as 0, the same
// value as for a hotel never installed.
TEST_P(HotelVersionRead, ReadsTheInstalledVersionOrZero) {
    store(GetParam().stored);
    EXPECT_EQ(CommonLayer::getHotelVersion(GetParam().hotel), GetParam().version);
}

// A version must be a string and only its leading digits count: "12abc" gives 12, "abc" gives 0
// and the bare number 3 gives 0. "beyondTheArray" asks for hotel 2, index 1, in an array of one
// element; "hotelZero" would be index -1. The last four break the shape around the version: the
// root, the syntax, the array member and the element.
INSTANTIATE_TEST_SUITE_P(
    Records, HotelVersionRead,
    ::testing::Values(ReadCase{"noRecord", nullptr, 1, 0},
                      ReadCase{"installed", R"({"hotel_data":[{"hotel_version":"2"}]})", 1, 2},
                      ReadCase{"beyondTheArray", R"({"hotel_data":[{"hotel_version":"2"}]})", 2, 0},
                      ReadCase{"hotelZero", R"({"hotel_data":[{"hotel_version":"2"}]})", 0, 0},
                      ReadCase{"leadingDigits", R"({"hotel_data":[{"hotel_version":"12abc"}]})", 1, 12},
                      ReadCase{"noDigits", R"({"hotel_data":[{"hotel_version":"abc"}]})", 1, 0},
                      ReadCase{"numberNotString", R"({"hotel_data":[{"hotel_version":3}]})", 1, 0},
                      ReadCase{"arrayRoot", R"([{"hotel_version":"3"}])", 1, 0},
                      ReadCase{"notJson", "hotel 3 at version 3", 1, 0},
                      ReadCase{"memberNull", R"({"hotel_data":null})", 1, 0},
                      ReadCase{"elementNotObject", R"({"hotel_data":["3"]})", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* before; // nullptr: no record
    int hotel;
    int version;
    // Compared character for character, so member order and the lack of spaces are part of what is
    // expected.
    const char* after; // nullptr: nothing recorded
};

class HotelVersionWrite : public HotelVersionRecord, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(HotelVersionWrite, RecordsCompactJsonAndFlushes) {
    const WriteCase& c = GetParam();
    store(c.before);
    // Taken after the record is planted and before the call under test, so that a rise can only
    // come from setHotelVersion.
    unsigned flushes = Settings::getInstance()->flushCount();
    CommonLayer::setHotelVersion(c.hotel, c.version);
    if (!c.after) {
        // The fallback text tells an absent key from one holding an empty string: a call that
        // created an empty record would fail here.
        EXPECT_EQ(Settings::getInstance()->getStringForKey(kKey, "<none>"), c.before ? c.before : "<none>");
        return;
    }
    EXPECT_EQ(Settings::getInstance()->getStringForKey(kKey), c.after);
    EXPECT_GT(Settings::getInstance()->flushCount(), flushes);
}

// "padsWithZeros" records hotel 3 with nothing there before, so elements 0 and 1 are filled with
// "0", which reads back as not installed. Members the code does not know, "note" at the root and
// "x" in an element, must survive a write. A root that is no object is dropped whole, while an
// element that is no object is replaced alone and its neighbour keeps version 1.
INSTANTIATE_TEST_SUITE_P(
    Records, HotelVersionWrite,
    ::testing::Values(
        WriteCase{"padsWithZeros", nullptr, 3, 1,
                  R"({"hotel_data":[{"hotel_version":"0"},{"hotel_version":"0"},{"hotel_version":"1"}]})"},
        WriteCase{"keepsOthers", R"({"hotel_data":[{"hotel_version":"2"}],"note":1})", 2, 5,
                  R"({"hotel_data":[{"hotel_version":"2"},{"hotel_version":"5"}],"note":1})"},
        WriteCase{"replaces", R"({"hotel_data":[{"hotel_version":"2"}]})", 1, 3,
                  R"({"hotel_data":[{"hotel_version":"3"}]})"},
        WriteCase{"damagedStartsAfresh", "[1,2]", 1, 4, R"({"hotel_data":[{"hotel_version":"4"}]})"},
        WriteCase{"elementWithoutMember", R"({"hotel_data":[{"x":"1"}]})", 1, 3,
                  R"({"hotel_data":[{"x":"1","hotel_version":"3"}]})"},
        WriteCase{"elementNotObject", R"({"hotel_data":["2",{"hotel_version":"1"}]})", 1, 3,
                  R"({"hotel_data":[{"hotel_version":"3"},{"hotel_version":"1"}]})"},
        WriteCase{"hotelZeroRecordsNothing", nullptr, 0, 3, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Installing packs

// Writes a zip of (entry name, content) pairs; false when minizip fails.
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Mode 0 creates the archive anew, replacing a file already at that path.
    zipFile zip = zipOpen64(path.c_str(), 0);
    if (!zip) return false;
    bool ok = true;
    for (const auto& entry : entries) {
        // After the first failure the && skips the remaining minizip calls, though the loop runs
        // on. Entry names go in exactly as given, which is how a test can build an archive with a
        // "../" entry.
        ok = ok && zipOpenNewFileInZip(zip, entry.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands on the left so that it runs even after a failed entry: it frees the handle
    // and writes the archive's directory.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Fixture for installations. A test sets what the app bundles (zips under assets), what the server
// lists (setHotel) and what is already recorded (the settings key), then calls initHotelData
// directly or through a screen's installHotelPack. Downloads need frames to be stepped before
// their outcome shows.
class HotelPacks : public shell::HttpServerTest {
protected:
    void SetUp() override {
        shell::HttpServerTest::SetUp();
        shell::switchesOn();
        // An asset root of this test's own, in front of the staged one ("assets" marks bundled files).
        assets = bundle.path() + "assets/";
        // Starts out empty; a test writes in the hotel zips it wants the app to have bundled.
        fs::create_directories(assets);
        Files::getInstance()->addSearchPath(assets, true);
    }
    void TearDown() override {
        // Checked before the base class tears down, so that a request still running is blamed on
        // the test that started it. A test that starts a download therefore has to pump it to its
        // end.
        EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u) << "a download outlived its test";
        shell::HttpServerTest::TearDown();
    }

    // Hotels 1..n of the server's list, each at the given version with its address and checksum.
    static void setHotel(int number, int version, const std::string& url = "", const std::string& checksum = "") {
        // Missing entries are added up to the number asked for: setHotel(3, 1) on an empty list
        // makes three hotels and fills in only the third. The number must be at least 1, because
        // the entry is looked up at number - 1.
        while (StaticVars::s_hotelPacket.size() < static_cast<std::size_t>(number)) {
            auto* hotel = new Model::HotelPacket();
            StaticVars::s_hotelPacket.pushBack(hotel);
            // Gives up the reference from new, leaving the list as the owner.
            hotel->release();
        }
        Model::HotelPacket* hotel = StaticVars::s_hotelPacket.at(static_cast<std::size_t>(number - 1));
        hotel->hotelId = number;
        hotel->version = version;
        hotel->url = url;
        hotel->checksum = checksum;
    }
    // Packs unpack into this folder with their inner paths kept, so the entry "hotel3/bg.jpg" ends
    // up as data/hotel3/bg.jpg.
    std::string data() const { return writable.path() + "data/"; }
    std::string record() const { return Settings::getInstance()->getStringForKey(kKey); }

    CommonLayer* startScreen() {
        Scene* scene = Scene::create();
        // A plain pointer that does not keep the node alive: once the scene is replaced, a test
        // must not reach through it.
        screen = CommonLayer::create();
        scene->addChild(screen);
        runScene(scene);
        return screen;
    }
    // Looks at direct children only and knows the warning by its z-order of 10000, so another
    // popup on the screen is not mistaken for it. Null means that no warning is up.
    PopupLayer* warningOn(CommonLayer* layer) const {
        for (Node* child : layer->getChildren())
            if (auto* popup = dynamic_cast<PopupLayer*>(child))
                if (child->getLocalZOrder() == 10000) return popup;
        return nullptr;
    }

    // Steps frames until the condition holds; the transfers run on real threads.
    bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 30) {
        return frames.stepUntilRealTime(done, limitSeconds, std::chrono::milliseconds(2));
    }
    bool pumpUntilIdle() {
        // The result only says that the transfers ended in time, not that they succeeded; tests
        // check the outcome separately.
        bool idle = pumpUntil([] { return WqHttpClient::getInstance()->getRequestCount() == 0; });
        frames.step(3); // the unpacking pass, then the completion
        return idle;
    }

    // A fixture member, so the folder is still there while TearDown runs.
    testsupport::TempDir bundle;
    std::string assets;
    // Null until startScreen has run.
    CommonLayer* screen = nullptr;
};


// The listed address answers 404, so a pack that does get installed can only have come from the
// bundled zip.
TEST_F(HotelPacks, VersionOneComesFromTheAssetsWithoutADownload) {
    ASSERT_TRUE(writeZip(assets + "hotel3.zip", {{"hotel3/bg.jpg", "background"}}));
    setHotel(3, 1, url("/status/404"));
    // Unpacking an asset finishes inside the call: no frame is stepped before the checks.
    EXPECT_EQ(CommonLayer::initHotelData(3), PackState::Installed);
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u);
    EXPECT_EQ(shell::readFile(data() + "hotel3/bg.jpg"), "background");
    EXPECT_EQ(record(), R"({"hotel_data":[{"hotel_version":"0"},{"hotel_version":"0"},{"hotel_version":"1"}]})");
    EXPECT_TRUE(fs::exists(assets + "hotel3.zip")) << "the app's asset itself must stay";
    // The first call recorded version 1, which now equals the listed one, so nothing is unpacked
    // again.
    EXPECT_EQ(CommonLayer::initHotelData(3), PackState::Current);
}

// From data/, "../../evil.jpg" would land one level above the writable folder. One such entry
// fails the whole pack even though the good entry was written, and the failure does not fall back
// to a download.
TEST_F(HotelPacks, AssetWithAnEntryLeadingOutsideIsNotRecorded) {
    ASSERT_TRUE(writeZip(assets + "hotel2.zip", {{"hotel2/bg.jpg", "background"}, {"../../evil.jpg", "x"}}));
    setHotel(2, 1, url("/status/404"));
    EXPECT_EQ(CommonLayer::initHotelData(2), PackState::Failed);
    EXPECT_EQ(shell::readFile(data() + "hotel2/bg.jpg"), "background") << "the other entries are unpacked";
    EXPECT_EQ(CommonLayer::getHotelVersion(2), 0);
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u);
}

// Recorded 2 equals listed 2, so the ready callback runs within the call, once, and the busy
// indicator never has to come up.
TEST_F(HotelPacks, UpToDatePackIsLeftAlone) {
    Settings::getInstance()->setStringForKey(kKey, R"({"hotel_data":[{"hotel_version":"2"}]})");
    setHotel(1, 2, url("/packs/hotel1.zip?v=2"), server->packMd5());
    int readyCalls = 0;
    startScreen()->installHotelPack(1, [&] { ++readyCalls; });
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u);
    EXPECT_FALSE(screen->indicatorShown);
}

// A bundled file that exists but is broken is treated differently from a missing one. The address
// and checksum given here are good, so a fallback to downloading would show up in the request
// count.
TEST_F(HotelPacks, AssetThatWillNotUnpackIsNotRecordedNorDownloaded) {
    shell::writeFile(assets + "hotel1.zip", "not a zip at all");
    setHotel(1, 1, url("/packs/hotel1.zip"), server->packMd5());
    startScreen()->installHotelPack(1, [] { ADD_FAILURE() << "ready after a failed unpack"; });
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u);
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 0);
    EXPECT_NE(warningOn(screen), nullptr) << "the waiting screen was not told";
    EXPECT_FALSE(screen->indicatorShown);
}

TEST_F(HotelPacks, MissingAssetForVersionOneIsDownloaded) {
    setHotel(1, 1, url("/packs/hotel1.zip?v=1"), server->packMd5());
    // A list rather than a flag, so that a second call of the callback would be noticed too.
    std::vector<bool> outcomes;
    EXPECT_EQ(CommonLayer::initHotelData(1, [&](bool installed) { outcomes.push_back(installed); }),
              PackState::Downloading);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 1);
    // The served pack holds packtest/a.txt whatever hotel it is served for, so this file shows
    // that the download was unpacked.
    EXPECT_TRUE(fs::exists(data() + "packtest/a.txt"));
    EXPECT_FALSE(fs::exists(data() + "hotel1.zip")) << "the downloaded zip is deleted after unpacking";
    EXPECT_TRUE(engine::Log::contains("unzip finished hotel 1"));
}

TEST_F(HotelPacks, NewerVersionIsDownloadedAndTheDownloadedVersionRecorded) {
    Settings::getInstance()->setStringForKey(kKey, R"({"hotel_data":[{"hotel_version":"1"},{"hotel_version":"1"}]})");
    setHotel(2, 2, url("/packs/hotel2.zip?v=2"), server->packMd5());
    int readyCalls = 0;
    startScreen()->installHotelPack(2, [&] { ++readyCalls; });
    EXPECT_TRUE(screen->indicatorShown);
    // A later login names an even newer version while this one is on its way.
    StaticVars::s_hotelPacket.at(1)->version = 3;
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_FALSE(screen->indicatorShown);
    // Hotel 2 is recorded at 2, the version whose download was started, and not at the 3 now in
    // the list. Recording 3 would mark the older files as current, and the real version 3 would
    // never be fetched.
    EXPECT_EQ(record(), R"({"hotel_data":[{"hotel_version":"1"},{"hotel_version":"2"}]})");
}

struct FailedDownloadCase {
    const char* name;
    const char* path;
    // The checksum the list gives, among the fixture server's.
    std::string (*checksum)(const httptest::HttpTestServer&);
};

// Plain functions, because the cases are built before a test has its server; the test calls
// c.checksum(*server) once it is running.
std::string packMd5(const httptest::HttpTestServer& s) { return s.packMd5(); }
std::string notZipMd5(const httptest::HttpTestServer& s) { return s.notZipMd5(); }
std::string outsideMd5(const httptest::HttpTestServer& s) { return s.outsideMd5(); }
std::string shortMd5(const httptest::HttpTestServer& s) { return s.shortMd5(); }

class HotelPackFailures : public HotelPacks, public ::testing::WithParamInterface<FailedDownloadCase> {};

TEST_P(HotelPackFailures, AreNotRecordedAndTheWaitingScreenIsTold) {
    const FailedDownloadCase& c = GetParam();
    // Version 1 is on record and 2 is listed, so a download is due and a failed one must leave the
    // 1 in place.
    Settings::getInstance()->setStringForKey(kKey, R"({"hotel_data":[{"hotel_version":"1"}]})");
    setHotel(1, 2, url(c.path), c.checksum(*server));
    startScreen()->installHotelPack(1, [] { ADD_FAILURE() << "ready after a failed download"; });
    EXPECT_TRUE(screen->indicatorShown);
    // A request leaves the client's list a moment before its completion is queued: wait for the
    // outcome itself.
    ASSERT_TRUE(pumpUntil([&] { return warningOn(screen) != nullptr; }));
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 1) << "a failed pack was recorded as installed";
    EXPECT_FALSE(screen->indicatorShown) << "the busy indicator spins for ever";
    PopupLayer* warning = warningOn(screen);
    ASSERT_NE(warning, nullptr);
    // The title is looked for among all labels below the popup, so the check does not depend on
    // how the popup nests them.
    bool titled = false;
    for (Label* label : shell::all<Label>(warning)) titled = titled || label->getString() == "Warning";
    EXPECT_TRUE(titled);
    // The next try goes again.
    EXPECT_EQ(CommonLayer::initHotelData(1), PackState::Downloading);
    // The retry is also run to its end, since TearDown expects no request to be left.
    ASSERT_TRUE(pumpUntilIdle());
}

// Each case fails at a different step. "badChecksum" pairs one pack with another's checksum and
// "notFound" gets no pack at all. The last three give the checksum of the very file served, so
// they pass that check and fail only while being unpacked.
INSTANTIATE_TEST_SUITE_P(Downloads, HotelPackFailures,
                         ::testing::Values(FailedDownloadCase{"badChecksum", "/badpack/hotel1.zip", packMd5},
                                           FailedDownloadCase{"notFound", "/status/404", packMd5},
                                           FailedDownloadCase{"notAZip", "/notzip/hotel1.zip", notZipMd5},
                                           FailedDownloadCase{"entryLeadingOutside", "/outsidepack/hotel1.zip",
                                                              outsideMd5},
                                           FailedDownloadCase{"entryCutShort", "/shortpack/hotel1.zip", shortMd5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotelPacks, SecondRequestJoinsTheRunningDownload) {
    setHotel(1, 2, url("/packs/hotel1.zip?v=2"), server->packMd5());
    // A success adds 1 and a failure 100, so a final 1 means exactly one call, and that a success.
    int first = 0, second = 0;
    EXPECT_EQ(CommonLayer::initHotelData(1, [&](bool ok) { first += ok ? 1 : 100; }), PackState::Downloading);
    EXPECT_EQ(CommonLayer::initHotelData(1, [&](bool ok) { second += ok ? 1 : 100; }), PackState::Downloading);
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 1u);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 2);
}

// Cancelling must also clear the note that hotel 1 is being downloaded, or the second call would
// join a transfer that no longer exists and wait for ever.
TEST_F(HotelPacks, CancelledDownloadDoesNotBlockTheNextOne) {
    setHotel(1, 2, url("/packs/hotel1.zip?v=2"), server->packMd5());
    std::vector<bool> outcomes;
    ASSERT_EQ(CommonLayer::initHotelData(1, [&](bool ok) { outcomes.push_back(ok); }), PackState::Downloading);
    WqHttpClient::getInstance()->cancelAllRequest(); // a restart elsewhere
    ASSERT_EQ(CommonLayer::initHotelData(1, [&](bool ok) { outcomes.push_back(ok); }), PackState::Downloading);
    // No frame has been stepped yet: the first caller has heard of its failure by the time the
    // second call returns.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 2);
}

TEST_F(HotelPacks, ScreenThatLeftBeforeTheEndIsNotTouched) {
    setHotel(1, 2, url("/packs/hotel1.zip?v=2"), server->packMd5());
    startScreen()->installHotelPack(1, [] { ADD_FAILURE() << "ready ran for a screen that has gone"; });
    // Taken while the screen is still alive, so its destruction can be seen later without touching
    // the freed node.
    WeakNodeRef gone(screen);
    Director::getInstance()->replaceScene(Scene::create());
    // The director swaps scenes between frames, so the old screen goes only once frames are
    // stepped.
    frames.step(2);
    ASSERT_EQ(gone.get(), nullptr) << "the old screen should have been destroyed";
    ASSERT_TRUE(pumpUntilIdle());
    // The pack itself is installed all the same.
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 2);
}

// With one hotel in the list, 0 and 2 are the numbers just outside on either side. Neither may
// create a record, not even one padded with zeros.
TEST_F(HotelPacks, HotelOutsideTheListDoesNothing) {
    setHotel(1, 2, url("/packs/hotel1.zip"), server->packMd5());
    EXPECT_EQ(CommonLayer::initHotelData(0), PackState::Unknown);
    EXPECT_EQ(CommonLayer::initHotelData(2), PackState::Unknown);
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u);
    EXPECT_FALSE(Settings::getInstance()->hasKey(kKey));
}

} // namespace
