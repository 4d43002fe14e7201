#pragma once
// How WqHttpClient performs a transfer. The client keeps the request list, the completion on the
// main thread and the callbacks; a transport only moves bytes. The default one runs libcurl on a
// worker thread per request; tests install a scripted one that answers from a table.
//
// A transport fills the request's responseCode, data and curlCode (0 for a transfer that ended
// normally) and then calls WqHttpClient::transferEnded(request), exactly once per request, from
// any thread. It never runs the caller's callback itself.
class WqURLRequest;

class WqTransport {
public:
    virtual ~WqTransport() = default;
    // An asynchronous request: starts its transfer and returns without waiting for it.
    virtual void start(WqURLRequest* request) = 0;
    // A blocking request: its transfer has ended (and transferEnded run) when this returns.
    virtual void perform(WqURLRequest* request) = 0;
};
