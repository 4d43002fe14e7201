#pragma once
// Command line of game-server.
#include <cstdint>
#include <string>
#include <vector>

class Options {
public:
    int port = 8480;
    std::string dbPath;        // "" keeps everything in memory
    std::string fixturesDir;   // defaults to the source tree's server/fixtures
    uint64_t seed = 0;
    bool seeded = false;
    bool quiet = false;
    // "--fail PATH:MODE[:COUNT]" arms a failure for the first requests of a path.
    std::vector<std::string> failures;
    bool badChecksum = false;
    bool help = false; // --help: print the usage and exit

    // False with a message on a bad command line.
    bool parse(int argc, char** argv, std::string& error);
    static const char* usage();
};
