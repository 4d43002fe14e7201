// The picture cache under "images/": cache names (plain, generated, refused), the background
// download against a loopback server, and that only whole answers that read as pictures ever
// count as cached.
#include "ShellFixture.h"

#include "WqHttpClient.h"

#include "2d/Label.h"
#include "base/Log.h"
#include "platform/Files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- Names

struct NameCase {
    const char* name;
    // A std::string, since the overlong address is put together at run time.
    std::string url;
    std::string cacheName; // "" = refused
    // Defaults to Download, so only the profile cases name a kind.
    CommonLayer::PictureKind kind = CommonLayer::PictureKind::Download;
};

// The name is worked out from the address alone, so these cases need neither a server nor a cache
// folder.
class PictureCacheName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PictureCacheName, FollowsTheAddressesLastPart) {
    EXPECT_EQ(CommonLayer::pictureCacheName(GetParam().url, GetParam().kind), GetParam().cacheName);
}

// For Download the query stays in the name, so "?v=2" gets a file of its own, and a separator
// inside the query refuses the address instead of being taken for a path. Profile cuts the query
// first: "5.png?to=/x" becomes the valid "5.png", while "..?x=1" becomes ".." and is still
// refused. The overlong name has 200 + 4 = 204 characters.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PictureCacheName,
    ::testing::Values(NameCase{"queryKept", "http://h/img/promo_1.png?v=2", "promo_1.png?v=2"},
                      NameCase{"plainFile", "http://h/pictures/u17.png", "u17.png"},
                      NameCase{"trailingSlashIgnored", "http://h/news/n3.jpg/", "n3.jpg"},
                      NameCase{"empty", "", ""}, NameCase{"dot", "http://h/a/.", ""},
                      NameCase{"dotDot", "http://h/a/..", ""}, NameCase{"dotDotWithQuery", "http://h/a/..?x=1", ""},
                      NameCase{"backslash", "http://h/a\\b.png", ""},
                      NameCase{"separatorInQuery", "http://h/x.png?to=/etc/passwd", ""},
                      NameCase{"overlong", "http://h/" + std::string(200, 'p') + ".png", ""},
                      NameCase{"onlySlashes", "///", ""},
                      NameCase{"profileQueryCut", "http://h/u/123.jpg?size=large", "123.jpg",
                               CommonLayer::PictureKind::Profile},
                      NameCase{"profileSeparatorInQueryCut", "http://h/u/5.png?to=/x", "5.png",
                               CommonLayer::PictureKind::Profile},
                      NameCase{"profileDotDot", "http://h/a/..?x=1", "", CommonLayer::PictureKind::Profile}),
    [](const auto& info) { return std::string(info.param.name); });

// Both addresses end in the same "picture?type=large" and differ only in the folder before it.
// Named by that last part alone, one picture would overwrite the other.
TEST(PictureCacheNames, SharedGenericLastPartsGetNamesOfTheirOwn) {
    const std::string a = "https://graph.example/17/picture?type=large";
    const std::string b = "https://graph.example/18/picture?type=large";
    std::string nameA = CommonLayer::pictureCacheName(a);
    std::string nameB = CommonLayer::pictureCacheName(b);
    EXPECT_NE(nameA, nameB);
    // rfind with position 0 can only match at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(nameA.rfind("picture_", 0), 0u) << nameA;
    // Storing and looking up each work the name out afresh from the address, so a name that
    // changed between calls would never be found again.
    EXPECT_EQ(nameA, CommonLayer::pictureCacheName(a)) << "a name must be the same for every reader";
    for (const std::string& name : {nameA, nameB}) {
        EXPECT_EQ(name.find_first_of("/\\?"), std::string::npos) << name;
        // Unfinished files start with a dot, as in ".ev.png.part", so a name without one cannot
        // collide with them.
        EXPECT_NE(name[0], '.');
    }
    // A generic folder-like address.
    std::string folder = CommonLayer::pictureCacheName("http://h/a/b/");
    // The trailing slash is ignored, which leaves "b". The suffix has to depend on the folders
    // before it, or /a/b/ and /c/b/ would share one file.
    EXPECT_EQ(folder.rfind("b_", 0), 0u) << folder;
    EXPECT_NE(folder, CommonLayer::pictureCacheName("http://h/c/b/"));
}

// ---- Downloads and storing

// Answers one request with a 200 whose body stops short of its Content-Length, then closes.
class TruncatingServer {
public:
    // If any step fails, the constructor returns early with the port still 0 and no thread
    // started, which ok() reports.
    TruncatingServer() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname reads it back below for url().
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_socket, 1) != 0 || ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        // The socket is already listening at this point, so a client that connects before the
        // thread reaches accept waits in the queue instead of being turned away.
        _thread = std::thread([this] {
            int client = ::accept(_socket, nullptr, nullptr);
            if (client < 0) return;
            char buffer[2048];
            (void)::recv(client, buffer, sizeof buffer, 0);
            // Promises 1000 bytes of body and sends the 9 of "only-part". The status is a plain
            // 200, so only the length gives the cut away.
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly-part";
            (void)::send(client, answer.data(), answer.size(), 0);
            ::close(client);
        });
    }
    // The order matters. Shutting the socket down wakes a thread still waiting in accept, so the
    // join cannot hang when no client ever came. The descriptor is closed only after the join,
    // while no thread can be using it.
    ~TruncatingServer() {
        if (_socket >= 0) ::shutdown(_socket, SHUT_RDWR);
        if (_thread.joinable()) _thread.join();
        if (_socket >= 0) ::close(_socket);
    }
    // Meaningful only when ok() is true; otherwise the address would carry port 0.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    bool ok() const { return _port != 0; }

private:
    int _socket = -1;
    int _port = 0;
    std::thread _thread;
};

class PictureDownload : public shell::HttpServerTest {
protected:
    std::string images() const { return writable.path() + "images/"; }
    // Starts the download and steps frames until its outcome is known; whether it was stored.
    bool download(const std::string& address) {
        bool done = false, stored = false;
        CommonLayer::downloadImage(address, [&](bool s) {
            done = true;
            stored = s;
        });
        // A timeout is reported here as a failure of its own; otherwise the false returned after
        // it would pass for a refused download.
        EXPECT_TRUE(frames.stepUntilRealTime([&] { return done; }, 30)) << address;
        return stored;
    }
    // Every file left in the cache folder.
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> names;
        // With an error code, a cache folder that does not exist yet gives an empty list instead
        // of an exception. Names starting with a dot are listed too, so leftover temporary files
        // are seen.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(images(), ec)) names.push_back(entry.path().filename());
        return names;
    }
};

TEST_F(PictureDownload, CompleteAnswerIsStoredUnderItsNameAndNothingElse) {
    const std::string address = url("/png/promo_1.png?v=2");
    EXPECT_TRUE(download(address));
    EXPECT_TRUE(CommonLayer::isPictureCached(address));
    EXPECT_EQ(CommonLayer::pictureCachePath(address), images() + "promo_1.png?v=2");
    EXPECT_EQ(shell::readFile(images() + "promo_1.png?v=2"), shell::pngBytes(1, 1)) << "bytes as served";
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"promo_1.png?v=2"}) << "a temporary file was left behind";
}

// One cache folder serves all three addresses, so the last check covers whatever any of them left
// behind.
TEST_F(PictureDownload, FailedAnswersLeaveTheCacheEmpty) {
    // Not found, a server error, and a 200 with nothing in it.
    for (const std::string path : {"/status/404", "/status/500", "/empty"}) {
        const std::string address = url(path);
        EXPECT_FALSE(download(address)) << path;
        EXPECT_FALSE(CommonLayer::isPictureCached(address)) << path;
    }
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(PictureDownload, AnswerCutShortIsNotCached) {
    TruncatingServer truncating;
    // Without a listening server the download would fail as well, and the test would pass for the
    // wrong reason.
    ASSERT_TRUE(truncating.ok());
    const std::string address = truncating.url("/news/n1.png");
    EXPECT_FALSE(download(address));
    EXPECT_FALSE(CommonLayer::isPictureCached(address));
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(PictureDownload, CachedPictureIsNeverFetchedAgain) {
    // The server would hold this request for a minute and then answer "released".
    const std::string address = url("/hold/e1.png?key=never");
    const std::string kept = shell::pngBytes(7, 7);
    // Put into the cache directly, without a request, so the held address is never touched.
    ASSERT_TRUE(CommonLayer::storePicture(address, kept.data(), kept.size()));
    bool stored = false;
    CommonLayer::downloadImage(address, [&](bool s) { stored = s; });
    // No frame is stepped in between, so the callback must have run inside downloadImage.
    EXPECT_TRUE(stored) << "a cached picture is answered at once";
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 0u);
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(address)), kept);
}

// The "w" value sets the width of the served picture, 2 or 3 pixels, so the stored bytes show
// which answer landed in which file.
TEST_F(PictureDownload, AddressesSharingTheirLastPartKeepTheirOwnPictures) {
    const std::string first = url("/png/17/picture?type=large&w=2");
    const std::string second = url("/png/18/picture?type=large&w=3");
    EXPECT_TRUE(download(first));
    EXPECT_TRUE(download(second));
    ASSERT_TRUE(CommonLayer::isPictureCached(first));
    ASSERT_TRUE(CommonLayer::isPictureCached(second));
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(first)), shell::pngBytes(2, 1));
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(second)), shell::pngBytes(3, 1));
    EXPECT_EQ(cacheFiles().size(), 2u);
}

TEST_F(PictureDownload, RefusedAndNonWebAddressesWriteNothing) {
    // A real picture, so that only the refused protocol keeps it out of the cache.
    shell::writeFile(writable.path() + "secret.png", shell::pngBytes(4, 4));
    // The first two give no usable cache name; the third would be named "secret.png" but is no web
    // address. In each case the caller must still hear false, or the helper would wait out its
    // time limit.
    for (const std::string& address : {url("/png/.."), url("/png/a.png?to=/x"),
                                       std::string("file://") + writable.path() + "secret.png"}) {
        EXPECT_FALSE(download(address)) << address;
        EXPECT_FALSE(CommonLayer::isPictureCached(address)) << address;
    }
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(PictureDownload, LeftoverTemporaryFileDoesNotCountAsCached) {
    const std::string address = url("/png/ev.png");
    fs::create_directories(images());
    // The temporary name is the cache name with a dot in front and ".part" behind, in the same
    // folder. Such a file may stay behind when a store is interrupted.
    shell::writeFile(images() + ".ev.png.part", "half");
    EXPECT_FALSE(CommonLayer::isPictureCached(address));
    // The leftover does not block a new download either, and none of its bytes reach the finished
    // picture.
    EXPECT_TRUE(download(address));
    EXPECT_EQ(shell::readFile(images() + "ev.png"), shell::pngBytes(1, 1));
}

TEST_F(PictureDownload, StoreThatCannotBeCompletedReportsFailureAndCleansUp) {
    // Never requested here; the address only supplies the cache name "busy.png".
    const std::string address = url("/text/busy.png");
    // A folder in the way of the final name: the rename fails.
    fs::create_directories(images() + "busy.png/inside");
    const std::string picture = shell::pngBytes(2, 2);
    // The bytes are a proper picture, so the failure comes from the last step and not from the
    // check of the contents.
    EXPECT_FALSE(CommonLayer::storePicture(address, picture.data(), picture.size()));
    EXPECT_FALSE(fs::exists(images() + ".busy.png.part"));
    // The folder in the way is left as it was, not deleted to make room.
    EXPECT_TRUE(fs::is_directory(images() + "busy.png"));
}

TEST_F(PictureDownload, DownloadsGoOnInTheBackgroundAndTheirPicturesLandLater) {
    // An answer held for a while, an endless trickle of bytes, and the same late address asked
    // again while it is on its way.
    const std::string late = url("/png/late.png?ms=1500&w=5&h=6");
    const std::string trickle = url("/trickle/t.png");
    // A stored picture adds 1 and a failure 100, so the 2 expected later can only be two
    // successes.
    int lateLanded = 0, trickleLanded = 0;
    bool trickleStored = true;
    CommonLayer::downloadImage(late, [&](bool stored) { lateLanded += stored ? 1 : 100; });
    CommonLayer::downloadImage(trickle, [&](bool stored) {
        ++trickleLanded;
        trickleStored = stored;
    });
    CommonLayer::downloadImage(late, [&](bool stored) { lateLanded += stored ? 1 : 100; });
    // Back at once, before any of it arrived.
    EXPECT_FALSE(CommonLayer::isPictureCached(late));
    // Three calls were made for two different addresses.
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 2u) << "the second ask joins the first download";

    ASSERT_TRUE(frames.stepUntilRealTime([&] { return lateLanded > 0; }, 30));
    EXPECT_EQ(lateLanded, 2) << "both callers hear of the stored picture";
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(late)), shell::pngBytes(5, 6));
    // The late picture landed while the trickle was still open, so a slow transfer does not hold
    // up another one.
    EXPECT_EQ(trickleLanded, 0) << "the trickle is still coming";
    EXPECT_FALSE(CommonLayer::isPictureCached(trickle));

    // Cancelled (as a restart does): its caller hears of the failure, and it may be asked again.
    WqHttpClient::getInstance()->cancelAllRequest();
    ASSERT_TRUE(frames.stepUntilRealTime([&] { return trickleLanded > 0; }, 30));
    EXPECT_FALSE(trickleStored);
    EXPECT_EQ(trickleLanded, 1);
    // No callback is passed this time. The count of 1 afterwards shows that a new request was
    // started, so the cancelled one is no longer taken to be running.
    CommonLayer::downloadImage(trickle);
    EXPECT_EQ(WqHttpClient::getInstance()->getRequestCount(), 1u);
    // The trickle would not end by itself, so it is cancelled before the test leaves.
    WqHttpClient::getInstance()->cancelAllRequest();
}

TEST_F(PictureDownload, AScreenThatHasGoneGetsNothingButThePictureIsStored) {
    const std::string address = url("/png/gone.png?ms=300");
    bool called = false;
    {
        // Stands in for the screen that asked. It is destroyed at the end of the block, well
        // before the answer held for 300 ms arrives.
        WqLifeToken screen;
        CommonLayer::downloadImage(address, [&](bool) { called = true; }, &screen);
    }
    // The callback is not expected to run, so the cached file is the only sign that the download
    // is over.
    ASSERT_TRUE(frames.stepUntilRealTime([&] { return CommonLayer::isPictureCached(address); }, 30));
    // Lets outstanding work finish before the flag is checked, so that a late callback would still
    // be caught.
    finishRequests();
    EXPECT_FALSE(called);
}

TEST_F(PictureDownload, OnlyPicturesOfAUsableSizeAreCachedAndARefusedOneIsFetchedAgain) {
    struct Case {
        const char* name;
        std::string path;
    };
    // Text and junk bytes are no pictures, 5000 and 0 are widths outside the usable range, and
    // "fat" is one byte over the limit. The endless answer never completes, so the download has to
    // give up on it by itself.
    const std::vector<Case> refused = {
        {"text", "/text/junk.png"},
        {"junk bytes", "/bytes?n=5000"},
        {"wider than any screen", "/png/wide.png?w=5000&h=10"},
        {"no width", "/png/flat.png?w=0&h=10"},
        {"over the picture limit", "/png/fat.png?size=" + std::to_string(WqHttpClient::kMaxPictureBytes + 1)},
        {"endless", "/endless/e.png"},
    };
    for (const Case& c : refused) {
        // The checks sit in a loop and in a helper, so this adds the case's name to a failure
        // message.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(download(url(c.path)));
        EXPECT_FALSE(CommonLayer::isPictureCached(url(c.path)));
    }
    EXPECT_TRUE(cacheFiles().empty());
    // Exactly at both limits, 4096 pixels a side and kMaxPictureBytes, and therefore still
    // accepted: the limits are inclusive.
    EXPECT_TRUE(download(url("/png/fit.png?w=4096&h=4096&size=" + std::to_string(WqHttpClient::kMaxPictureBytes))));

    // Junk first, a picture the next time the same address is asked for.
    const std::string address = url("/stored/later/p.png");
    // Puts a text on the server, which then serves it at the address above. The call waits for the
    // answer, so the text is in place before the download starts.
    WqURLRequest* put = WqHttpClient::getInstance()->startSyncLoad(url("/store/later"), "not a picture");
    // The request comes back with a reference owned by the caller, and nothing in it is needed
    // here.
    put->release();
    EXPECT_FALSE(download(address));
    const std::string picture = shell::pngBytes(9, 9);
    put = WqHttpClient::getInstance()->startSyncLoad(url("/store/later"), picture);
    put->release();
    // The address is the same as for the refused text, so a refusal must not be remembered.
    EXPECT_TRUE(download(address));
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(address)), picture);
}

// Checks the test for contents by itself, with no download or file involved. 4096 passes and 4097
// does not.
TEST(PictureBytes, OnlyHeadersOfPicturesOfAUsableSize) {
    struct Case {
        const char* name;
        std::string bytes;
        bool storable;
    };
    const std::string png = shell::pngBytes(3, 3);
    // The first 8 bytes of a PNG are only its signature; the width and height come after it, so a
    // picture cut there has no size to judge and is refused.
    const std::vector<Case> cases = {
        {"png", png, true},
        {"largest", shell::pngBytes(4096, 4096), true},
        {"too tall", shell::pngBytes(10, 4097), false},
        {"zero height", shell::pngBytes(10, 0), false},
        {"signature only", png.substr(0, 8), false},
        {"text", "ok", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonLayer::isStorablePicture(c.bytes.data(), c.bytes.size()), c.storable) << c.name;
}

} // namespace
