/*
 * Holds recent requests in one queue shared by the server's threads; each method holds the mutex
 * throughout, so a JSON dump shows a single moment.
 */
#include "RequestLog.h"

#include "JsonOut.h"

void RequestLog::record(Entry entry) {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.push_back(std::move(entry));
    // The 5001st entry pushes out the oldest, which bounds memory.
    if (_entries.size() > kLimit) _entries.pop_front();
}

void RequestLog::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

std::string RequestLog::toJson() {
    std::lock_guard<std::mutex> lock(_mutex);
    JsonOut out;
    out.beginArray();
    for (const auto& e : _entries) {
        out.beginObject().text("path", e.path).text("field", e.field);
        out.beginArray("fields");
        for (const auto& f : e.fields) out.value(f);
        out.endArray().num("time", e.time).endObject();
    }
    out.endArray();
    return out.str();
}
