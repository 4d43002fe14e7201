/*
 * Parses request values strictly and builds the JSON answers that handlers return. Numbers from
 * fields and from forms go through the same parseNumber, so both follow one set of rules, and
 * refusals are ordinary JSON replies with a flag added.
 */
#include "Call.h"

#include "JsonOut.h"

#include <cerrno>
#include <cstdlib>

Reply Reply::refuse(const std::string& message, int userId) {
    JsonOut out;
    out.beginObject().result(1, message).endObject();
    Reply reply = json(out.str(), userId);
    reply.refused = true;
    return reply;
}

Reply Reply::json(const std::string& body, int userId) {
    Reply reply;
    reply.body = body;
    reply.userId = userId;
    return reply;
}

bool Call::parseNumber(const std::string& text, long long low, long long high, long long& out) {
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // Rejects an empty text and a lone "-". Twenty characters are enough for the longest value, a
    // sign and 19 digits.
    if (i >= text.size() || text.size() > 20) return false;
    for (std::size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return false;
    // strtoll reports overflow through errno but does not reset it on success, so an old ERANGE
    // would reject a good number. Twenty nines pass the length test and are caught here.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < low || value > high) return false;
    out = value;
    return true;
}

bool Call::number(std::size_t index, long long low, long long high, long long& out) const {
    return index < fields.size() && parseNumber(fields[index], low, high, out);
}

std::string Call::text(std::size_t index) const { return index < fields.size() ? fields[index] : ""; }

bool Call::formNumber(const std::string& key, long long low, long long high, long long& out) const {
    auto it = form.find(key);
    return it != form.end() && parseNumber(it->second, low, high, out);
}

std::map<std::string, std::string> Call::parseForm(const std::string& body) {
    std::map<std::string, std::string> form;
    std::size_t start = 0;
    // With start equal to the size the last round sees an empty pair, which is skipped. "a=1&b"
    // gives a = "1" and b = "", and for a repeated key the last value wins.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        std::size_t equals = pair.find('=');
        if (!pair.empty()) {
            if (equals == std::string::npos) form[pair] = "";
            else form[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        start = end + 1;
    }
    return form;
}
