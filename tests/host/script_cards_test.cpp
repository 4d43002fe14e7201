// The card selection's step of the host's script, "bingo cards N [auto M|skip]", taken and
// refused.
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Script;
using host::Step;

namespace {

TEST(ScriptCardSteps, TakesCardCountsWithAnAutoDaubChoiceOrSkip) {
    // One and six are the ends of the accepted range of cards. The auto choice and skip each
    // follow the count, and both may be left out.
    for (const char* line : {"bingo cards 1", "bingo cards 6", "bingo cards 4 auto 3", "bingo cards 3 auto 3",
                             "bingo cards 3 skip"}) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_TRUE(Script::parse(std::string(line) + "\n", steps, error)) << line << ": " << error;
        EXPECT_EQ(steps.size(), 1u) << line;
    }
}

TEST(ScriptCardSteps, RefusesMalformedOnesNamingTheirLine) {
    // 0 and 7 lie just outside the card range, 0 and 4 just outside the auto range of 1 to 3. The
    // lines ending in "skip 1" and "auto 2 5" are complete steps with one word too many.
    for (const char* line : {"bingo cards", "bingo cards 0", "bingo cards 7", "bingo cards two", "bingo cards 3 auto",
                             "bingo cards 3 auto 0", "bingo cards 3 auto 4", "bingo cards 3 skip 1", "bingo cards 3 later",
                             "bingo cards 3 auto 2 5"}) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_FALSE(Script::parse(std::string(line) + "\n", steps, error)) << line;
        // The whole message is compared, so each kind of mistake gives the same usage text.
        EXPECT_EQ(error, "line 1: bingo cards N [auto M|skip]") << line;
    }
}

} // namespace
