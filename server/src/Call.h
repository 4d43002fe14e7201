#pragma once
// One request as a handler sees it (the decoded fields or the plain form) and its answer.
#include <map>
#include <string>
#include <vector>

struct Reply {
    int httpStatus = 200;
    std::string body;
    int userId = 0; // for the request log line
    bool refused = false; // made by refuse(): the request's changes are rolled back

    // HTTP 200 with {"result_packet":{"status":1,"message":message}}: a refusal, no state change
    // (whatever the handler wrote before it refused is rolled back).
    static Reply refuse(const std::string& message, int userId = 0);
    static Reply json(const std::string& body, int userId = 0);
};

class Call {
public:
    std::string path;
    std::vector<std::string> fields;          // enciphered requests
    std::map<std::string, std::string> form;  // plain posts
    std::string rawBody;                      // plain posts

    // Field i (0-based) as a whole decimal number within [low, high]; false when absent or not one.
    bool number(std::size_t index, long long low, long long high, long long& out) const;
    // Field i, or "" beyond the fields sent (a missing trailing field counts as empty).
    std::string text(std::size_t index) const;
    // A plain form value as a number within [low, high].
    bool formNumber(const std::string& key, long long low, long long high, long long& out) const;

    // Strict decimal: an optional "-" and digits only, within [low, high].
    static bool parseNumber(const std::string& text, long long low, long long high, long long& out);
    // "a=1&b=2" into a map (no URL decoding: the client sends none).
    static std::map<std::string, std::string> parseForm(const std::string& body);
};
