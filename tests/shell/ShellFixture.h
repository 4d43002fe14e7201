#pragma once
// Shared pieces of the app shell's tests: the game state they touch, a running base screen, the real
// JVM with the stand-in activity, the loopback HTTP server, small file helpers.
#include "../http/HttpTestServer.h"

#include "BaseScreen.h"
#include "CommonLayer.h"
#include "GameTest.h"
#include "JvmFixture.h"
#include "NodeLookup.h"
#include "StaticVars.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "media/Texture2D.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace shell {

using testsupport::ActivityControl;

// The three switches as a player who never turned them off has them.
inline void switchesOn() {
    StaticVars::s_isMusicOn = true;
    StaticVars::s_isSoundOn = true;
    StaticVars::s_isNotificationOn = true;
}

using testsupport::all;
using testsupport::endsWith;
using testsupport::textureOf;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A PNG that the engine can size (signature, IHDR, IEND).
inline std::string pngBytes(uint32_t width, uint32_t height) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& kind, const std::string& data) {
        std::string body = kind + data;
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
    };
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", "");
}

// The game fixture with the stand-in activity in a real JVM.
class ActivityScreenTest : public testsupport::JvmGameTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        testsupport::JvmGameTest::SetUp();
        switchesOn();
    }

    CommonLayer* startScreen() {
        runScene(testsupport::baseScreenScene(screen));
        return screen;
    }

    CommonLayer* screen = nullptr;
};

// The game fixture with tests/fixtures/http_server.py on a loopback port, one for the suite.
class HttpServerTest : public testsupport::GameTest {
protected:
    static void SetUpTestSuite() {
        server = new httptest::HttpTestServer();
        started = server->start();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        testsupport::GameTest::SetUp();
        ASSERT_TRUE(started) << "could not start tests/fixtures/http_server.py";
    }

    static std::string url(const std::string& path) { return server->url(path); }

    static inline httptest::HttpTestServer* server = nullptr;
    static inline bool started = false;
};

} // namespace shell
