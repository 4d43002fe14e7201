#pragma once
// Shared pieces of the start-up tests: the game state they touch, a running base screen, the real
// JVM with the stand-in activity, small file helpers.
#include "CommonLayer.h"
#include "EngineTest.h"
#include "JvmFixture.h"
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

namespace startup2 {

using testsupport::ActivityControl;

// Puts back every global of the game state that these tests change.
inline void resetGameState() {
    StaticVars::s_isMusicOn = true;
    StaticVars::s_isSoundOn = true;
    StaticVars::s_isNotificationOn = true;
    StaticVars::s_hotelPacket.clear();
    StaticVars::s_promotionPacket.clear();
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = nullptr;
    CommonLayerJava::reset();
    CommonLayer::setLoadingSceneFactory(nullptr);
}

template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (!root) return;
    if (T* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->getChildren()) collect(child, out);
}

// Every T of the subtree, depth first in child order.
template <class T>
std::vector<T*> all(engine::Node* root) {
    std::vector<T*> out;
    collect(root, out);
    return out;
}

inline std::string textureOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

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

// The engine fixture with the stand-in activity in a real JVM.
class ActivityScreenTest : public testsupport::JvmTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        testsupport::JvmTest::SetUp();
        resetGameState();
    }
    void TearDown() override {
        resetGameState();
        testsupport::JvmTest::TearDown();
    }

    CommonLayer* startScreen() {
        engine::Scene* scene = engine::Scene::create();
        screen = CommonLayer::create();
        scene->addChild(screen);
        runScene(scene);
        return screen;
    }

    // Waits until the activity's threads have called every entry point they were going to.
    static void settle() { ASSERT_TRUE(ActivityControl::awaitIdle()); }
    static std::vector<std::string> callsNamed(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& c : ActivityControl::calls())
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }

    CommonLayer* screen = nullptr;
};

} // namespace startup2
