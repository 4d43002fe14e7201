/*
 * Runs HTTP transfers and carries each result back to the main thread. A start operation fills a
 * WqURLRequest, then launch lists and counts it and hands it to the transport. The transfer feeds
 * the body through writeData and progress_func, and transferEnded settles the status and queues
 * complete. A pack takes a detour there through writeZipFile, while the others go straight to
 * finish, which runs the callback and gives up the references. The record is passed from thread to
 * thread rather than locked: once its completion is queued, the worker must not touch it again.
 */
#include "WqHttpClient.h"

#include "WqLib.h"

#include "WqLibSettings.h"

#include "2d/ProgressTimer.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Files.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Guards WqHttpClient::requests; nothing else is shared between threads. No callback, engine call
// or libcurl call runs while it is held.
std::mutex s_requestsMutex;

// A long, because curl_easy_setopt is variadic and reads numeric options as long; the int
// time-outs are cast in configure for the same reason.
const long kConnectTimeoutSeconds = 15;
const int kPackTimeoutSeconds = 180;
const int kSyncTimeoutSeconds = 30;
// A bound on redirect chains, so that a redirect loop fails at once instead of at the time-out.
const long kMaxRedirects = 10;
// Read by the start operations on the main thread only; each request keeps its own copy.
WqHttpClient::Limits s_limits = WqHttpClient::defaultLimits();

// What every asynchronous start takes from its caller: the callback, the user data (retained
// until the completion) and the owner token.
void takeCallerParts(WqURLRequest* request, const WqHttpClient::Callback& callback, engine::Ref* userData,
                     const WqLifeToken* owner) {
    // Must be set before launch: transferEnded decides by this flag whether to unlist the request
    // and queue a completion.
    request->isAsync = true;
    if (callback) request->callback = callback;
    if (userData) {
        request->userData = userData;
        userData->retain();
    }
    if (owner) request->tieTo(*owner);
}

// Adapts libcurl's curl_off_t signature to progress_func, which is declared with int64_t.
int curlProgress(void* clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    return WqHttpClient::progress_func(clientp, dltotal, dlnow, ultotal, ulnow);
}

// Sets every option in order; the first that fails ends the chain with its code.
CURLcode configure(CURL* curl, WqURLRequest* request) {
    CURLcode code = CURLE_OK;
    // Takes the value by its own type, so each call site must pass exactly the type its option
    // expects, hence the 1L and the casts.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_TIMEOUT, static_cast<long>(request->timeout));
    set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    set(CURLOPT_URL, request->url.c_str());
    // libcurl does not copy the body given as POSTFIELDS, so postData must stay unchanged until
    // the transfer ends. The explicit size lets a body contain 0 bytes.
    if (request->isPost) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->postData.size()));
        set(CURLOPT_POSTFIELDS, request->postData.c_str());
    }
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(request));
    set(CURLOPT_XFERINFOFUNCTION, &curlProgress);
    set(CURLOPT_WRITEFUNCTION, &WqHttpClient::writeData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(request));
    // A declared length over the limit fails before any of the body comes; writeData holds the rest.
    if (request->maxBytes > 0) set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->maxBytes));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    return code;
}

// Keeps empty pieces at the start and in the middle but drops one at the end: "/a/" gives "" and
// "a", "a//b" gives "a", "" and "b", and an empty text gives no piece at all.
std::vector<std::string> splitKeepingLeading(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            if (start < text.size()) pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Wording for the log line in writeZipFile; the final "?" answers a value outside the enumeration.
const char* statusName(WqURLRequest::Status status) {
    switch (status) {
    case WqURLRequest::Status::Pending: return "pending";
    case WqURLRequest::Status::Ok: return "ok";
    case WqURLRequest::Status::TransferFailed: return "transfer failed";
    case WqURLRequest::Status::BadMD5: return "bad MD5";
    case WqURLRequest::Status::WriteFailed: return "write failed";
    case WqURLRequest::Status::UnzipFailed: return "unzip failed";
    case WqURLRequest::Status::Incomplete: return "entries skipped";
    case WqURLRequest::Status::Canceled: return "canceled";
    }
    return "?";
}

// The default transport: libcurl, one detached worker thread per asynchronous request.
class CurlTransport : public WqTransport {
public:
    // The thread is detached, so nothing joins it; the end of the transfer is reported through
    // transferEnded alone.
    void start(WqURLRequest* request) override {
        try {
            std::thread(&WqHttpClient::startRequest, request).detach();
        } catch (const std::system_error&) {
            // No thread: the request fails, but still completes on the main thread.
            request->curlCode = CURLE_FAILED_INIT;
            WqHttpClient::transferEnded(request);
        }
    }
    // Blocks until the transfer has ended. If no thread can be created, the same transfer runs on
    // the calling thread, so the caller gets a finished request either way.
    void perform(WqURLRequest* request) override {
        try {
            std::thread worker(&WqHttpClient::startRequest, request);
            worker.join();
        } catch (const std::system_error&) {
            WqHttpClient::startRequest(request);
        }
    }
};

} // namespace

WqHttpClient* WqHttpClient::getInstance() {
    // Created on first use, on the main thread, before any worker starts; never destroyed.
    static WqHttpClient* instance = new WqHttpClient();
    return instance;
}

// The global set-up of libcurl must come before any worker calls curl_easy_init, which holds
// because requests are started through this instance. The null transport selects the libcurl one.
WqHttpClient::WqHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    setTransport(nullptr);
}

WqHttpClient::~WqHttpClient() {
    curl_global_cleanup();
}

// Splits twice: "a/b/pack.zip?v=2" yields the last segment "pack.zip?v=2", then "pack.zip". An
// empty url, or a last segment that starts with "?", gives "".
std::string WqHttpClient::fileNameFromUrl(const std::string& url) {
    std::vector<std::string> segments = splitKeepingLeading(url, '/');
    if (segments.empty()) return "";
    std::vector<std::string> parts = splitKeepingLeading(segments.back(), '?');
    return parts.empty() ? "" : parts.front();
}

bool WqHttpClient::isSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is passed explicitly because the set contains a NUL, at which a plain C string
    // would end.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Runs on the transferring thread, once per chunk. The room left is computed with std::min so that
// the unsigned subtraction cannot wrap: with a limit of 100 and 90 bytes held, 10 fit and a chunk
// of 11 is refused whole. A maxBytes of 0 means no limit. bad_alloc is caught here because an
// exception must not pass through libcurl's C code.
size_t WqHttpClient::writeData(char* ptr, size_t size, size_t count, void* data) {
    size_t bytes = size * count;
    auto* request = static_cast<WqURLRequest*>(data);
    std::vector<char>* target = &request->data;
    if (request->maxBytes > 0 && bytes > request->maxBytes - std::min(request->maxBytes, target->size()))
        return 0; // over the limit of its kind: ends the transfer with a write error
    try {
        target->insert(target->end(), ptr, ptr + bytes);
    } catch (const std::bad_alloc&) {
        return 0; // ends the transfer with a write error
    }
    return bytes;
}

size_t WqHttpClient::writeHeader(char* ptr, size_t size, size_t count, void* data) {
    size_t bytes = size * count;
    auto* target = static_cast<std::vector<char>*>(data);
    try {
        target->insert(target->end(), ptr, ptr + bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

// Called repeatedly on the transferring thread, which is how a cancel reaches a running transfer.
// The bar belongs to the main thread, so this thread just stores the percentage and queues the
// update. An expected size of 0 means the length is not known and leaves the bar alone; 512 of
// 2048 bytes stores 25.
int WqHttpClient::progress_func(void* clientp, int64_t expected, int64_t received, int64_t, int64_t) {
    auto* request = static_cast<WqURLRequest*>(clientp);
    if (request->isCanceled()) return 1;
    if (request->progressTimer && expected > 0) {
        request->_progressPercent.store(static_cast<float>(static_cast<double>(received) / expected * 100.0));
        // One queued update at a time; it shows the latest value when it runs.
        if (!request->_progressQueued.exchange(true)) {
            engine::Director::getInstance()->runOnMainThread([request] {
                // Cleared before the percentage is read: a value stored after that read then finds
                // the flag down and queues another update, so the latest value is not lost.
                request->_progressQueued.store(false);
                if (request->progressTimer && !request->isCanceled())
                    request->progressTimer->setPercentage(request->_progressPercent.load());
            });
        }
    }
    return 0;
}

// The code starts as a failure, so a null handle from curl_easy_init is reported as one. The
// response code is read after a complete transfer and must be fetched before the handle is cleaned
// up.
void WqHttpClient::startRequest(WqURLRequest* request) {
    CURLcode code = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        code = configure(curl, request);
        if (code == CURLE_OK) code = curl_easy_perform(curl);
        if (code == CURLE_OK) {
            long responseCode = -1;
            code = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
            if (code == CURLE_OK) request->responseCode = static_cast<int>(responseCode);
        }
        curl_easy_cleanup(curl);
    }
    request->curlCode = static_cast<int>(code);
    // Comes last, because an asynchronous record may be completed and freed by the main thread as
    // soon as this call has queued it.
    transferEnded(request);
}

void WqHttpClient::transferEnded(WqURLRequest* request) {
    const bool transferred = request->curlCode == CURLE_OK;
    // Copied now, because the record may no longer exist when the counter is lowered after
    // queueCompletion.
    const bool async = request->isAsync;
    if (async) {
        WqHttpClient* client = getInstance();
        // Unlisting comes before the completion is queued, so a pointer found in the list under
        // the lock still refers to a live record. A cancelled request has already left the list,
        // hence the test against end.
        std::lock_guard<std::mutex> lock(s_requestsMutex);
        auto it = std::find(client->requests.begin(), client->requests.end(), request);
        if (it != client->requests.end()) client->requests.erase(it);
    }

    if (transferred && request->responseCode == 200) {
        // The added 0 lets a text body be read as a C string and is counted in dataSize: a body
        // "ok" gives dataSize 3. An empty body stays empty with dataSize 0, so readers must check
        // for that before using the data as a string.
        if (!request->data.empty() && !request->isBinary) request->data.push_back('\0');
        request->fileName = fileNameFromUrl(request->url);
        request->dataSize = static_cast<int>(request->data.size());
        request->status = WqURLRequest::Status::Ok;
    } else {
        // Swapping with an empty vector gives the memory back, which clear() need not do. A
        // synchronous request keeps its partial body.
        if (request->isAsync) std::vector<char>().swap(request->data);
        request->status = WqURLRequest::Status::TransferFailed;
    }

    if (async) {
        queueCompletion(request);
        // Counted down once the completion is queued, so waitIdle never sees neither.
        --getInstance()->_transferring;
    }
}

void WqHttpClient::queueCompletion(WqURLRequest* request) {
    engine::Director::getInstance()->runOnMainThread([request] { getInstance()->complete(request); });
}

void WqHttpClient::listRequest(WqURLRequest* request) {
    std::lock_guard<std::mutex> lock(s_requestsMutex);
    requests.push_back(request);
}

// Listing and counting must precede start, since the transport may end the request before start
// returns, as CurlTransport does when no thread can be created. Counting afterwards would let
// transferEnded lower _transferring from 0 and wrap it. The list lock is already released by then,
// because transferEnded takes the same non-recursive mutex.
void WqHttpClient::launch(WqURLRequest* request) {
    listRequest(request);
    ++_open;
    ++_transferring;
    _transport->start(request);
}

// The default transport is a function-local static, so switching back to it allocates nothing. The
// pointer is stored as given, so an installed transport must outlive its use here.
void WqHttpClient::setTransport(WqTransport* transport) {
    static CurlTransport curl;
    _transport = transport ? transport : &curl;
}

bool WqHttpClient::waitIdle(double seconds) {
    engine::Director* director = engine::Director::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (_open > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The order of the two reads matters: a worker queues its completion before lowering the
        // count, so a count of 0 read first means that completion is already visible in the queue
        // or has run.
        if (_transferring.load() == 0 && director->pendingMainThreadTasks() == 0) return false;
        if (director->pendingMainThreadTasks() > 0)
            director->drainMainQueue();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The reference from new belongs to the client and is given up by the autorelease in finish. The
// returned pointer is therefore borrowed: a caller that keeps it past the completion must retain
// it.
WqURLRequest* WqHttpClient::startAsyncLoad(const Callback& callback, const std::string& url,
                                           const std::string& postData, engine::Ref* userData, int timeout,
                                           const WqLifeToken* owner) {
    auto* request = new WqURLRequest();
    request->url = url;
    request->isBinary = false;
    request->kind = WqURLRequest::Kind::Answer;
    request->maxBytes = s_limits.answerBytes;
    request->timeout = timeout;
    if (!postData.empty()) {
        request->isPost = true;
        request->postData = postData;
    }
    takeCallerParts(request, callback, userData, owner);
    launch(request);
    return request;
}

WqURLRequest* WqHttpClient::startAsyncDownloadAndUnzip(const Callback& callback, const std::string& url,
                                                       engine::Ref* userData, const std::string& md5,
                                                       engine::ProgressTimer* progressTimer,
                                                       const WqLifeToken* owner) {
    auto* request = new WqURLRequest();
    request->url = url;
    // Kept alive until the completion, so that a late percentage never lands on a freed bar.
    if (progressTimer) {
        // Balanced by the release in finish, which also runs for cancelled and failed downloads.
        progressTimer->retain();
        request->progressTimer = progressTimer;
    }
    request->isBinary = true;
    request->kind = WqURLRequest::Kind::Pack;
    request->maxBytes = s_limits.packBytes;
    request->md5 = md5;
    request->timeout = kPackTimeoutSeconds;
    // Serves as both the place of the zip and the folder it is unpacked into; the trailing "/" is
    // needed because writeZipFile appends the bare file name.
    request->savePath = engine::Files::getInstance()->getWritablePath() + "data/";
    takeCallerParts(request, callback, userData, owner);
    launch(request);
    return request;
}

WqURLRequest* WqHttpClient::startAsyncPictureLoad(const Callback& callback, const std::string& url,
                                                   engine::Ref* userData, int timeout, const WqLifeToken* owner) {
    auto* request = new WqURLRequest();
    request->url = url;
    // Binary, so transferEnded adds no 0 byte and dataSize equals the number of bytes received.
    request->isBinary = true;
    request->kind = WqURLRequest::Kind::Picture;
    request->maxBytes = s_limits.pictureBytes;
    request->timeout = timeout;
    takeCallerParts(request, callback, userData, owner);
    launch(request);
    return request;
}

// Static and independent of the client instance, because s_limits is initialised from it before
// main runs.
WqHttpClient::Limits WqHttpClient::defaultLimits() {
    return {kMaxAnswerBytes, kMaxPictureBytes, static_cast<std::size_t>(WQ_PACK_MAX_BYTES)};
}

WqHttpClient::Limits WqHttpClient::limits() { return s_limits; }

void WqHttpClient::setLimits(const Limits& limits) { s_limits = limits; }

// Goes to the transport without launch, so the request is neither listed nor counted:
// cancelAllRequest and waitIdle do not see it. The calling thread is blocked for the whole
// transfer.
WqURLRequest* WqHttpClient::startSyncLoad(const std::string& url, const std::string& postData) {
    auto* request = new WqURLRequest();
    request->url = url;
    request->maxBytes = s_limits.answerBytes;
    request->isAsync = false;
    request->timeout = kSyncTimeoutSeconds;
    if (!postData.empty()) {
        request->isPost = true;
        request->postData = postData;
    }
    _transport->perform(request);
    return request;
}

// The request must not have been freed by its completion yet. Setting the flag is enough at any
// stage: a running transfer stops at its next progress call, and a completion that is already
// queued finds the flag in finish. Erasing does nothing when the request has left the list.
void WqHttpClient::cancelRequest(WqURLRequest* request) {
    std::lock_guard<std::mutex> lock(s_requestsMutex);
    request->cancel();
    requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
}

void WqHttpClient::cancelAllRequest() {
    std::lock_guard<std::mutex> lock(s_requestsMutex);
    for (WqURLRequest* request : requests) request->cancel();
    requests.clear();
}

std::size_t WqHttpClient::getRequestCount() const {
    std::lock_guard<std::mutex> lock(s_requestsMutex);
    return requests.size();
}

// A failed pack also goes to writeZipFile, which skips the disk work, logs the status and queues
// finish. A cancelled or orphaned pack goes straight to finish, so nothing is written for it.
void WqHttpClient::complete(WqURLRequest* request) {
    if (request->curlCode == CURLE_ABORTED_BY_CALLBACK) engine::log("Request Aborted");
    if (request->kind == WqURLRequest::Kind::Pack && !request->isCanceled() && !request->isOwnerGone()) {
        writeZipFile(request, request->callback);
        return;
    }
    finish(request, true);
}

// A cancel overrides whatever status the transfer reached. The callback runs before the releases,
// so the user data and the bar are still held while it reads the record.
void WqHttpClient::finish(WqURLRequest* request, bool runCallback) {
    if (request->isCanceled()) {
        request->status = WqURLRequest::Status::Canceled;
    } else if (runCallback && request->callback && !request->isOwnerGone()) {
        request->callback(request);
    }
    if (request->userData) {
        request->userData->release();
        request->userData = nullptr;
    }
    if (request->progressTimer) {
        request->progressTimer->release();
        request->progressTimer = nullptr;
    }
    request->autorelease();
    // Lowered after the callback, so waitIdle counts the request as open until its caller has been
    // told. The test keeps the unsigned count from wrapping below 0.
    if (_open > 0) --_open;
}

// Each check turns Ok into a more specific status, and all paths meet at the log and the queued
// finish. A callback other than the record's own is copied into the record, because the reference
// may be dead by the time finish runs.
void WqHttpClient::writeZipFile(WqURLRequest* request, const Callback& callback) {
    using Status = WqURLRequest::Status;
    if (request->status == Status::Ok) {
        const std::string& name = request->fileName;
        // The name comes from the server's URL; the digest is checked on the received bytes, so a
        // refused name or a mismatch leaves nothing on disk.
        if (!isSafeFileName(name)) {
            request->status = Status::WriteFailed;
        } else if (WqLib::getMD5(request->data.data(), static_cast<std::size_t>(request->dataSize)) != request->md5) {
            request->status = Status::BadMD5;
        } else {
            WqLib::_mkdir(request->savePath);
            const std::string path = request->savePath + name;
            bool written = false;
            if (FILE* file = std::fopen(path.c_str(), "wb")) {
                std::size_t size = static_cast<std::size_t>(request->dataSize);
                written = std::fwrite(request->data.data(), 1, size, file) == size;
                // Buffered bytes may fail to reach the disk until the file is closed, so a failing
                // fclose counts as a write error. It stands first in the condition so that the
                // file is closed even after a short write.
                written = (std::fclose(file) == 0) && written;
            }
            // The pack is on disk now, so its memory is freed before the unzip needs its own.
            std::vector<char>().swap(request->data);
            if (!written) {
                // Removes the partial file, so that a truncated zip is not left behind.
                std::remove(path.c_str());
                request->status = Status::WriteFailed;
            } else {
                const WqLib::UnzipOutcome unpacked = WqLib::unzipPack(request->savePath, name, request->savePath);
                if (!unpacked.ok) {
                    // An unzip that stopped early keeps the zip; a broken pack is no use on disk.
                    std::remove(path.c_str());
                    request->status = Status::UnzipFailed;
                } else if (!unpacked.complete()) {
                    request->status = Status::Incomplete;
                }
            }
        }
    }
    // Covers the branches that never reached the write. The callback of a pack sees empty data,
    // while dataSize keeps the received size.
    std::vector<char>().swap(request->data);
    if (request->status != Status::Ok)
        engine::log("WqHttpClient: pack download %s: %s", request->fileName.c_str(), statusName(request->status));

    // The caller's callback runs in a later pass of the queue than the unpacking.
    if (&callback != &request->callback) request->callback = callback;
    // The record stays alive until then, because its reference is not given up before finish,
    // which also checks again for a cancel or a lost owner in between.
    engine::Director::getInstance()->runOnMainThread([request] { getInstance()->finish(request, true); });
}
