// The lobby steps of the host's script: "enter machine THEME [seed N] [SECONDS]" and
// "back [SECONDS]", taken and refused.
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Script;
using host::Step;

namespace {

TEST(ScriptLobbySteps, TakesTheMachineAndBackSteps) {
    // A bare number after the theme is the seconds, as in "2 45"; a seed needs its keyword. With
    // both, the seconds come last, so "3 seed 7 60" is theme 3, seed 7 and 60 seconds.
    for (const char* line : {"enter machine 2", "enter machine 2 45", "enter machine 3 seed 7",
                             "enter machine 3 seed 7 60", "back", "back 5"}) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_TRUE(Script::parse(std::string(line) + "\n", steps, error)) << line << ": " << error;
        // One line gives exactly one step, whichever optional parts it has.
        ASSERT_EQ(steps.size(), 1u) << line;
    }
}

TEST(ScriptLobbySteps, RefusesMalformedOnesNamingTheirLine) {
    const char* const machine = "line 1: enter machine THEME [seed N] [SECONDS]";
    // Two usage texts occur here, so each line carries the one it should get.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"enter machine", machine},
        {"enter machine 0", machine},
        {"enter machine two", machine},
        {"enter machine 3 seed", machine},
        {"enter machine 3 seed -1", machine},
        {"enter machine 3 seed 7 inf", machine},
        {"enter machine 3 7 8", machine},
        {"back now", "line 1: back [SECONDS]"},
        {"back 1 2", "line 1: back [SECONDS]"},
    };
    // In "enter machine 3 7 8" the 7 could be the seconds, which leaves 8 as a surplus word. "inf"
    // is refused although it reads as a floating-point number.
    for (const auto& c : cases) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_FALSE(Script::parse(std::string(c.line) + "\n", steps, error)) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
    }
}

} // namespace
