/*
 * Turns the command line into the settings held by Options. parse() walks the arguments from left
 * to right, takes the value after an option where one is needed, and stops at the first bad one
 * with a message in error. Numbers pass through one range-checked parser. When an option is
 * repeated the later value wins, except that --fail collects its values.
 */
#include "Options.h"

#include <cstdlib>

#ifndef GAME_SERVER_FIXTURES_DIR
#define GAME_SERVER_FIXTURES_DIR "server/fixtures"
#endif

namespace {

// Accepts a decimal number only if the whole text is used and it lies within low to high, both
// included; out is left alone on failure. For a port, "80x" stops at the x and "70000" is above
// 65535, so both are refused.
bool toNumber(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

} // namespace

const char* Options::usage() {
    return "usage: game-server [--port N] [--db FILE] [--seed N] [--fixtures DIR] [--quiet]\n"
           "                   [--fail PATH:MODE[:COUNT]] [--bad-checksum] [--help]\n"
           "  --port N        listen on 127.0.0.1:N (0 picks a free port; default 8480)\n"
           "  --db FILE       keep the players in this SQLite file (default: in memory)\n"
           "  --seed N        seed of the spins, so that runs repeat\n"
           "  --fixtures DIR  the catalogue, levels, themes and art (default: the source tree's)\n"
           "  --quiet         no request log lines\n"
           "  --fail P:M[:N]  answer the first N requests of path P with failure M (500, 404, empty,\n"
           "                  invalid_json, scalar_root, no_result, status_text, status, delay, close)\n"
           "  --bad-checksum  announce pack checksums that no download matches\n"
           "  --help          print this and exit\n";
}

// Options set before a bad argument keep their new values when this returns false. The caller
// should pass an empty error, since the number options add their own message only when none is
// there yet.
bool Options::parse(int argc, char** argv, std::string& error) {
    fixturesDir = GAME_SERVER_FIXTURES_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i past the value it takes, so the loop does not read that value as an option. A
        // value that begins with dashes is taken as it stands.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string value;
        long long number = 0;
        if (arg == "--port") {
            if (!next(value) || !toNumber(value, 0, 65535, number)) {
                // A missing value has already set "needs a value"; "bad port" covers only a value
                // that is there but does not parse.
                if (error.empty()) error = "bad port";
                return false;
            }
            port = static_cast<int>(number);
        } else if (arg == "--db") {
            if (!next(dbPath)) return false;
        } else if (arg == "--fixtures") {
            if (!next(fixturesDir)) return false;
        } else if (arg == "--seed") {
            if (!next(value) || !toNumber(value, 0, 0x7fffffffffffffffLL, number)) {
                if (error.empty()) error = "bad seed";
                return false;
            }
            seed = static_cast<uint64_t>(number);
            // Records that a seed was given, which tells an explicit 0 from the default 0.
            seeded = true;
        } else if (arg == "--fail") {
            if (!next(value)) return false;
            // Kept as raw text; the PATH:MODE[:COUNT] form is not checked here.
            failures.push_back(value);
        } else if (arg == "--bad-checksum") {
            badChecksum = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
