#pragma once
// Shared pieces of the protocol suites: fixture files and a clean game state per test.
#include "StaticVars.h"
#include "base/Ref.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace protocoltest {

inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/protocol/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts the game state back to its start values.
inline void resetGameState() {
    StaticVars::s_message_life = 5;
    StaticVars::s_autodaub_base_cost = 2;
    StaticVars::s_cardchange_base_cost = 2;
    StaticVars::s_daily_base = 500;
    StaticVars::s_daily_level_base = 100;
    StaticVars::s_bonus_coin = 200;
    StaticVars::s_bonus_chip = 5;
    StaticVars::s_maxBetInfo.clear();
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = nullptr;
    if (StaticVars::s_bingoPacket) StaticVars::s_bingoPacket->release();
    StaticVars::s_bingoPacket = nullptr;
    StaticVars::s_collections.clear();
    StaticVars::s_rewarded.clear();
}

// Clean game state before, and after: every Ref made during the test is gone once the pool drains.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AutoreleasePool::drain();
        resetGameState();
        _liveBefore = engine::Ref::liveCount();
    }
    void TearDown() override {
        resetGameState();
        engine::AutoreleasePool::drain();
        EXPECT_EQ(engine::Ref::liveCount(), _liveBefore) << "engine objects leaked";
    }

private:
    long _liveBefore = 0;
};

} // namespace protocoltest
