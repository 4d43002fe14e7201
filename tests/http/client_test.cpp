/*
 * Drives WqHttpClient against the fixture's local server and compares what reaches the completions
 * with tables of expected results. The usual path is to start requests with a Completion's
 * callback, pump until the call counts show the answers, then compare status, code, data, file
 * name, thread and frame. Where a callback must not come, a test waits on something else: released
 * user data or a log line. Requests to /hold stay open until a /release with the same key, which
 * lets a test cancel them in flight or choose when they finish. Records from startSyncLoad belong
 * to the caller, who must release them.
 */
#include "HttpClientTestBase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using httptest::Completion;
using httptest::HttpClientTestBase;
using httptest::Probe;
using Status = WqURLRequest::Status;

namespace {

// A loopback port nobody listens on.
int closedPort() {
    // The socket is bound but never put into listening state, so once it is closed a connection to
    // its port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port. The number is known only after bind, so
    // getsockname has to read it back before the socket is closed, and ntohs turns it into host
    // order.
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The value of "key=" on its own line of an /echo answer.
std::string echoField(const std::string& answer, const std::string& key) {
    // Takes the first "key=" found in the text. With "method=GET\nbody=" and the key "method", the
    // value starts at 7 and ends before the line break at 10, giving "GET". A missing key gives
    // "<absent>", so an expected empty value cannot pass by mistake.
    std::size_t start = answer.find(key + "=");
    if (start == std::string::npos) return "<absent>";
    start += key.size() + 1;
    // The length 2 is needed, since the literal would otherwise end at its 0 byte. That byte is
    // the one the client adds to a text answer, and it ends the value on the last line. Without
    // either character the value runs to the end.
    std::size_t end = answer.find_first_of(std::string("\n\0", 2), start);
    return answer.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

class HttpClientTest : public HttpClientTestBase {};

// Success needs a complete transfer with status 200; a text answer gains one 0 byte; every
// failure gives empty data. Redirects count by their final status.
TEST_F(HttpClientTest, AnswersByStatus) {
    struct Case {
        const char* name;
        std::string path;
        int code;
        std::string data;
        Status status;
    };
    // The first row shows that an empty body stays empty: the 0 byte is added only where there is
    // text, so "ok" arrives as 3 bytes and "" as 0.
    const std::vector<Case> cases = {
        {"200 empty body", "/empty", 200, "", Status::Ok},
        {"200 text body", "/text", 200, text("ok\0", 3), Status::Ok},
        {"404", "/status/404", 404, "", Status::TransferFailed},
        {"500", "/status/500", 500, "", Status::TransferFailed},
        {"redirect chain to 200", "/redirect/3?to=/text", 200, text("ok\0", 3), Status::Ok},
        {"redirect to 404", "/redirect/1?to=/status/404", 404, "", Status::TransferFailed},
    };
    // Sized in full before the callbacks are made, so that no element moves while a request may
    // still report to it.
    std::vector<Completion> seen(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        client->startAsyncLoad(seen[i].callback(), url(cases[i].path), "", nullptr, 30);

    // The requests run side by side. The assertion ends the test here if one never completes, as
    // the checks below would then read untouched records.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& c : seen)
            if (c.calls == 0) return false;
        return true;
    }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The wait accepts one call or more, so a callback that ran twice is caught here.
        EXPECT_EQ(seen[i].calls, 1);
        EXPECT_EQ(seen[i].responseCode, cases[i].code);
        EXPECT_EQ(seen[i].data, cases[i].data);
        EXPECT_EQ(seen[i].status, cases[i].status);
        if (cases[i].status == Status::Ok) {
            // The reported size counts the added 0 byte: 3 for "ok".
            EXPECT_EQ(seen[i].dataSize, static_cast<int>(cases[i].data.size()));
        } else {
            EXPECT_EQ(seen[i].dataSize, 0);
            EXPECT_EQ(seen[i].fileName, "");
        }
    }
}

// A request is a POST exactly when it has a body, sent unchanged as a form; no header of our own.
TEST_F(HttpClientTest, GetHasNoBodyAndPostSendsItUnchanged) {
    Completion get, post;
    // The characters +, / and = would come back as %2B, %2F and %3D if the client encoded the
    // body, so an exact match shows it is sent raw.
    const std::string body = "app=quendiro&data=a+b/c==";
    client->startAsyncLoad(get.callback(), url("/echo"), "", nullptr, 30);
    client->startAsyncLoad(post.callback(), url("/echo"), body, nullptr, 30);
    ASSERT_TRUE(pumpUntil([&] { return get.calls == 1 && post.calls == 1; }));

    EXPECT_EQ(echoField(get.data, "method"), "GET");
    EXPECT_EQ(echoField(get.data, "body"), "");
    // The full list is compared, so a header added by the client or its library fails the test
    // even if harmless.
    EXPECT_EQ(echoField(get.data, "headers"), "accept,host");

    EXPECT_EQ(echoField(post.data, "method"), "POST");
    EXPECT_EQ(echoField(post.data, "body"), body);
    EXPECT_EQ(echoField(post.data, "content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(echoField(post.data, "headers"), "accept,content-length,content-type,host");
}

// No completed transfer leaves the response code at -1: a refused connection and a time-out.
TEST_F(HttpClientTest, UnreachableAndTimedOutRequestsFailWithoutStatus) {
    Completion refused, late;
    client->startAsyncLoad(refused.callback(), "http://127.0.0.1:" + std::to_string(closedPort()) + "/text", "",
                           nullptr, 30);
    // The time-out of 1 runs out well before the answer at 4000 ms. The refused request has 30, so
    // its failure comes from the connection and not from the clock.
    client->startAsyncLoad(late.callback(), url("/slow?ms=4000"), "", nullptr, 1);
    ASSERT_TRUE(pumpUntil([&] { return refused.calls == 1 && late.calls == 1; }));

    for (const Completion* c : {&refused, &late}) {
        EXPECT_EQ(c->responseCode, -1);
        EXPECT_EQ(c->status, Status::TransferFailed);
        EXPECT_TRUE(c->data.empty());
    }
    // This line is logged for cancelled requests; a transfer that failed by itself must not look
    // like one.
    EXPECT_FALSE(engine::Log::contains("Request Aborted"));
}

TEST_F(HttpClientTest, FileNameIsTheLastUrlPieceWithoutQuery) {
    Completion pack, folder;
    client->startAsyncLoad(pack.callback(), url("/packs/theme3.zip?v=2"), "", nullptr, 30);
    client->startAsyncLoad(folder.callback(), url("/text/deep/"), "", nullptr, 30);
    ASSERT_TRUE(pumpUntil([&] { return pack.calls == 1 && folder.calls == 1; }));
    EXPECT_EQ(pack.fileName, "theme3.zip");
    EXPECT_EQ(folder.fileName, "deep");

    struct Case {
        std::string url, name;
    };
    for (const Case& c : std::vector<Case>{{"http://h/p/a.zip", "a.zip"},
                                           {"http://h/p/a.zip?x=1?y=2", "a.zip"},
                                           {"http://h/p/", "p"},
                                           {"http://h/p/?q=1", ""},
                                           {"http://h/p?x=/..", ".."}}) {
        EXPECT_EQ(WqHttpClient::fileNameFromUrl(c.url), c.name) << c.url;
    }
}

// The completion runs on the main thread in the frame after the worker queued it, never inside
// the start call; the user data lives through the callback and the record to the frame's end.
TEST_F(HttpClientTest, CompletesOnMainThreadInALaterFrame) {
    bool probeGone = false;
    auto* probe = new Probe(&probeGone);
    Completion done;
    bool probeAliveInCallback = false;
    // Made beforehand so that the lambda below can run the usual recording and also look at the
    // probe while the callback is running.
    auto callback = done.callback();
    uint64_t startFrame = engine::Director::getInstance()->getTotalFrames();
    WqURLRequest* request = client->startAsyncLoad(
        [&](WqURLRequest* r) {
            callback(r);
            probeAliveInCallback = !probeGone && r->userData == probe;
        },
        url("/text"), "", probe, 30);
    probe->release(); // the client holds it now
    EXPECT_FALSE(probeGone);

    // Waits for the worker without running a frame, so the completion is queued but has not run.
    // The request has already left the client's list at this point, before its callback.
    ASSERT_TRUE(waitForQueuedTask());
    EXPECT_EQ(done.calls, 0) << "completion ran before the main loop took it";
    EXPECT_EQ(client->getRequestCount(), 0u);

    step();
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.onMainThread);
    EXPECT_GT(done.frame, startFrame);
    // Only the addresses are compared. The record has been freed by now and must not be read
    // through either pointer.
    EXPECT_EQ(done.request, request);
    EXPECT_TRUE(probeAliveInCallback);
    EXPECT_TRUE(probeGone);
    // Back to the count from the start of the test, so neither the record nor the probe is still
    // alive.
    EXPECT_EQ(engine::Ref::liveCount(), liveAtStart) << "request not freed at the end of its frame";
}

// cancelAllRequest empties the list; the cancelled transfers still complete on the main thread
// with their callbacks skipped and their user data released, and a request started afterwards
// stays listed until it finishes itself.
TEST_F(HttpClientTest, CancelAllSkipsCallbacksButReleasesEverything) {
    bool goneA = false, goneB = false;
    Completion a, b, later;
    auto* probeA = new Probe(&goneA);
    auto* probeB = new Probe(&goneB);
    // Held requests cannot finish by themselves, so both are certainly in flight when they are
    // cancelled. One is a GET and the other, having a body, a POST.
    client->startAsyncLoad(a.callback(), url("/hold?key=ab"), "", probeA, 30);
    client->startAsyncLoad(b.callback(), url("/hold?key=ab"), "x=1", probeB, 30);
    probeA->release();
    probeB->release();
    EXPECT_EQ(client->getRequestCount(), 2u);

    client->cancelAllRequest();
    EXPECT_EQ(client->getRequestCount(), 0u);
    // Started while the cancelled two may still be winding down, to show that their late ends do
    // not take this one off the list.
    client->startAsyncLoad(later.callback(), url("/hold?key=later"), "", nullptr, 30);

    // The callbacks are skipped, so the call counts cannot signal the end; the release of the user
    // data does.
    ASSERT_TRUE(pumpUntil([&] { return goneA && goneB; }));
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(client->getRequestCount(), 1u) << "a finished cancelled request changed the list";
    int aborted = 0;
    for (const auto& line : engine::Log::lines()) aborted += line == "Request Aborted";
    EXPECT_EQ(aborted, 2);

    // The blocking load returns a record the caller owns. Releasing the key "later" lets that one
    // request finish and leaves "ab" held.
    WqURLRequest* release = client->startSyncLoad(url("/release?key=later"), "");
    release->release();
    ASSERT_TRUE(pumpUntil([&] { return later.calls == 1; }));
    EXPECT_EQ(later.data, text("released\0", 9));
    // The key of the cancelled pair is released only after the checks, so their ends above came
    // from the cancel and not from an answer.
    WqHttpClient::getInstance()->startSyncLoad(url("/release?key=ab"), "")->release();
}

// Each request has its own key, so the test decides which may finish. The count falls from 2 to 1
// at the cancel and must stay 1 when the cancelled transfer ends later.
TEST_F(HttpClientTest, CancelRequestStopsOnlyThatRequest) {
    Completion kept, dropped;
    client->startAsyncLoad(kept.callback(), url("/hold?key=kept"), "", nullptr, 30);
    WqURLRequest* request = client->startAsyncLoad(dropped.callback(), url("/hold?key=dropped"), "", nullptr, 30);
    client->cancelRequest(request);
    EXPECT_EQ(client->getRequestCount(), 1u);
    // There is no user data to watch here, so the log line is the sign that the cancelled transfer
    // has ended.
    ASSERT_TRUE(pumpUntil([&] { return engine::Log::contains("Request Aborted"); }));
    EXPECT_EQ(client->getRequestCount(), 1u);

    client->startSyncLoad(url("/release?key=kept"), "")->release();
    ASSERT_TRUE(pumpUntil([&] { return kept.calls == 1; }));
    EXPECT_EQ(kept.data, text("released\0", 9));
    EXPECT_EQ(dropped.calls, 0);
    client->startSyncLoad(url("/release?key=dropped"), "")->release();
}

// A completion whose owner has gone is dropped; the user data is still released.
TEST_F(HttpClientTest, CompletionOfAGoneOwnerIsDropped) {
    struct Owner {
        WqLifeToken life;
    };
    // On the heap so that it can be destroyed halfway. The three cases are an owner destroyed, one
    // still alive, and a token that still exists but was invalidated.
    auto goneOwner = std::make_unique<Owner>();
    Owner alive;
    WqLifeToken invalidated;
    bool released[3] = {false, false, false};
    Completion toGone, toAlive, toInvalidated;
    Completion* completions[3] = {&toGone, &toAlive, &toInvalidated};
    const WqLifeToken* owners[3] = {&goneOwner->life, &alive.life, &invalidated};
    for (int i = 0; i < 3; ++i) {
        auto* probe = new Probe(&released[i]);
        client->startAsyncLoad(completions[i]->callback(), url("/text"), "", probe, 30, owners[i]);
        probe->release();
    }
    // No frame has run since the requests were started, so even a transfer that is already
    // finished meets the ended token when its completion comes up.
    goneOwner.reset();
    invalidated.invalidate();

    ASSERT_TRUE(pumpUntil([&] { return released[0] && released[1] && released[2]; }));
    EXPECT_EQ(toGone.calls, 0);
    EXPECT_EQ(toInvalidated.calls, 0);
    EXPECT_EQ(toAlive.calls, 1);
}

// The blocking form keeps what arrived on a failure, without the 0 byte, and queues nothing.
TEST_F(HttpClientTest, SyncLoadReturnsTheFinishedRecord) {
    struct Case {
        std::string path, body;
        int code;
        std::string data;
        Status status;
    };
    // The 404 row keeps "status 404", where the asynchronous form gives empty data. The empty data
    // of the /echo row is not compared; that answer is checked through its body field.
    for (const Case& c : std::vector<Case>{
             {"/text", "", 200, text("ok\0", 3), Status::Ok},
             {"/echo", "k=v", 200, "", Status::Ok},
             {"/status/404", "", 404, "status 404", Status::TransferFailed},
         }) {
        SCOPED_TRACE(c.path);
        WqURLRequest* request = client->startSyncLoad(url(c.path), c.body);
        EXPECT_FALSE(request->isAsync);
        EXPECT_EQ(request->responseCode, c.code);
        EXPECT_EQ(request->status, c.status);
        // Built from the range and not from a C string: a failed answer has no closing 0 byte, and
        // a successful one must show its own in the comparison.
        std::string got(request->data.begin(), request->data.end());
        if (c.path == "/echo")
            EXPECT_EQ(echoField(got, "body"), "k=v");
        else
            EXPECT_EQ(got, c.data);
        request->release();
    }
    EXPECT_EQ(engine::Director::getInstance()->pendingMainThreadTasks(), 0u);
}

// A body stops as soon as it passes the limit of its kind, whether its length was declared or
// not, and an endless one ends too. Answers gain their 0 byte; pictures come as served.
TEST_F(HttpClientTest, BodiesStopAtTheLimitOfTheirKind) {
    using Kind = WqURLRequest::Kind;
    const std::size_t answer = WqHttpClient::kMaxAnswerBytes;
    const std::size_t picture = WqHttpClient::kMaxPictureBytes;
    // The table below is built from the constants while the client works by limits(), so the test
    // stops here if the two differ.
    ASSERT_EQ(WqHttpClient::limits().answerBytes, answer);
    ASSERT_EQ(WqHttpClient::limits().pictureBytes, picture);
    auto bytes = [](std::size_t n, bool declared = true) {
        return "/bytes?n=" + std::to_string(n) + (declared ? "" : "&length=0");
    };
    struct Case {
        const char* name;
        Kind kind;
        std::string path;
        std::size_t dataSize; // 0: the request fails
    };
    // The limit counts the body as served, so an answer exactly at it is accepted and ends up one
    // byte longer with its 0 byte. A picture at its limit keeps its size.
    const std::vector<Case> cases = {
        {"answer at the limit", Kind::Answer, bytes(answer), answer + 1},
        {"answer at the limit, no length", Kind::Answer, bytes(answer, false), answer + 1},
        {"answer one over", Kind::Answer, bytes(answer + 1), 0},
        {"answer one over, no length", Kind::Answer, bytes(answer + 1, false), 0},
        {"endless answer", Kind::Answer, "/endless", 0},
        {"picture at the limit", Kind::Picture, bytes(picture), picture},
        {"picture one over", Kind::Picture, bytes(picture + 1), 0},
        {"picture one over, no length", Kind::Picture, bytes(picture + 1, false), 0},
        {"endless picture", Kind::Picture, "/endless/p.png", 0},
        {"81-byte picture", Kind::Picture, "/png/p.png?w=3&h=2&size=81", 81},
    };
    std::vector<Completion> seen(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].kind == Kind::Answer)
            client->startAsyncLoad(seen[i].callback(), url(cases[i].path), "", nullptr, 60);
        else
            client->startAsyncPictureLoad(seen[i].callback(), url(cases[i].path), nullptr, 60);
    }
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& c : seen)
            if (c.calls == 0) return false;
        return true;
    }, 60));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(seen[i].calls, 1);
        EXPECT_EQ(seen[i].data.size(), cases[i].dataSize);
        // An expected size of 0 stands for failure, so this table has no row for a successful
        // empty body.
        EXPECT_EQ(seen[i].status, cases[i].dataSize ? Status::Ok : Status::TransferFailed);
        if (cases[i].dataSize && cases[i].kind == Kind::Answer) {
            EXPECT_EQ(seen[i].data.back(), '\0');
        }
        if (cases[i].dataSize && cases[i].kind == Kind::Picture) {
            EXPECT_NE(seen[i].data.back(), '\0');
        }
    }
}

// Needs no server or client object. The name ".." is refused only as a whole, so "..zip" passes,
// while a slash, a backslash or a 0 byte anywhere refuses the name. The last row gives its length,
// 7, because the string would otherwise stop after "a".
TEST(HttpClientNames, PackFileNamesThatMayBeWritten) {
    struct Case {
        std::string name;
        bool safe;
    };
    for (const Case& c : std::vector<Case>{{"theme3.zip", true},
                                           {"..zip", true},
                                           {"", false},
                                           {".", false},
                                           {"..", false},
                                           {"a/b.zip", false},
                                           {"..\\b.zip", false},
                                           {std::string("a\0b.zip", 7), false}}) {
        EXPECT_EQ(WqHttpClient::isSafeFileName(c.name), c.safe) << "name: " << c.name;
    }
}
