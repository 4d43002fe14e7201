#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

using namespace engine;

namespace {

std::vector<uint32_t> draws(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::arc4random());
    return out;
}

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::seed(1); }
};

TEST_F(RandomTest, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    Random::seed(42);
    auto first = draws(64);
    Random::seed(42);
    EXPECT_EQ(draws(64), first);
    Random::seed(43);
    EXPECT_NE(draws(64), first);
    // Not a degenerate generator: the draws are spread out.
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 60u);
}

TEST_F(RandomTest, SequenceIsFixedAcrossPlatforms) {
    // PCG32 from seed 42: these values must never change, or saved test expectations drift.
    Random::seed(42);
    EXPECT_EQ(draws(3), (std::vector<uint32_t>{3270867926u, 1795671209u, 1924641435u}));
    Random::seed(0);
    auto zero = draws(2);
    EXPECT_NE(zero[0], 0u);  // seed 0 still yields a live sequence
    EXPECT_NE(zero[0], zero[1]);
}

TEST_F(RandomTest, ScriptedValuesComeFirstThenTheSeededSequence) {
    Random::seed(7);
    auto seeded = draws(3);
    Random::seed(7);
    Random::script({5, 0, 0xFFFFFFFFu});
    Random::script(std::vector<uint32_t>{9});  // appended after the first script
    EXPECT_EQ(draws(4), (std::vector<uint32_t>{5, 0, 0xFFFFFFFFu, 9}));
    EXPECT_EQ(draws(3), seeded);  // the script did not consume seeded draws
}

TEST_F(RandomTest, SeedDropsLeftoverScript) {
    Random::script({1, 2, 3});
    Random::seed(7);
    auto afterSeed = draws(3);
    Random::seed(7);
    EXPECT_EQ(draws(3), afterSeed);
    EXPECT_NE(afterSeed, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(RandomTest, ShuffleIsAPermutationRepeatableForASeed) {
    std::vector<int> balls(75);
    std::iota(balls.begin(), balls.end(), 1);
    auto a = balls;
    Random::seed(11);
    Random::shuffle(a.begin(), a.end());
    auto b = balls;
    Random::seed(11);
    Random::shuffle(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, balls);
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, balls);
}

} // namespace
