/*
 * Sends a round's report and holds it in the settings store until an answer arrives. send stores
 * the text before the request goes out, and settle removes it afterwards, so a report cut off on
 * the way can be sent again by sendKept. The token ties pending answers to this object.
 */
#include "BingoReportSender.h"

#include "HttpUtil.h"
#include "Model.h"
#include "WqURLRequest.h"

#include "base/Log.h"
#include "platform/Settings.h"

using namespace engine;

BingoReportSender::BingoReportSender() : _token(std::make_unique<WqLifeToken>()) {}

BingoReportSender& BingoReportSender::get() {
    static BingoReportSender sender;
    return sender;
}

void BingoReportSender::keep(const std::string& text) {
    Settings* settings = Settings::getInstance();
    settings->setStringForKey(kSettingsKey, text);
    if (!settings->flush()) log("bingo report: the settings store could not be written");
}

std::string BingoReportSender::kept() const { return Settings::getInstance()->getStringForKey(kSettingsKey); }

bool BingoReportSender::hasKept() const { return !kept().empty(); }

// An empty text is ignored. The callback holds its own copy of the text, which settle compares
// with the store.
void BingoReportSender::send(const std::string& text, Answer answer) {
    if (text.empty()) return;
    keep(text);
    ++_inFlight;
    HttpUtil::SharedUtil()->requestDataWithResends(
        *_token,
        [this, text, answer](Model::ResponseData* response) {
            --_inFlight;
            settle(text, response);
            if (answer)
                answer(response);
            else
                releaseResponseData(response);
        },
        text, REQUEST::BINGO_FINISH_GAME, kResends);
}

void BingoReportSender::sendKept(std::function<void()> done) {
    const std::string text = kept();
    if (text.empty()) {
        if (done) done();
        return;
    }
    // sendKept supplies the answer callable itself, so it must release the response before calling
    // done.
    send(text, [done](Model::ResponseData* response) {
        releaseResponseData(response);
        if (done) done();
    });
}

// Only a response carrying a result packet counts as answered. A refusal does too and is dropped,
// since it would otherwise be sent again.
void BingoReportSender::settle(const std::string& text, Model::ResponseData* response) {
    const bool answered = response && response->packetAs<Model::ResultPacket>("RESULT_PACKET");
    if (!answered) {
        log("bingo report: no answer, kept for a later send");
        return;
    }
    if (!isResponseOK(response)) log("bingo report refused (%d): %s; dropped", response->resultCode, response->message.c_str());
    // A newer report written meanwhile (another round) stays.
    if (kept() == text) {
        Settings* settings = Settings::getInstance();
        settings->removeKey(kSettingsKey);
        settings->flush();
    }
}

// Holds only a weak reference to the owner, so a waiting answer doesn't prolong its life. Either
// the callable or this wrapper ends the response's reference.
BingoReportSender::Answer BingoReportSender::tiedTo(const WqLifeToken& owner, Answer answer) {
    std::weak_ptr<void> alive = owner.watch();
    return [alive, answer](Model::ResponseData* response) {
        if (alive.expired() || !answer) {
            releaseResponseData(response);
            return;
        }
        answer(response);
    };
}

// Dropped answers no longer lower the count, so it is set to 0 by hand.
void BingoReportSender::reset() {
    _token->invalidate();
    _token = std::make_unique<WqLifeToken>();
    _inFlight = 0;
}
