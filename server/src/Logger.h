#pragma once
// The server's own log: one line per call on stderr, with a time stamp. Never pass it cipher
// texts, tokens, check codes or keys.
class Logger {
public:
    static void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void setQuiet(bool quiet);
};
