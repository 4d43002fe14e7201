// The card selection's step of the host's script, "choose cards N [auto M|skip]", taken and
// refused.
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Script;
using host::Step;

namespace {

TEST(ScriptCardSteps, TakesCardCountsWithAnAutoDaubChoiceOrSkip) {
    for (const char* line : {"choose cards 1", "choose cards 6", "choose cards 4 auto 3", "choose cards 3 auto 3",
                             "choose cards 3 skip"}) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_TRUE(Script::parse(std::string(line) + "\n", steps, error)) << line << ": " << error;
        EXPECT_EQ(steps.size(), 1u) << line;
    }
}

TEST(ScriptCardSteps, RefusesMalformedOnesNamingTheirLine) {
    for (const char* line : {"choose", "choose cards", "choose cards 0", "choose cards 7", "choose cards two",
                             "choose card 2", "choose cards 3 auto", "choose cards 3 auto 0", "choose cards 3 auto 4",
                             "choose cards 3 skip 1", "choose cards 3 later", "choose cards 3 auto 2 5"}) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_FALSE(Script::parse(std::string(line) + "\n", steps, error)) << line;
        EXPECT_EQ(error, "line 1: choose cards N [auto M|skip]") << line;
    }
}

} // namespace
