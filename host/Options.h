#pragma once
// game-host's command line: what each option means, how its value is read, and the usage text.
#include <string>

namespace host {

struct Options {
    // The local server's seed unless --seed says otherwise: the default script's spins reach a
    // win, a free-spin series and a bonus game with it.
    static constexpr unsigned long long kDefaultSeed = 386;

    bool fast = false;
    bool verbose = false;
    bool printScript = false;
    bool help = false;
    std::string server;      // another server's base address; empty starts the local one
    std::string scriptFile;  // empty plays the default script
    std::string dataDir;     // empty uses a fresh temporary folder
    double timeout = 600;    // real seconds for the whole run
    unsigned long long seed = kDefaultSeed;  // the local server's spins
    float width = 960, height = 640;

    // Reads the arguments (argv[0] skipped); false with a message naming the refused option and
    // value. A value is taken whole or refused, never half-read.
    static bool parse(int argc, const char* const* argv, Options& options, std::string& error);
    // Every option and what it does.
    static std::string usage();
};

} // namespace host
