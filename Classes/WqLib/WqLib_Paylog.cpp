// The purchase-log cache: logs the Java side records are kept in "pCache" until the game server
// has taken them.
#include "WqLib.h"

#include "WqHttpClient.h"
#include "base/Log.h"
#include "platform/Settings.h"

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

void writeCache(const std::string& text) {
    engine::Settings* settings = engine::Settings::getInstance();
    settings->setStringForKey(kCacheKey, text);
    settings->flush();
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

void WqLib::restorePaylog(const std::string& baseAddress, JavaCallback done) {
    std::vector<std::string> entries;
    for (const std::string& piece : split(engine::Settings::getInstance()->getStringForKey(kCacheKey), ','))
        if (!piece.empty()) entries.push_back(piece);

    const std::string url = baseAddress + "/order/setPaylog";
    std::string unsent;
    for (const std::string& entry : entries) {
        WqURLRequest* request = WqHttpClient::getInstance()->startSyncLoad(url, decode(entry));
        bool taken = request && request->status == WqURLRequest::Status::Ok && request->responseCode == 200;
        if (request) request->release();
        // A paid purchase the server has not taken stays for the next start.
        if (!taken) unsent += entry + ",";
    }
    if (!unsent.empty()) engine::log("restorePaylog: some purchase logs were not taken and stay cached");
    writeCache(unsent);
    if (done) done();
}
