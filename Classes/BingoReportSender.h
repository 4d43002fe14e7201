#pragma once
// The owner of the bingo round's report, alive for the whole process: it keeps the report in the
// settings store (flushed) until the server has answered it, and sends it with resends, so that
// leaving the round screen never stops a report on its way nor its removal from the store.
// What a round screen does with the answer it hands over through a callable of its own, tied to
// that screen's life. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace Model {
class ResponseData;
}

class WqLifeToken;

class BingoReportSender {
public:
    // Gets the answer with one reference, which it ends (releaseResponseData).
    using Answer = std::function<void(Model::ResponseData*)>;

    static constexpr const char* kSettingsKey = "bingo_report";
    static const int kResends = 5;

    static BingoReportSender& get();

    // Writes the report into the store and flushes it; it replaces the one kept.
    void keep(const std::string& text);
    // The kept report, "" when none.
    std::string kept() const;
    bool hasKept() const;

    // Keeps the report, then sends it (5 resends). Its answer settles the store: a status-0 answer
    // or a refusal (logged) drops it, no answer keeps it. `answer` then runs with the last answer.
    void send(const std::string& text, Answer answer = nullptr);
    // Sends the kept report; `done` runs once after its answer or its last resend's failure, at
    // once when nothing is kept.
    void sendKept(std::function<void()> done = nullptr);
    // Requests of this owner still waiting for their answer.
    int inFlight() const { return _inFlight; }

    // Wraps `answer` so that it runs only while `owner` lives; otherwise the answer is released.
    static Answer tiedTo(const WqLifeToken& owner, Answer answer);

    // Tests: drops every answer still on its way and starts afresh (the store is left alone).
    void reset();

private:
    BingoReportSender();
    void settle(const std::string& text, Model::ResponseData* response);

    std::unique_ptr<WqLifeToken> _token;
    int _inFlight = 0;
};
