#pragma once
#include "WqTransport.h"
#include "WqURLRequest.h"
#include "base/Ref.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The process-wide HTTP client over libcurl.
//
// Asynchronous requests run their transfer on a detached worker thread each; the finished record
// is handed to the main thread through the Director's run-on-main-thread queue and completes there
// exactly once, in a later frame than the one that started it:
//   - the callback runs unless the request was cancelled or its owner (WqLifeToken) has gone;
//   - then the user data is released and the record autoreleased (valid until the frame's end).
// A request succeeds only with a complete transfer and status 200; every failure still completes,
// with empty data, responseCode -1 (no completed transfer) or the status, and
// status TransferFailed. Requests time out after their time-out (30 s unless given), connect
// within 15 s, follow redirects, are POSTs exactly when they have a body and send no extra headers.
//
// Transfers go through the installed WqTransport (libcurl on worker threads unless another is
// installed); whatever the transport, completions follow the rules above.
//
// Workers never retain, release or autorelease engine objects; all of that happens on the main
// thread. Start, cancel and completion run on the main thread only.
class WqHttpClient : public engine::Ref {
public:
    using Callback = WqURLRequest::Callback;

    static WqHttpClient* getInstance();

    // Starts a GET (empty post data) or a POST of the post data, returns the request (owned by
    // the client until its completion). The user data is retained until the completion. When an
    // owner token is given, the completion is dropped once that token has gone.
    WqURLRequest* startAsyncLoad(const Callback& callback, const std::string& url, const std::string& postData,
                                 engine::Ref* userData, int timeout = 30, const WqLifeToken* owner = nullptr);

    // Downloads a zip pack (GET, 180 s) into the writable folder's "data/", checks its MD5 on the
    // received bytes before anything is written, unpacks it there and deletes the zip. The caller's
    // callback runs in every case (unless cancelled or its owner has gone), in a later frame than
    // the unpacking, with the outcome in WqURLRequest::status: Ok, TransferFailed, BadMD5,
    // WriteFailed (refused file name or write error), UnzipFailed or Incomplete (unpacked, but
    // entries leading outside the folder were skipped). A caller records a pack version only on Ok.
    WqURLRequest* startAsyncDownloadAndUnzip(const Callback& callback, const std::string& url, engine::Ref* userData,
                                             const std::string& md5, engine::ProgressTimer* progressTimer,
                                             const WqLifeToken* owner = nullptr);

    // Downloads a picture (GET) and completes like startAsyncLoad, with the bytes as served (no
    // terminating 0) and at most the picture limit of them.
    WqURLRequest* startAsyncPictureLoad(const Callback& callback, const std::string& url, engine::Ref* userData,
                                        int timeout = 30, const WqLifeToken* owner = nullptr);

    // Largest body of each kind of download; a transfer stops and fails as soon as its body passes
    // the limit of its kind. Answers: the parser's limit; pictures: a few MiB; packs: a build setting.
    struct Limits {
        std::size_t answerBytes;
        std::size_t pictureBytes;
        std::size_t packBytes;
    };
    static constexpr std::size_t kMaxAnswerBytes = 8u * 1024u * 1024u; // the answer parser's limit
    static constexpr std::size_t kMaxPictureBytes = 4u * 1024u * 1024u;
    static Limits defaultLimits();
    static Limits limits();
    // Tests lower the limits; a request takes its limit when it starts. Main thread only.
    static void setLimits(const Limits& limits);

    // Runs the transfer on a thread and waits for it (30 s). The caller owns the returned request
    // and releases it. After a success a text answer ends with one 0 byte; after a failure the data
    // holds whatever arrived, without a 0 byte. Cannot be cancelled.
    WqURLRequest* startSyncLoad(const std::string& url, const std::string& postData);

    // Marks the request cancelled and unlists it; it still completes, without its callback.
    void cancelRequest(WqURLRequest* request);
    // Cancels every asynchronous request in flight, whoever started it.
    void cancelAllRequest();
    // Asynchronous requests still transferring.
    std::size_t getRequestCount() const;
    // Asynchronous requests started and not completed yet (cancelled ones included until their
    // completion has run).
    std::size_t getOpenCount() const { return _open; }
    // Runs the main-thread queue until every asynchronous request has completed, or `seconds`
    // have passed; true when none is left. It also returns once no transfer is running and the
    // queue is empty (a completion dropped by a Director reset never comes), then false.
    // For tear-downs and shutdowns only: it waits on the network. Main thread.
    bool waitIdle(double seconds = 20);

    // Installs the transport later requests go through (not owned); null puts libcurl back.
    // Main thread, between requests of the transport it replaces.
    void setTransport(WqTransport* transport);
    WqTransport* getTransport() const { return _transport; }
    // Called by the transport once a request's transfer has ended (any thread): unlists it, sets
    // its status and data as the completion reads them, and queues the completion of an
    // asynchronous one.
    static void transferEnded(WqURLRequest* request);

    // The libcurl transfer and its end, on a worker thread.
    static void startRequest(WqURLRequest* request);
    // Main-thread part of a pack download: name check, MD5, write, unzip, then the caller's
    // callback in the next pass of the queue.
    void writeZipFile(WqURLRequest* request, const Callback& callback);

    // libcurl body sink: appends size x count bytes to the data of the WqURLRequest behind data;
    // 0 (the transfer ends with a write error) once the body would pass the request's maxBytes.
    static size_t writeData(char* ptr, size_t size, size_t count, void* data);
    // Appends to the std::vector<char> behind data; not installed, so headers are not kept.
    static size_t writeHeader(char* ptr, size_t size, size_t count, void* data);
    // libcurl progress hook; non-zero aborts the transfer (a cancelled request).
    static int progress_func(void* request, int64_t expected, int64_t received, int64_t uploadTotal,
                             int64_t uploadNow);

    // The last "/" piece of the url (a trailing "/" ignored), cut at the first "?".
    static std::string fileNameFromUrl(const std::string& url);
    // A pack file name may be written into "data/": not "", "." or "..", no "/", "\" or NUL.
    static bool isSafeFileName(const std::string& name);

    ~WqHttpClient() override;

private:
    WqHttpClient();
    void listRequest(WqURLRequest* request);
    void launch(WqURLRequest* request);
    // Queued from the worker: the request's first (and for plain loads only) completion.
    void complete(WqURLRequest* request);
    // Runs the caller's callback unless cancelled or orphaned, then releases and autoreleases.
    void finish(WqURLRequest* request, bool runCallback);
    static void queueCompletion(WqURLRequest* request);

    std::vector<WqURLRequest*> requests;
    WqTransport* _transport;
    std::size_t _open = 0;  // main thread only
    std::atomic<std::size_t> _transferring{0};
};
