/*
 * Builds the state a street test needs and puts the screen on stage with it: a player and
 * collections in StaticVars, pictures in the cache, then the screen itself through enterStreet().
 * The node lookups start from the street pointer that enterStreet() sets and give null while it is
 * unset. The server fixture adds a running game-server: start() has to come before login(),
 * because it sets the address that requests go to, and login() then fills the same globals from
 * the server's answer. waitFor() steps frames until such an answer shows its effect.
 */
#pragma once
// Shared pieces of the wheel and street popup tests: a player in the game state, the main screen
// on stage with a top bar, and lookups of the wheel's nodes.
#include "Button.h"
#include "BaseScreen.h"
#include "GameLinks.h"
#include "GameTest.h"
#include "NodeLookup.h"

#include "MainScene.h"
#include "RouletteLayer.h"
#include "StaticVars.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "base/Director.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wheel {

// The global takes over the reference that new gives, and the player it held before is released,
// so a pointer from an earlier call must not be used after the next one. The caller does not
// release the result.
inline Model::UserPacket* setPlayer(int level, long long coins, int dailyEvent) {
    auto* user = new Model::UserPacket();
    user->userId = 77;
    user->level = level;
    user->coins = coins;
    user->minExp = 0;
    user->maxExp = 1000;
    user->dailyEvent = static_cast<float>(dailyEvent);
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

// n hotels with a complete collection.
inline void completeCollections(int n) {
    // Hotels are numbered from 1 and each gets 16 entries of 1. Earlier collections are dropped,
    // so n = 0 leaves none.
    StaticVars::s_collections.clear();
    for (int h = 1; h <= n; ++h) StaticVars::s_collections[h] = std::vector<int>(16, 1);
}

// A PNG that the engine can size (signature, IHDR, IEND).
inline std::string pngBytes(uint32_t width, uint32_t height) {
    // PNG stores its integers with the most significant byte first: 600 is 0x00000258 and becomes
    // the bytes 00 00 02 58.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& kind, const std::string& data) {
        std::string body = kind + data;
        // The checksum covers the kind and the data, but not the length written in front of them.
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
    };
    // The length 5 is given explicitly because the literal holds zero bytes, at which a string
    // built from a plain pointer would stop. With the two sizes the block is 4 + 4 + 5 = 13 bytes
    // long.
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", "");
}

// Stores a picture in the cache as a download would have.
inline void cachePicture(const std::string& address, uint32_t width = 600, uint32_t height = 400) {
    // The size is taken from the string, since the bytes contain zeros.
    const std::string bytes = pngBytes(width, height);
    CommonLayer::storePicture(address, bytes.data(), bytes.size());
}

inline std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    return label ? label->getString() : std::string("<none>");
}

// The main screen of a player, on stage, with a top bar (tag 1101, z 100) when the screen has none.
class StreetTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        testsupport::GameTest::SetUp();
        StaticVars::s_isSoundOn = true;
        StaticVars::s_isMusicOn = true;
    }
    void TearDown() override {
        // The pointer is not owned, so it is dropped before the base teardown, after which the
        // screen may be gone.
        street = nullptr;
        testsupport::GameTest::TearDown();
    }

    MainScene* enterStreet() {
        engine::Scene* scene = MainScene::scene();
        if (!scene) return nullptr;
        // The street is found by its type, and the last match wins. Without a match the pointer
        // keeps its earlier value, which is why tests that enter more than once set it to null
        // first.
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<MainScene*>(child)) street = found;
        // The bar goes in before runScene, so it is already a child when the scene starts running.
        if (street && !street->getChildByTag(TAG_TOP_BAR))
            if (TopBar* bar = TopBar::create([](Button*) {})) street->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
        runScene(scene);
        return street;
    }
    RouletteLayer* wheelLayer() const {
        return street ? dynamic_cast<RouletteLayer*>(street->getChildByTag(TAG_ROULETTE_LAYER)) : nullptr;
    }
    TopBar* topBar() const { return street ? dynamic_cast<TopBar*>(street->getChildByTag(TAG_TOP_BAR)) : nullptr; }
    // Goes from the street to the wheel layer to its panel and gives null as soon as one of them
    // is missing, so a test can also use it to check that the wheel is closed.
    engine::Node* board() const {
        RouletteLayer* layer = wheelLayer();
        return layer && layer->panel ? layer->panel->getChildByTag(RouletteLayer::TAG_PANEL_BG) : nullptr;
    }
    engine::Node* disc() const {
        RouletteLayer* layer = wheelLayer();
        return layer && layer->wheel ? layer->wheel->getChildByTag(RouletteLayer::TAG_DISC) : nullptr;
    }
    Button* spinButton() const {
        RouletteLayer* layer = wheelLayer();
        return layer && layer->wheel ? dynamic_cast<Button*>(layer->wheel->getChildByTag(RouletteLayer::TAG_SPIN_BUTTON))
                                     : nullptr;
    }

    MainScene* street = nullptr;
};

} // namespace wheel

#include "GameServerFixture.h"
#include "HttpUtil.h"
#include "SendRequest.h"

#include <rapidjson/document.h>

#include <chrono>
#include <functional>

namespace wheel {

// The main screen against a real game-server (fixtures: the default, or a variant folder under
// server/variants).
class StreetServerTest : public StreetTest {
protected:
    // The screen is torn down while the server is still up; the server stops last.
    void TearDown() override {
        StreetTest::TearDown();
        server.stop();
    }
    void start(const std::string& variant = "", unsigned long long seed = 5) {
        std::vector<std::string> args;
        if (!variant.empty()) args = {"--fixtures", std::string(PROJECT_SOURCE_DIR_PATH) + "/server/variants/" + variant};
        // A failed ASSERT leaves only this function, so the base address stays as it was and the
        // calling test runs on.
        ASSERT_TRUE(server.start(seed, args));
        HttpUtil::setBaseAddress(server.baseURL());
    }
    // A guest login that keeps the player, the event and the news as the loading screen would.
    bool login(const std::string& device) {
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, device + "::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::", 15);
        // A login that got no answer in time arrives here as a null response.
        const bool ok = isResponseOK(response);
        if (ok) {
            StaticVars::updatePacket(response);
            if (auto* event = response->packetAs<Model::EventPacket>("EVENT_PACKET")) {
                // The event belongs to the response released below, so a copy is kept, and the
                // retain gives the global a reference of its own to match the release made when it
                // is replaced.
                Model::EventPacket* kept = event->clone();
                kept->retain();
                if (StaticVars::s_eventPacket) StaticVars::s_eventPacket->release();
                StaticVars::s_eventPacket = kept;
            }
            // The list is replaced as a whole, so a second login does not add its news to the
            // first one's.
            StaticVars::s_newsPacket.clear();
            if (auto* news = response->list<Model::NewsPacket>("NEWS_PACKETS"))
                for (Model::NewsPacket* entry : *news) StaticVars::s_newsPacket.pushBack(entry->clone());
        }
        // Done whether or not the login succeeded, because sendAndWait leaves the release to its
        // caller.
        releaseResponseData(response);
        // A good status is not enough: without a player in the global state the login counts as
        // failed.
        return ok && StaticVars::s_userPacket;
    }
    // Limited by real time and not by a number of frames, because the server answers at its own
    // pace.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }
    // The decoded fields of the requests to a path the server saw.
    std::vector<std::vector<std::string>> requestsTo(const std::string& path) {
        std::vector<std::vector<std::string>> out;
        rapidjson::Document doc;
        doc.Parse(server.get("/_test/requests").body.c_str());
        // A body that does not parse, or is not an array, gives an empty list, which a test sees
        // as no requests.
        if (!doc.IsArray()) return out;
        for (const auto& entry : doc.GetArray()) {
            // The path may match anywhere in the recorded one, so a fragment is enough.
            if (std::string(entry["path"].GetString()).find(path) == std::string::npos) continue;
            std::vector<std::string> fields;
            for (const auto& f : entry["fields"].GetArray()) fields.push_back(f.GetString());
            out.push_back(fields);
        }
        return out;
    }

    testsupport::GameServerFixture server;
};

} // namespace wheel
