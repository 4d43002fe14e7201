// game-host's command line: values are taken whole or refused with the option and value named,
// and the usage describes every option it lists.
#include "Options.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using host::Options;

// The first entry stands for the program name, as in a real argv. The pointers refer to the
// strings in args, which outlive the call.
bool parse(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::vector<const char*> argv = {"game-host"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return Options::parse(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HostOptions, RefusedValuesNameTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // "0x640" is a width of zero, not a hexadecimal number. 18446744073709551616 is 2^64, one more
    // than an unsigned 64-bit seed can hold. Values such as "10s" and "12x" start with a good
    // number, so a parser that stops at the first bad character would let them through.
    const Case cases[] = {
        {{"--window", "10x10abc"}, "--window \"10x10abc\" refused"},
        {{"--window", "10x"}, "--window \"10x\" refused"},
        {{"--window", "0x640"}, "--window \"0x640\" refused"},
        {{"--window", "-960x640"}, "--window \"-960x640\" refused"},
        {{"--timeout", "abc"}, "--timeout \"abc\" refused"},
        {{"--timeout", "10s"}, "--timeout \"10s\" refused"},
        {{"--timeout", "0"}, "--timeout \"0\" refused"},
        {{"--timeout", "inf"}, "--timeout \"inf\" refused"},
        {{"--seed", "18446744073709551616"}, "--seed \"18446744073709551616\" refused"},
        {{"--seed", "-1"}, "--seed \"-1\" refused"},
        {{"--seed", "12x"}, "--seed \"12x\" refused"},
        {{"--server", "ftp://example"}, "--server \"ftp://example\" refused"},
        {{"--seed"}, "--seed needs a value"},
        {{"--fats"}, "unknown option \"--fats\""},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.args[0];
        // A match at position 0 means the message starts with the expected text; more may follow
        // it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(options.seed, Options::kDefaultSeed) << "a refused value was half-read";
        // Width and timeout must still hold their defaults, so a refused value has not been stored
        // in part.
        EXPECT_EQ(options.width, 960);
        EXPECT_EQ(options.timeout, 600);
    }
}

TEST(HostOptions, ValuesAreTakenWhole) {
    Options options;
    std::string error;
    // The seed is 2^64 - 1, the largest that fits, next to the refused one above. --real-time
    // follows --fast on purpose, since the later of the two decides.
    ASSERT_TRUE(parse({"--fast", "--window", "1280x720", "--timeout", "2.5", "--seed", "18446744073709551615",
                       "--data", "/tmp/x", "--real-time", "--verbose"},
                      options, error))
        << error;
    EXPECT_FALSE(options.fast) << "--real-time after --fast plays at the device's pace";
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    EXPECT_EQ(options.timeout, 2.5);
    EXPECT_EQ(options.seed, 18446744073709551615ull);
    EXPECT_EQ(options.dataDir, "/tmp/x");
    EXPECT_TRUE(options.verbose);
}

TEST(HostOptions, UsageDescribesEveryOptionItLists) {
    const std::string usage = Options::usage();
    // The synopsis ends where the first description line begins, that is at a line break, two
    // spaces and a dash pair.
    const std::string synopsis = usage.substr(0, usage.find("\n  --"));
    std::regex option("--[a-z-]+");
    int listed = 0;
    for (auto it = std::sregex_iterator(synopsis.begin(), synopsis.end(), option); it != std::sregex_iterator(); ++it) {
        ++listed;
        // The space after the name keeps a longer option with the same beginning from passing as
        // the description.
        EXPECT_NE(usage.find("\n  " + it->str() + " "), std::string::npos) << it->str() << " is not described";
        // Every listed option is one the parser takes.
        Options options;
        std::string error;
        // A new option that takes a value has to be added here, or it is parsed without one and
        // the test fails.
        const bool needsValue = it->str() == "--server" || it->str() == "--script" || it->str() == "--data" ||
                                it->str() == "--seed" || it->str() == "--window" || it->str() == "--timeout";
        std::vector<std::string> args = {it->str()};
        // Window and server need values of their own form; a plain "1" is acceptable to the other
        // four.
        if (needsValue) args.push_back(it->str() == "--window" ? "1x1" : it->str() == "--server" ? "http://h" : "1");
        EXPECT_TRUE(parse(args, options, error)) << error;
    }
    // Guards against a pattern that matches nothing, which would let the loop pass without a
    // check. The number changes with every option added to the synopsis.
    EXPECT_EQ(listed, 11);
}

} // namespace
