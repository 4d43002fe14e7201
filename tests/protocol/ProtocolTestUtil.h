#pragma once
// Shared pieces of the protocol suites: fixture files and a clean game state per test.
#include "GameTest.h"
#include "StaticVars.h"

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

// A clean game state before and after each test, and no engine object outliving it.
using ProtocolTest = testsupport::GameTest;

} // namespace protocoltest
