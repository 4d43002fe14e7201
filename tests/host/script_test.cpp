// The host's script parser: what it takes, what it refuses and the message naming the line.
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Script;
using host::Step;

TEST(Script, DefaultScriptParses) {
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(Script::parse(Script::defaultScript(), steps, error)) << error;
    ASSERT_FALSE(steps.empty());
    // The script's last step has to be the bare word "stop", with no arguments.
    EXPECT_EQ(steps.back().words, std::vector<std::string>{"stop"});
}

TEST(Script, DoubleTakesAnOptionalGuessCount) {
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(Script::parse("open slot 2\nspin win 20\ndouble\ndouble 5\nstop\n", steps, error)) << error;
    // Index 2 is the third line, the double without a count: its words hold no filled-in default.
    // The form with a count is covered by the parse succeeding.
    EXPECT_EQ(steps[2].words, std::vector<std::string>{"double"});
}

TEST(Script, QuotesCommentsAndLineNumbers) {
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(Script::parse("# first\n\ntap label \"Guest # Login\" 5 # why\r\nstop\n", steps, error)) << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 3);
    // The quoted text arrives as one word without its quotes, inner spaces included.
    EXPECT_EQ(steps[0].words, (std::vector<std::string>{"tap", "label", "Guest # Login", "5"}));
    EXPECT_EQ(steps[1].line, 4);
}

TEST(Script, BingoStepsTakeTheirOptionalWords) {
    std::vector<Step> steps;
    std::string error;
    // Eight lines, eight steps. Zero keys are accepted here, while level 0 is refused in the table
    // further down.
    ASSERT_TRUE(Script::parse("open bingo 3\nopen bingo 6 seed 9\nbingo play\nbingo play 40\nbingo reward\n"
                              "bingo home\nplayer level 5\nplayer level 5 keys 0\n",
                              steps, error))
        << error;
    EXPECT_EQ(steps.size(), 8u);
}

#define BINGO_STEPS "bingo cards N [auto M|skip] | bingo play [MAXBALLS] | bingo reward | bingo home"

// Numbers the player turns into seconds or counts must be finite and in range: "inf" once made a
// pause whose frame count overflowed.
TEST(Script, RefusedLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // 1e999 is too large for a double, while 1e300 fits into one and is refused for its range.
    // 99999999999 does not fit into 32 bits. For double, 0 and 6 lie just outside the 1 to 5 named
    // in the message. Surplus words, as in "double 2 3", are refused too and not ignored.
    const Case cases[] = {
        {"pause inf", "line 2: pause SECONDS"},
        {"pause 1e999", "line 2: pause SECONDS"},
        {"background nan", "line 2: background SECONDS"},
        {"pause -1", "line 2: pause SECONDS"},
        {"wait scene MainScene inf", "line 2: wait scene|node|label WHAT [SECONDS]"},
        {"spin win 99999999999", "line 2: spin [win|freespins|bonus [MAX]]"},
        {"open slot 1e12", "line 2: open slot THEME [SECONDS]"},
        {"double 6", "line 2: double [GUESSES 1 to 5]"},
        {"double 0", "line 2: double [GUESSES 1 to 5]"},
        {"double 2 3", "line 2: double [GUESSES 1 to 5]"},
        {"expect coins > 1e300", "line 2: expect coins|chips|keys OP N"},
        {"wait label \"open", "line 2: unclosed quote"},
        {"fly away", "line 2: unknown step fly"},
        {"open bingo", "line 2: open bingo THEME [seed N]"},
        {"open bingo 0", "line 2: open bingo THEME [seed N]"},
        {"open bingo 3 2", "line 2: open bingo THEME [seed N]"},
        {"open bingo 3 seed", "line 2: open bingo THEME [seed N]"},
        {"open bingo 3 seed 4 5", "line 2: open bingo THEME [seed N]"},
        {"bingo play 0", "line 2: " BINGO_STEPS},
        {"bingo play 4 5", "line 2: " BINGO_STEPS},
        {"bingo home now", "line 2: " BINGO_STEPS},
        {"bingo reward 2", "line 2: " BINGO_STEPS},
        {"bingo dance", "line 2: " BINGO_STEPS},
        {"bingo", "line 2: " BINGO_STEPS},
        {"player level", "line 2: player level N [keys K]"},
        {"player level 0", "line 2: player level N [keys K]"},
        {"player exp 5", "line 2: player level N [keys K]"},
        {"player level 5 keys", "line 2: player level N [keys K]"},
        {"player level 5 chips 3", "line 2: player level N [keys K]"},
    };
    for (const Case& c : cases) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_FALSE(Script::parse(std::string("stop\n") + c.line + "\n", steps, error)) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
    }
}

// The daily wheel's steps, as its story script writes them, and their refusals.
TEST(Script, WheelStepsParseAndMisspeltOnesAreRefused) {
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(Script::parse("new day\nnew day 60\nspin wheel\nspin wheel 20\ntap button ui/top/btn_back.png\nstop\n",
                              steps, error))
        << error;
    // Without seconds the step keeps just its two words; the next line of the script has the form
    // with 20.
    EXPECT_EQ(steps[2].words, (std::vector<std::string>{"spin", "wheel"}));
    // "spin wheel twice" is answered with the wheel's own usage, not with that of the plain spin
    // step. "new night" gets the usage of "new day", the step its first word belongs to.
    const std::pair<const char*, const char*> refused[] = {
        {"new night", "line 2: new day [SECONDS]"},
        {"new day soon", "line 2: new day [SECONDS]"},
        {"spin wheel twice", "line 2: spin wheel [SECONDS]"},
        {"tap button", "line 2: tap node|label|button WHAT [SECONDS]"},
    };
    for (const auto& [line, message] : refused) {
        // Steps and error are reused from case to case, so each refusal has to replace the
        // previous message and not append to it.
        EXPECT_FALSE(Script::parse(std::string("stop\n") + line + "\n", steps, error)) << line;
        EXPECT_EQ(error, message) << line;
    }
}

} // namespace
