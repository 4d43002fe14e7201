/*
 * Follows packs through startAsyncDownloadAndUnzip: download, MD5 check, writing, unpacking under
 * data/ and the callback. The tests look at both ends, the status in the completion and the files
 * left below the writable folder, so a wrong outcome and a leftover zip both show. Download and
 * unpacking limits are settings outside the single request, so a test that lowers them puts them
 * back. Cases that share data/ clear it before the next one runs.
 */
#include "HttpClientTestBase.h"

#include "../wqlib/ZipMaker.h"
#include "WqLib.h"

#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using httptest::Completion;
using httptest::HttpClientTestBase;
using httptest::Probe;
using Status = WqURLRequest::Status;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a missing file shows up as a failed comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every regular file below the folder, relative to it.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing; the list is then simply empty.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Folders are not listed, so an empty data/ does not count as something left behind.
        if (it->is_regular_file()) found.push_back(fs::relative(it->path(), folder).string());
    }
    // Directory order is unspecified, and the tests compare whole lists.
    std::sort(found.begin(), found.end());
    return found;
}

// The cast to unsigned char is required: toupper is undefined for negative values other than EOF,
// which a plain char may hold.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

class HttpPackTest : public HttpClientTestBase {
protected:
    // The writable path has to end in a slash, since the parts are simply joined.
    std::string dataDir() const { return writable.path() + "data/"; }
};

// A verified pack is written, unpacked into data/ and its zip deleted; the caller's callback
// comes in a later frame than the unpacking, with the user data still held.
TEST_F(HttpPackTest, VerifiedPackIsUnpackedBeforeTheCallback) {
    bool probeGone = false;
    auto* probe = new Probe(&probeGone);
    Completion done;
    bool probeAliveInCallback = false;
    auto record = done.callback();
    client->startAsyncDownloadAndUnzip(
        [&](WqURLRequest* r) {
            record(r);
            probeAliveInCallback = !probeGone;
        },
        url("/packs/pack.zip?v=2"), probe, server->packMd5(), nullptr);
    probe->release();

    uint64_t unpackedFrame = 0;
    const std::string unpacked = dataDir() + "packtest/a.txt";
    ASSERT_TRUE(pumpUntil([&] {
        // Notes the first frame in which the file is seen. 0 means not seen yet, and the assertion
        // below relies on that to tell that unpacking never came before the callback.
        if (unpackedFrame == 0 && fs::exists(unpacked))
            unpackedFrame = engine::Director::getInstance()->getTotalFrames();
        return done.calls > 0;
    }));
    // Two more frames give a second callback, or a late release of the user data, the chance to
    // show.
    step(2);

    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.status, Status::Ok);
    EXPECT_TRUE(done.onMainThread);
    EXPECT_TRUE(probeAliveInCallback);
    EXPECT_TRUE(probeGone);
    ASSERT_NE(unpackedFrame, 0u) << "the pack was not unpacked before its callback";
    EXPECT_GT(done.frame, unpackedFrame);
    EXPECT_EQ(readFile(unpacked), "hello pack");
    EXPECT_EQ(readFile(dataDir() + "packtest/b.txt"), "second file");
    // The exact list also rules out stray files besides the zip.
    EXPECT_EQ(filesBelow(writable.path()), (std::vector<std::string>{"data/packtest/a.txt", "data/packtest/b.txt"}))
        << "the zip is left behind";
}

// Every failure still runs the caller's callback with its outcome, and leaves no zip behind.
// A refused name never reaches the disk even with a matching MD5.
TEST_F(HttpPackTest, FailedPacksReportTheirOutcome) {
    struct Case {
        const char* name;
        std::string path;
        std::string md5;
        Status status;
    };
    const std::string good = server->packMd5();
    // The file name is what follows the last slash, even inside the query, so "/packs/x?a=/.."
    // asks for the name "..". These rows carry the right MD5, which leaves the name as the reason
    // for WriteFailed. The capitals row shows that checksums are compared with case. The length 23
    // keeps the part after the 0 byte in the path.
    const std::vector<Case> cases = {
        {"bytes changed in transit", "/badpack/pack.zip", good, Status::BadMD5},
        {"checksum in capitals", "/packs/pack.zip", upper(good), Status::BadMD5},
        {"404", "/status/404", good, Status::TransferFailed},
        {"not a zip", "/notzip/junk.zip", server->notZipMd5(), Status::UnzipFailed},
        {"name ..", "/packs/x?a=/..", good, Status::WriteFailed},
        {"name .", "/packs/x?a=/.", good, Status::WriteFailed},
        {"empty name", "/packs/x?a=/?b", good, Status::WriteFailed},
        {"backslash in name", "/packs/x?a=/..\\evil.zip", good, Status::WriteFailed},
        {"NUL in name", std::string("/packs/x?a=/ok\0evil.zip", 23), good, Status::WriteFailed},
    };
    std::vector<Completion> seen(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        client->startAsyncDownloadAndUnzip(seen[i].callback(), url(cases[i].path), nullptr, cases[i].md5, nullptr);

    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& c : seen)
            if (c.calls == 0) return false;
        return true;
    }));
    step(2);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(seen[i].calls, 1);
        EXPECT_EQ(seen[i].status, cases[i].status);
    }
    // Nothing at all may be written by the whole table, not even for the file that passed its MD5
    // check but is not a zip.
    EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{});
}

// Packs that unpack but not whole: skipped entries are reported apart from failures, a short
// entry or one past the unpacking limits fails. The entries that could be written stay.
TEST_F(HttpPackTest, PacksThatAreNotWholeSayWhy) {
    struct Case {
        const char* name;
        std::string path;
        std::string md5;
        Status status;
    };
    const std::vector<Case> cases = {
        {"entry leading outside", "/outsidepack/pack.zip", server->outsideMd5(), Status::Incomplete},
        {"entry cut short", "/shortpack/pack.zip", server->shortMd5(), Status::UnzipFailed},
        {"past the unpacking limits", "/packs/pack.zip", server->packMd5(), Status::UnzipFailed},
    };
    // One pack at a time, because the unpacking limits are shared and the cases would otherwise
    // meet in data/.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pack's first entry alone passes these limits.
        WqLib::setUnzipLimits(c.path == "/packs/pack.zip" ? WqLib::UnzipLimits{5, 200, 0} : WqLib::defaultUnzipLimits());
        Completion done;
        client->startAsyncDownloadAndUnzip(done.callback(), url(c.path), nullptr, c.md5, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
        EXPECT_EQ(done.status, c.status);
        EXPECT_FALSE(fs::exists(dataDir() + "pack.zip"));
        // One level above data/, where an entry leading outside would land.
        EXPECT_FALSE(fs::exists(writable.path() + "evil.txt"));
        // Entries that could be written stay after a failure, so they are cleared before the next
        // case.
        fs::remove_all(dataDir());
    }
    WqLib::setUnzipLimits(WqLib::defaultUnzipLimits());
}

// A pack body stops at the pack limit: one at the limit is unpacked, one byte over is not kept.
TEST_F(HttpPackTest, PackBodyStopsAtThePackLimit) {
    testsupport::TempDir made;
    ASSERT_TRUE(testsupport::makeZip(made.path() + "p.zip", {{"sized/a.txt", std::string(3000, 'q')}}));
    const std::string zip = testsupport::readBytes(made.path() + "p.zip");
    // The zip travels as the body of a POST, and the server hands it back below under
    // /stored/sized/.
    WqURLRequest* put = client->startSyncLoad(url("/store/sized"), zip);
    ASSERT_EQ(put->status, Status::Ok);
    put->release();

    const WqHttpClient::Limits saved = WqHttpClient::limits();
    EXPECT_EQ(saved.packBytes, 64u * 1024 * 1024) << "the build setting's default";
    // With the limit at the zip's size the body just fits; one less makes the same body one byte
    // too long. The MD5 is right both times, so the limit alone decides.
    for (std::size_t limit : {zip.size(), zip.size() - 1}) {
        SCOPED_TRACE(limit);
        WqHttpClient::Limits lowered = saved;
        lowered.packBytes = limit;
        WqHttpClient::setLimits(lowered);
        Completion done;
        client->startAsyncDownloadAndUnzip(done.callback(), url("/stored/sized/p.zip"), nullptr,
                                           WqLib::getMD5(zip.data(), zip.size()), nullptr);
        // Put back while the transfer may still be running. The test relies on a request keeping
        // the limits that held when it was started.
        WqHttpClient::setLimits(saved);
        ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
        const bool fits = limit == zip.size();
        EXPECT_EQ(done.status, fits ? Status::Ok : Status::TransferFailed);
        EXPECT_EQ(fs::exists(dataDir() + "sized/a.txt"), fits);
        // Without this the file from the fitting case would still be there when the second case
        // checks that nothing was unpacked.
        fs::remove_all(dataDir());
    }
}

// A pack whose owner has gone is neither written nor reported.
TEST_F(HttpPackTest, PackOfAGoneOwnerIsDropped) {
    auto life = std::make_unique<WqLifeToken>();
    bool probeGone = false;
    auto* probe = new Probe(&probeGone);
    Completion done;
    client->startAsyncDownloadAndUnzip(done.callback(), url("/packs/pack.zip"), probe, server->packMd5(), nullptr,
                                       life.get());
    probe->release();
    // The owner goes before any frame has run, so the completion cannot have been handled yet. The
    // probe's release then marks the end, as no callback will come.
    life.reset();
    ASSERT_TRUE(pumpUntil([&] { return probeGone; }));
    step(2);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{});
}

// The download percentage reaches the progress bar on the main thread before the callback.
TEST_F(HttpPackTest, ProgressBarShowsTheDownload) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create());
    ASSERT_NE(bar, nullptr);
    // Holds the bar through the frames pumped below; the release at the end matches it.
    bar->retain();
    // No percentage is negative, so -1 means the callback has not run yet.
    float percentInCallback = -1;
    client->startAsyncDownloadAndUnzip([&](WqURLRequest*) { percentInCallback = bar->getPercentage(); },
                                       url("/packs/pack.zip"), nullptr, server->packMd5(), bar);
    ASSERT_TRUE(pumpUntil([&] { return percentInCallback >= 0; }));
    EXPECT_FLOAT_EQ(percentInCallback, 100.0f);
    bar->release();
}
