#pragma once
// Failures a test can arm for the next n requests of a path (or of every path, "*"), from the
// command line or the loopback control endpoint.
#include <map>
#include <mutex>
#include <string>

class FailureModes {
public:
    enum class Mode {
        Http500,     // HTTP 500
        Http404,     // HTTP 404 (packs and pictures too)
        Empty,       // HTTP 200 with an empty body
        InvalidJson, // a body that is not JSON
        ScalarRoot,  // the JSON text "42"
        NoResult,    // a JSON object without result_packet
        StatusText,  // "status":"0", a string
        Status,      // status 1 with the armed message
        Delay,       // the normal answer after the armed delay
        Close,       // the connection closes part-way through the answer
    };

    struct Failure {
        Mode mode = Mode::Http500;
        int count = 1;
        int delayMs = 0;
        std::string message;
        // Whether the request's state change still happens (always for Delay and Close).
        bool apply = false;
    };

    static bool parseMode(const std::string& name, Mode& mode);
    // "PATH:MODE[:COUNT]" as given to --fail.
    static bool parseFailOption(const std::string& option, std::string& path, Failure& failure);

    void arm(const std::string& path, const Failure& failure);
    // Takes one use of the failure armed for the path (or "*"); false when none.
    bool take(const std::string& path, Failure& out);
    void clear();

private:
    std::mutex _mutex;
    std::map<std::string, Failure> _armed;
};
