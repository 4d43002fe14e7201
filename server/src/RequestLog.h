#pragma once
// What every request carried, kept in memory for tests (loopback control endpoint only):
// the path, the form field, the decoded fields and the time. Never written to the log.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class RequestLog {
public:
    struct Entry {
        std::string path;
        std::string field;
        std::vector<std::string> fields;
        long long time = 0;
    };

    void record(Entry entry);
    void clear();
    // JSON array of {"path", "field", "fields", "time"}, oldest first.
    std::string toJson();

private:
    static const std::size_t kLimit = 5000;
    std::mutex _mutex;
    std::deque<Entry> _entries;
};
