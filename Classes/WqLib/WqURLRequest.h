#pragma once
#include "base/Ref.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ProgressTimer;
}

class WqURLRequest;

// Ties requests to the object that started them, so that a completion never calls into an owner
// that has gone. The owner keeps one as a member (its destructor then ends the token with it) or
// calls invalidate() earlier, for example when it leaves the stage:
//
//     class ShopLayer : public CommonLayer {
//         WqLifeToken _life;                 // last member is fine: it only has to die with us
//         void buy() {
//             WqHttpClient::getInstance()->startAsyncLoad(
//                 [this](WqURLRequest* r) { onResponse_Buy(r); }, url, body, nullptr, 30, &_life);
//         }
//     };
//
// A request tied to a token that has gone still completes on the main thread (its user data is
// released and the record freed) but its callback is skipped. Main thread only.
class WqLifeToken {
public:
    WqLifeToken() : _alive(std::make_shared<char>(0)) {}
    WqLifeToken(const WqLifeToken&) = delete;
    WqLifeToken& operator=(const WqLifeToken&) = delete;

    // Drops every completion tied to this token from now on, including requests tied later.
    void invalidate() { _alive.reset(); }
    bool isValid() const { return _alive != nullptr; }
    std::weak_ptr<void> watch() const { return _alive; }

private:
    std::shared_ptr<char> _alive;
};

// One HTTP request: what to send and, once the transfer has ended, what came back.
// The fields are written by the worker thread during the transfer; read them in the completion.
class WqURLRequest : public engine::Ref {
public:
    using Callback = std::function<void(WqURLRequest*)>;

    // How the request ended, readable in the callback.
    enum class Status {
        Pending,        // not finished yet
        Ok,             // complete transfer with status 200 (and, for a pack, written and unpacked)
        TransferFailed, // transport error, time-out or a status other than 200
        BadMD5,         // pack bytes do not match the expected MD5; nothing written
        WriteFailed,    // pack file name refused, or the zip could not be written
        UnzipFailed,    // pack written but not every entry could be unpacked, or past the unzip limits
        Incomplete,     // pack unpacked, but entries whose names lead outside were skipped
        Canceled        // cancelled before its completion; its callback does not run
    };

    WqURLRequest();
    ~WqURLRequest() override;
    virtual bool init() { return true; }

    void cancel() { canceled.store(true); }
    bool isCanceled() const { return canceled.load(); }

    // See WqLifeToken. Call on the main thread before the request completes (the start operations
    // of WqHttpClient take the token as their last argument and tie it at once).
    void tieTo(const WqLifeToken& owner);
    // True when the request is tied to an owner that has gone since.
    bool isOwnerGone() const;

    // What is downloaded: an answer is text (it gets a terminating 0 byte after a success); a
    // picture and a pack are binary and stored as they came; a pack is then written and unpacked.
    enum class Kind { Answer, Picture, Pack };

    std::string url;
    std::string postData;
    Kind kind = Kind::Answer;
    // Largest body kept; a transfer whose body passes it stops at once and fails. 0: no limit.
    std::size_t maxBytes = 0;
    int responseCode = -1;
    int dataSize = 0;
    bool isPost = false;
    bool isBinary = false;
    bool isAsync = false;
    std::string fileName;
    std::string savePath;
    std::vector<char> data;
    engine::Ref* userData = nullptr;
    Callback callback;
    int timeout = 30;
    std::string md5;
    engine::ProgressTimer* progressTimer = nullptr;
    std::atomic<bool> canceled{false};

    Status status = Status::Pending;
    // libcurl's result of the transfer (0 when every step succeeded).
    int curlCode = 0;

private:
    std::weak_ptr<void> _owner;
    bool _tied = false;

    friend class WqHttpClient;
    // Latest download percentage for the progress bar; a main-thread update is queued only while
    // none is pending.
    std::atomic<float> _progressPercent{0.0f};
    std::atomic<bool> _progressQueued{false};
};
