// The picture cache under "images/": cache names (plain, generated, refused), the blocking
// download against a loopback server, and that only whole answers ever count as cached.
#include "ShellFixture.h"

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
    std::string url;
    std::string cacheName; // "" = refused
    CommonLayer::PictureKind kind = CommonLayer::PictureKind::Download;
};

class PictureCacheName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PictureCacheName, FollowsTheAddressesLastPart) {
    EXPECT_EQ(CommonLayer::pictureCacheName(GetParam().url, GetParam().kind), GetParam().cacheName);
}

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

TEST(PictureCacheNames, SharedGenericLastPartsGetNamesOfTheirOwn) {
    const std::string a = "https://graph.example/17/picture?type=large";
    const std::string b = "https://graph.example/18/picture?type=large";
    std::string nameA = CommonLayer::pictureCacheName(a);
    std::string nameB = CommonLayer::pictureCacheName(b);
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(nameA.rfind("picture_", 0), 0u) << nameA;
    EXPECT_EQ(nameA, CommonLayer::pictureCacheName(a)) << "a name must be the same for every reader";
    for (const std::string& name : {nameA, nameB}) {
        EXPECT_EQ(name.find_first_of("/\\?"), std::string::npos) << name;
        EXPECT_NE(name[0], '.');
    }
    // A generic folder-like address.
    std::string folder = CommonLayer::pictureCacheName("http://h/a/b/");
    EXPECT_EQ(folder.rfind("b_", 0), 0u) << folder;
    EXPECT_NE(folder, CommonLayer::pictureCacheName("http://h/c/b/"));
}

// ---- Downloads and storing

// Answers one request with a 200 whose body stops short of its Content-Length, then closes.
class TruncatingServer {
public:
    TruncatingServer() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_socket, 1) != 0 || ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] {
            int client = ::accept(_socket, nullptr, nullptr);
            if (client < 0) return;
            char buffer[2048];
            (void)::recv(client, buffer, sizeof buffer, 0);
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly-part";
            (void)::send(client, answer.data(), answer.size(), 0);
            ::close(client);
        });
    }
    ~TruncatingServer() {
        if (_socket >= 0) ::shutdown(_socket, SHUT_RDWR);
        if (_thread.joinable()) _thread.join();
        if (_socket >= 0) ::close(_socket);
    }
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
    // Every file left in the cache folder.
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(images(), ec)) names.push_back(entry.path().filename());
        return names;
    }
};

TEST_F(PictureDownload, CompleteAnswerIsStoredUnderItsNameAndNothingElse) {
    const std::string address = url("/text/promo_1.png?v=2");
    CommonLayer::downloadImage(address);
    EXPECT_TRUE(CommonLayer::isPictureCached(address));
    EXPECT_EQ(CommonLayer::pictureCachePath(address), images() + "promo_1.png?v=2");
    EXPECT_EQ(shell::readFile(images() + "promo_1.png?v=2"), "ok");
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"promo_1.png?v=2"}) << "a temporary file was left behind";
}

TEST_F(PictureDownload, FailedAnswersLeaveTheCacheEmpty) {
    // Not found, a server error, and a 200 with nothing in it.
    for (const std::string path : {"/status/404", "/status/500", "/empty"}) {
        const std::string address = url(path);
        CommonLayer::downloadImage(address);
        EXPECT_FALSE(CommonLayer::isPictureCached(address)) << path;
    }
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(PictureDownload, AnswerCutShortIsNotCached) {
    TruncatingServer truncating;
    ASSERT_TRUE(truncating.ok());
    const std::string address = truncating.url("/news/n1.png");
    CommonLayer::downloadImage(address);
    EXPECT_FALSE(CommonLayer::isPictureCached(address));
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(PictureDownload, CachedPictureIsNeverFetchedAgain) {
    // The server would hold this request for a minute and then answer "released".
    const std::string address = url("/hold/e1.png?key=never");
    ASSERT_TRUE(CommonLayer::storePicture(address, "kept", 4));
    CommonLayer::downloadImage(address);
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(address)), "kept");
}

TEST_F(PictureDownload, AddressesSharingTheirLastPartKeepTheirOwnPictures) {
    const std::string first = url("/text/17/picture?type=large");
    const std::string second = url("/packs/18/picture?type=large");
    CommonLayer::downloadImage(first);
    CommonLayer::downloadImage(second);
    ASSERT_TRUE(CommonLayer::isPictureCached(first));
    ASSERT_TRUE(CommonLayer::isPictureCached(second));
    EXPECT_EQ(shell::readFile(CommonLayer::pictureCachePath(first)), "ok");
    EXPECT_NE(shell::readFile(CommonLayer::pictureCachePath(second)), "ok");
    EXPECT_EQ(cacheFiles().size(), 2u);
}

TEST_F(PictureDownload, RefusedAndNonWebAddressesWriteNothing) {
    shell::writeFile(writable.path() + "secret.png", "local file");
    for (const std::string& address : {url("/text/.."), url("/text/a.png?to=/x"),
                                       std::string("file://") + writable.path() + "secret.png"}) {
        CommonLayer::downloadImage(address);
        EXPECT_FALSE(CommonLayer::isPictureCached(address)) << address;
    }
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(PictureDownload, LeftoverTemporaryFileDoesNotCountAsCached) {
    const std::string address = url("/text/ev.png");
    fs::create_directories(images());
    shell::writeFile(images() + ".ev.png.part", "half");
    EXPECT_FALSE(CommonLayer::isPictureCached(address));
    CommonLayer::downloadImage(address);
    EXPECT_EQ(shell::readFile(images() + "ev.png"), "ok");
}

TEST_F(PictureDownload, StoreThatCannotBeCompletedReportsFailureAndCleansUp) {
    const std::string address = url("/text/busy.png");
    // A folder in the way of the final name: the rename fails.
    fs::create_directories(images() + "busy.png/inside");
    EXPECT_FALSE(CommonLayer::storePicture(address, "bytes", 5));
    EXPECT_FALSE(fs::exists(images() + ".busy.png.part"));
    EXPECT_TRUE(fs::is_directory(images() + "busy.png"));
}

} // namespace
