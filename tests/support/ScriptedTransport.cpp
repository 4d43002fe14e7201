/*
 * Stands in for the network under the HTTP client: each request is logged, matched by type against
 * answers given in advance, and either completed at once or, when it came through start(), parked
 * until an answer arrives. start() and answer() are two halves of one match: whichever comes first
 * leaves its side in _waiting or _answers, and the other takes it from there. Completed requests
 * go through deliver(), which fills in the result fields and hands the request to the client.
 * Parked entries refer to their record by index, so records must never be removed or reordered.
 */
#include "ScriptedTransport.h"

#include "HttpUtil.h"
#include "WqHttpClient.h"
#include "WqURLRequest.h"

#include <algorithm>

namespace testsupport {

namespace {
// One past the highest type that typeOfUrl tries; a request type with a higher value is not
// recognised until this bound moves.
const int kRequestTypes = REQUEST::GET_PLAY_LOGS + 1;
// What libcurl reports for a connection that never came; any non-zero code fails the transfer.
const int kTransferFailedCode = 7;
} // namespace

ScriptedTransport::~ScriptedTransport() { uninstall(); }

void ScriptedTransport::install() {
    WqHttpClient::getInstance()->setTransport(this);
    _installed = true;
}

void ScriptedTransport::uninstall() {
    if (!_installed) return;
    WqHttpClient* client = WqHttpClient::getInstance();
    std::deque<Waiting> left;
    // The list is emptied before the loop, so nothing reached from inside it can disturb the
    // iteration.
    left.swap(_waiting);
    for (const Waiting& w : left) {
        // The order matters: completed first, the request would be queued as a live one with its
        // callback still due.
        client->cancelRequest(w.request);
        deliver(w.request, Answer{-1, kNoAnswer, ""});
    }
    _answers.clear();
    // Another transport may have been installed since; only this one is taken out.
    if (client->getTransport() == this) client->setTransport(nullptr);
    _installed = false;
}

// The longest matching path ending wins: with the URIs "/a/b" and "/b", a url ending in "/a/b?x=1"
// fits both and gets the type of "/a/b". Of two equally long matches the lower type stays, because
// a later one must be strictly longer.
int ScriptedTransport::typeOfUrl(const std::string& url) {
    std::string path = url.substr(0, url.find('?'));
    int best = -1;
    std::size_t bestLength = 0;
    for (int type = 0; type < kRequestTypes; ++type) {
        // A store answer's type shares the key order's path but is never sent.
        if (type == REQUEST::STORE_PURCHASE) continue;
        std::string uri = HttpUtil::getURI(static_cast<REQUEST::RequestType>(type));
        if (uri.empty() || uri.size() <= bestLength || path.size() < uri.size()) continue;
        if (path.compare(path.size() - uri.size(), uri.size(), uri) == 0) {
            best = type;
            bestLength = uri.size();
        }
    }
    return best;
}

std::size_t ScriptedTransport::count(int type) const {
    return static_cast<std::size_t>(
        std::count_if(_records.begin(), _records.end(), [type](const Record& r) { return type < 0 || r.type == type; }));
}

std::size_t ScriptedTransport::waiting(int type) const {
    return static_cast<std::size_t>(std::count_if(_waiting.begin(), _waiting.end(), [&](const Waiting& w) {
        return type < 0 || _records[w.record].type == type;
    }));
}

void ScriptedTransport::deliver(WqURLRequest* request, const Answer& answer) {
    request->data.clear();
    if (answer.httpStatus == kNoAnswer) {
        request->responseCode = -1;
        request->curlCode = kTransferFailedCode;
    } else {
        request->responseCode = answer.httpStatus;
        request->curlCode = 0;
        request->data.assign(answer.body.begin(), answer.body.end());
    }
    WqHttpClient::transferEnded(request);
}

bool ScriptedTransport::takeAnswer(int type, Answer& out) {
    // An answer given for -1 fits any request, and the oldest fitting answer is used even when a
    // later one names the type exactly.
    auto it = std::find_if(_answers.begin(), _answers.end(), [type](const Answer& a) { return a.type < 0 || a.type == type; });
    if (it == _answers.end()) return false;
    out = *it;
    _answers.erase(it);
    return true;
}

void ScriptedTransport::start(WqURLRequest* request) {
    Record record;
    record.url = request->url;
    record.body = request->postData;
    record.type = typeOfUrl(request->url);
    _records.push_back(record);
    Answer answer;
    if (takeAnswer(record.type, answer)) {
        _records.back().answered = true;
        // transferEnded only queues the completion: the callback runs in a later frame.
        deliver(request, answer);
        return;
    }
    // The record was just pushed, so its index is size - 1; the index stays valid when the vector
    // grows, where a pointer would not.
    _waiting.push_back(Waiting{_records.size() - 1, request});
}

void ScriptedTransport::perform(WqURLRequest* request) {
    Record record;
    record.url = request->url;
    record.body = request->postData;
    record.type = typeOfUrl(request->url);
    // A blocking load has no later moment to be answered in, so without a prepared answer it fails
    // at once as a dead connection.
    Answer answer{-1, kNoAnswer, ""};
    record.answered = takeAnswer(record.type, answer);
    _records.push_back(record);
    deliver(request, answer);
}

void ScriptedTransport::answer(int type, const std::string& body, int httpStatus) {
    Answer given{type, httpStatus, body};
    auto it = std::find_if(_waiting.begin(), _waiting.end(),
                           [&](const Waiting& w) { return type < 0 || _records[w.record].type == type; });
    if (it == _waiting.end()) {
        _answers.push_back(given);
        return;
    }
    // Copied out because the erase invalidates the iterator.
    Waiting w = *it;
    _waiting.erase(it);
    _records[w.record].answered = true;
    deliver(w.request, given);
}

void ScriptedTransport::fail(int type) { answer(type, "", kNoAnswer); }

} // namespace testsupport
