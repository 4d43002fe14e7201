// The purchase-log cache: logs the Java side records are kept in "pCache" until the game server
// has taken them.
#include "WqLib.h"

#include "WqHttpClient.h"
#include "base/Log.h"
#include "platform/Settings.h"

#include <memory>
#include <utility>

namespace {

const char* const kCacheKey = "pCache";

// Inside the cache every "&" is stored as ";amp;"; entries end with ",".
std::string encode(std::string log) {
    replaceString(log, "&", ";amp;");
    return log;
}

std::string decode(std::string entry) {
    replaceString(entry, ";amp;", "&");
    return entry;
}

std::vector<std::string> cachedEntries() {
    std::vector<std::string> entries;
    for (const std::string& piece : split(engine::Settings::getInstance()->getStringForKey(kCacheKey), ','))
        if (!piece.empty()) entries.push_back(piece);
    return entries;
}

void writeCache(const std::string& text) {
    engine::Settings* settings = engine::Settings::getInstance();
    settings->setStringForKey(kCacheKey, text);
    settings->flush();
}

// The server has the log: one cached copy goes (none is left when the Java side removed it).
void removeOneCopy(const std::string& entry) {
    std::string kept;
    bool removed = false;
    for (const std::string& piece : cachedEntries()) {
        if (!removed && piece == entry) {
            removed = true;
            continue;
        }
        kept += piece + ",";
    }
    if (removed) writeCache(kept);
}

// One re-send: the entries read at its start, posted one at a time. Each completion decides its
// own entry against the cache as it is then, so logs saved or removed meanwhile are left alone.
struct Resend {
    std::string url;
    WqLib::PaylogTest taken;
    std::vector<std::string> entries;
    std::size_t next = 0;
};

void postNext(const std::shared_ptr<Resend>& resend) {
    if (resend->next >= resend->entries.size()) return;
    const std::string entry = resend->entries[resend->next++];
    WqHttpClient::getInstance()->startAsyncLoad(
        [resend, entry](WqURLRequest* answer) {
            if (resend->taken && resend->taken(answer)) {
                engine::log("restorePaylog: a purchase log was taken");
                removeOneCopy(entry);
            } else {
                engine::log("restorePaylog: a purchase log was not taken and stays cached");
            }
            postNext(resend);
        },
        resend->url, decode(entry), nullptr);
}

} // namespace

void WqLib::savePaylogCache(const std::string& log) {
    std::string cache = engine::Settings::getInstance()->getStringForKey(kCacheKey);
    writeCache(cache + encode(log) + ",");
}

void WqLib::removePaylogCache(const std::string& log) {
    const std::string entry = encode(log);
    std::string kept;
    for (const std::string& piece : split(engine::Settings::getInstance()->getStringForKey(kCacheKey), ',')) {
        if (piece.empty() || piece == entry) continue;
        kept += piece + ",";
    }
    writeCache(kept);
}

void WqLib::restorePaylog(const std::string& baseAddress, PaylogTest taken, JavaCallback done) {
    auto resend = std::make_shared<Resend>();
    resend->entries = cachedEntries();
    if (resend->entries.empty()) {
        writeCache("");
    } else {
        resend->url = baseAddress + "/order/setPaylog";
        resend->taken = std::move(taken);
        engine::log("restorePaylog: %d cached purchase logs are sent again", static_cast<int>(resend->entries.size()));
        postNext(resend);
    }
    if (done) done();
}
