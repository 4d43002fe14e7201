/*
 * Turns the command line into an Options record in one left-to-right pass. Options::parse matches
 * each argument against the known names. A flag sets its field directly, while an option with a
 * value takes the argument after it and, where the value is a number or a size, hands it to one of
 * the small readers above. Those readers write their result only after the whole text has passed,
 * so a refused number leaves the field as it was. The first problem ends the pass with a message
 * in error, and fields set by earlier arguments stay set.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

// The errno reset matters because strtod sets it on a range error but does not clear it on
// success. The end pointer must sit on the closing zero, so "5s" is refused at the "s", and
// isfinite refuses "inf" and "nan", which strtod itself reads.
bool readSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0) return false;
    out = value;
    return true;
}

// The first character must be a digit because strtoull also takes a sign and would wrap "-1" round
// to 18446744073709551615 without an error.
bool readSeed(const std::string& text, unsigned long long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;  // ERANGE: more than 64 bits
    out = value;
    return true;
}

// Fractions pass: "960.5" is a valid side. The digit test keeps out signs, leading spaces and
// "nan" before strtof sees them.
bool readSide(const std::string& text, float& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    float value = std::strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 1 || value > 16384) return false;
    out = value;
    return true;
}

// Splits at the first "x": "960x640" has it at index 3, which gives "960" and "640". "960x" leaves
// an empty second part and "960x640x2" leaves "640x2", and readSide refuses both. The two sides go
// through locals so that a bad height does not leave a new width behind.
bool readWindow(const std::string& text, float& width, float& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    float w = 0, h = 0;
    if (!readSide(text.substr(0, x), w) || !readSide(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

} // namespace

bool Options::parse(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The lambda holds i by reference, so ++i also moves the loop past the value and it is not
        // read again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto refuse = [&](const std::string& text, const char* wanted) {
            error = arg + " \"" + text + "\" refused: " + wanted;
            return false;
        };
        std::string text;
        if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--real-time") {
            options.fast = false;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--print-script") {
            options.printScript = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--server") {
            if (!value(options.server)) return false;
            // rfind with position 0 can match only at the start, so this is a prefix test; an
            // empty address fails it too.
            if (options.server.rfind("http://", 0) != 0) return refuse(options.server, "an http:// address");
        } else if (arg == "--script") {
            if (!value(options.scriptFile)) return false;
        } else if (arg == "--data") {
            if (!value(options.dataDir)) return false;
            // An empty folder is the field's way of asking for a temporary one, so an empty value
            // given explicitly is refused instead of passing for the default.
            if (options.dataDir.empty()) return refuse(options.dataDir, "a folder");
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            if (!readSeed(text, options.seed)) return refuse(text, "a whole number from 0 to 18446744073709551615");
        } else if (arg == "--timeout") {
            if (!value(text)) return false;
            if (!readSeconds(text, options.timeout)) return refuse(text, "a number of seconds above 0");
        } else if (arg == "--window") {
            if (!value(text)) return false;
            if (!readWindow(text, options.width, options.height))
                return refuse(text, "WIDTHxHEIGHT in pixels, each from 1 to 16384 (960x640)");
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

std::string Options::usage() {
    return "usage: game-host [--fast | --real-time] [--server URL] [--script FILE] [--data DIR] [--seed N]\n"
           "                 [--window WxH] [--timeout SECONDS] [--verbose] [--print-script] [--help]\n"
           "  --fast            steps a simulated clock (1/60 s a frame) as fast as the machine goes;\n"
           "                    step time-outs count simulated time\n"
           "  --real-time       plays at the device's pace, 60 frames a second of real time (default)\n"
           "  --server URL      plays against that server's base address instead of a local game-server\n"
           "  --script FILE     the steps to play (default: a newcomer's first minutes, then a slot machine;\n"
           "                    see --print-script, and host/Script.h for the step language)\n"
           "  --data DIR        the app's writable folder and the local server's database, kept between\n"
           "                    runs (default: a fresh temporary folder, removed at the end)\n"
           "  --seed N          the local game-server's seed for its spins (default: " +
           std::to_string(kDefaultSeed) +
           ")\n"
           "  --window WxH      the window size in pixels (default: 960x640)\n"
           "  --timeout SECONDS the longest the whole run may take, in real seconds (default: 600)\n"
           "  --verbose         prints the engine's and the game's log lines too\n"
           "  --print-script    prints the script that would be played, and exits\n"
           "  --help            prints this text, and exits\n";
}

} // namespace host
