/*
 * Fills the game state that a lobby reads from StaticVars, puts a LobbyScene on the stage and
 * hands tests its nodes. LobbyTest writes that state by hand on a scripted network, while
 * LobbyServerTest gets it from start(), which launches a server, points HttpUtil at it and logs
 * in, so start() comes before open(). Both fixtures install an Opened whose link callbacks capture
 * its address, which is why the recorder is a member and not a local. open() builds the scene,
 * runs it and then searches it for the LobbyScene; that pointer is borrowed and is dropped in
 * TearDown before the base class cleans up.
 */
#pragma once
// Shared pieces of the lobby tests: hotels, themes and a player in the game state, links that
// record what a lobby opens, a lobby on the stage, and the lookups of its machines and its bar.
#include "GameServerFixture.h"
#include "GameTest.h"
#include "NodeLookup.h"
#include "ScreenDriver.h"
#include "SendRequest.h"

#include "BottomBar.h"
#include "Button.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "LobbyScene.h"
#include "Model.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lobbytest {

using testsupport::all;
using testsupport::ScreenDriver;

// The id is the list size plus one, so the order of the calls numbers the hotels: on an empty list
// the first becomes 1 and the second 2. The kinds and themes are comma lists matched by position,
// as in "slot,bingo" with "4,5".
inline Model::HotelPacket* addHotel(const std::string& kinds, const std::string& themes, int openLevel = 1,
                                    int version = 1) {
    auto* hotel = new Model::HotelPacket();
    hotel->machineType = kinds;
    hotel->machineTheme = themes;
    hotel->openLevel = openLevel;
    hotel->version = version;
    hotel->hotelId = static_cast<int>(StaticVars::s_hotelPacket.size()) + 1;
    StaticVars::s_hotelPacket.pushBack(hotel);
    // Gives up the reference from new; the list keeps its own, so the returned pointer is borrowed
    // and good while the packet stays listed.
    hotel->release();
    return hotel;
}

// A theme without a pack to install (version 0): always ready.
inline Model::ThemePacket* addTheme(const std::string& category, int type = 1, int columns = 5, int hotel = 1) {
    auto* theme = new Model::ThemePacket();
    theme->category = category;
    theme->type = type;
    theme->columnCount = columns;
    theme->hotelId = hotel;
    theme->betMin = 100;
    theme->bgmId = category == "bingo" ? 11 : 1;
    theme->payout = {{10, 30}, {10, 20}, {100, 500}, {0, 1}};
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    return theme;
}

// Replaces the player instead of editing it, so a pointer from an earlier call must not be used
// afterwards. The bonusDate is the seconds left to the next bonus: 100 gives a countdown, 0 a
// bonus that is ready.
inline Model::UserPacket* setPlayer(int level, float bonusDate = 100) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = level;
    user->coins = 5000;
    user->chips = 40;
    user->bonusDate = bonusDate;
    user->checkCode = "abc";
    user->freeSpin.assign(10, 0);
    // The static pointer owns the reference from new, so the old player is released before it is
    // overwritten and the new one is not released here, unlike the packets above.
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

// The bytes of a PNG header of that size: enough for the picture cache and the engine.
inline std::string pngBytes(uint32_t width, uint32_t height) {
    // PNG stores its integers with the high byte first: 96 becomes 00 00 00 60 in hex.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length field counts the data alone, while the checksum covers the kind and the data.
    // IEND therefore has length 0 but still a checksum over its four letters.
    auto chunk = [&](const std::string& kind, const std::string& data) {
        std::string body = kind + data;
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
    };
    // The explicit length of 5 keeps the zero bytes, where a plain C string would end at the first
    // of them. With the two sizes this makes the 13 bytes an IHDR must have.
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", "");
}

// Records what the lobby and its bar open; each screen link gives a plain scene.
struct Opened {
    std::vector<std::pair<int, int>> slots;  // theme, columns
    std::vector<std::pair<int, int>> rooms;  // hotel, theme
    std::vector<int> shopTabs, socialTabs, leaderboards;
    int streets = 0;
    // The scene made by the latest slot, card select or street link. It is not retained here, so
    // it is good only while the engine holds it.
    engine::Scene* lastScene = nullptr;

    // Overwrites the global links with callbacks that write into this object, so it must not be
    // moved or destroyed while a screen can still call them. Passing false leaves cardSelectScene
    // as it was.
    void install(bool withCardSelect = true) {
        GameLinks& links = GameLinks::get();
        links.slotScene = [this](int theme, int columns) {
            slots.emplace_back(theme, columns);
            return lastScene = engine::Scene::create();
        };
        if (withCardSelect)
            links.cardSelectScene = [this](int hotel, int theme) {
                rooms.emplace_back(hotel, theme);
                return lastScene = engine::Scene::create();
            };
        links.mainScene = [this] {
            ++streets;
            return lastScene = engine::Scene::create();
        };
        links.shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
        links.socialLayer = [this](int tab) {
            socialTabs.push_back(tab);
            return engine::Node::create();
        };
        links.leaderboardLayer = [this](int theme) {
            leaderboards.push_back(theme);
            return engine::Node::create();
        };
    }
};

// The cabinet of a theme in a lobby, and a button on it by picture.
inline engine::Node* cabinet(LobbyScene* lobby, int theme) { return lobby->rootNode->getChildByTag(theme); }
// The theme number serves as a tag twice, for the cabinet under the root node and for the button
// under the cabinet. Gives null when there is no such cabinet or the tagged child is not a Button.
inline Button* playButton(LobbyScene* lobby, int theme) {
    engine::Node* c = cabinet(lobby, theme);
    return c ? dynamic_cast<Button*>(c->getChildByTag(theme)) : nullptr;
}
// Compares the end of the texture name, so the picture can be given without its folder; the first
// match wins.
inline Button* buttonOn(engine::Node* root, const std::string& picture) {
    for (Button* b : all<Button>(root))
        if (testsupport::endsWith(testsupport::textureOf(b), picture)) return b;
    return nullptr;
}
inline std::vector<std::string> labelTexts(engine::Node* root) {
    std::vector<std::string> texts;
    for (engine::Label* label : all<engine::Label>(root)) texts.push_back(label->getString());
    return texts;
}

// Hotel 1 "slot,slot,bingo" on themes 1, 2, 3; hotel 2 (level 3) a jackpot machine and an
// auto-daub room on themes 4, 5; a level-2 player whose bonus is 100 s away.
class LobbyTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::s_isSoundOn = true;
        StaticVars::s_isMusicOn = true;
        useScriptedNetwork();
        addHotel("slot,slot,bingo", "1,2,3");
        addHotel("slot,bingo", "4,5", 3);
        addTheme("slot", 1, 3);
        addTheme("slot", 1, 5);
        addTheme("bingo", 1, 4);
        addTheme("slot", 3, 5, 2)->fixedCost = 1000000;
        addTheme("bingo", 10, 5, 2);
        setPlayer(2);
        opened.install();
    }
    void TearDown() override {
        lobby = nullptr;
        GameTest::TearDown();
    }

    // The member and the result are set together, so a failed open leaves null in `lobby` and not
    // the lobby from before.
    LobbyScene* open(int hotel) {
        // A scene change still fading finishes first.
        if (lobby || !opened.slots.empty() || !opened.rooms.empty()) frames.advance(1.5);
        engine::Scene* scene = LobbyScene::scene(hotel);
        if (!scene) return lobby = nullptr;
        runScene(scene);
        const std::vector<LobbyScene*> lobbies = all<LobbyScene>(scene);
        return lobby = lobbies.empty() ? nullptr : lobbies.front();
    }
    // Steps through a scene change's fade.
    void settle(double seconds = 1.2) { frames.advance(seconds); }

    Opened opened;
    LobbyScene* lobby = nullptr;
};

// A lobby against a real game server, its themes and hotels from a guest login.
class LobbyServerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::s_isSoundOn = true;
        StaticVars::s_isMusicOn = true;
        opened.install();
    }
    void TearDown() override {
        lobby = nullptr;
        GameTest::TearDown();
        server.stop();
    }

    // An ASSERT that fails in here leaves this function but not the test that called it. The
    // address is read after the start, once the server is up.
    void start(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(server.start(1, args));
        HttpUtil::setBaseAddress(server.baseURL());
        ASSERT_TRUE(login());
    }

    // Succeeds only with an accepted answer, a player in the game state and at least three themes,
    // enough for the lobbies the tests open.
    bool login() {
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, "lobby-device::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::",
            15);
        const bool ok = isResponseOK(response);
        if (ok) {
            StaticVars::updatePacket(response);
            StaticVars::s_themePacket.clear();
            StaticVars::s_hotelPacket.clear();
            // The lists get clones because the packets belong to the response, which is released
            // below.
            if (auto* themes = response->list<Model::ThemePacket>("THEME_PACKETS"))
                for (Model::ThemePacket* theme : *themes) StaticVars::s_themePacket.pushBack(theme->clone());
            if (auto* hotels = response->list<Model::HotelPacket>("HOTEL_PACKETS"))
                for (Model::HotelPacket* hotel : *hotels) StaticVars::s_hotelPacket.pushBack(hotel->clone());
        }
        releaseResponseData(response);
        return ok && StaticVars::s_userPacket && StaticVars::s_themePacket.size() >= 3;
    }

    LobbyScene* open(int hotel) {
        // A scene change still fading finishes first.
        if (lobby || !opened.slots.empty() || !opened.rooms.empty()) frames.advance(1.5);
        engine::Scene* scene = LobbyScene::scene(hotel);
        if (!scene) return lobby = nullptr;
        runScene(scene);
        const std::vector<LobbyScene*> lobbies = all<LobbyScene>(scene);
        return lobby = lobbies.empty() ? nullptr : lobbies.front();
    }

    // Steps frames while real time passes, since a real server answers on its own clock and not on
    // the frame clock. Gives false if the condition has not come true in time.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }

    testsupport::GameServerFixture server;
    Opened opened;
    LobbyScene* lobby = nullptr;
};

} // namespace lobbytest
