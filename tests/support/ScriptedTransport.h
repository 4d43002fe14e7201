#pragma once
// A transport for WqHttpClient that answers from a script instead of a server, so that
// requestData -> parse -> callback -> screen runs without one and frame by frame.
//
// Every request is recorded (url, body, request type where the url names one). An answer given
// for a type goes to the oldest unanswered request of that type, or waits for the next one; it is
// handed back through the client's main-thread queue, so the callback runs in a later frame, never
// inside the call that started the request. Main thread only (answers are given between frames).
#include "WqTransport.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class WqURLRequest;

namespace testsupport {

class ScriptedTransport : public WqTransport {
public:
    struct Record {
        std::string url;
        std::string body;   // the form body ("" for a GET)
        int type = -1;      // REQUEST::RequestType of the url, -1 for other addresses
        bool answered = false;
    };
    // A failed transfer (no answer at all), as a dead server gives.
    static constexpr int kNoAnswer = -1;

    ~ScriptedTransport() override;

    // Installs this transport into the client; uninstall() cancels what is left unanswered (the
    // requests still complete, without their callbacks) and puts libcurl back.
    void install();
    void uninstall();
    bool installed() const { return _installed; }

    // Answers the oldest unanswered request of the type (-1: of any type) with the body and HTTP
    // status, or keeps the answer for the next such request.
    void answer(int type, const std::string& body, int httpStatus = 200);
    // The same request fails as a transfer (no answer; for a blocking load too).
    void fail(int type);

    const std::vector<Record>& requests() const { return _records; }
    // Requests of the type so far (-1: all).
    std::size_t count(int type = -1) const;
    // Unanswered requests of the type (-1: all).
    std::size_t waiting(int type = -1) const;
    // The request type a url names, -1 for none.
    static int typeOfUrl(const std::string& url);

    void start(WqURLRequest* request) override;
    void perform(WqURLRequest* request) override;

private:
    struct Answer {
        int type;
        int httpStatus;
        std::string body;
    };
    struct Waiting {
        std::size_t record;
        WqURLRequest* request;
    };
    static void deliver(WqURLRequest* request, const Answer& answer);
    bool takeAnswer(int type, Answer& out);

    std::vector<Record> _records;
    std::deque<Answer> _answers;   // given before their request came
    std::deque<Waiting> _waiting;  // requests without an answer yet
    bool _installed = false;
};

} // namespace testsupport
