#pragma once
// Shared pieces of the street tests: hotels, themes and a player in the game state, links that
// record what the street opens, and the main screen on the stage with lookups of its buildings.
#include "GameTest.h"
#include "NodeLookup.h"
#include "ScreenDriver.h"

#include "Button.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "MainScene.h"
#include "Model.h"
#include "StaticVars.h"
#include "StreetLayout.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"

#include <string>
#include <vector>

namespace lobbytest {

using testsupport::all;
using testsupport::labelWithText;

struct HotelSpec {
    int openLevel = 1;
    int version = 2;
    std::string themes; // "1,2,3"
};

inline Model::HotelPacket* addHotel(const HotelSpec& spec) {
    auto* hotel = new Model::HotelPacket();
    hotel->hotelId = static_cast<int>(StaticVars::s_hotelPacket.size()) + 1;
    hotel->openLevel = spec.openLevel;
    hotel->version = spec.version;
    hotel->machineTheme = spec.themes;
    hotel->name = "Hotel " + std::to_string(hotel->hotelId);
    StaticVars::s_hotelPacket.pushBack(hotel);
    hotel->release();
    return hotel;
}

inline Model::ThemePacket* addTheme(const std::string& category, int type, int hotel, long long jackpot = 0) {
    auto* theme = new Model::ThemePacket();
    theme->category = category;
    theme->type = type;
    theme->hotelId = hotel;
    theme->jackpotCoin = jackpot;
    theme->name = category + " " + std::to_string(StaticVars::s_themePacket.size() + 1);
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    return theme;
}

inline Model::UserPacket* setPlayer(int level) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = level;
    user->coins = 1000;
    user->maxExp = 100;
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

// What the street asks of the screens it does not own.
struct Links {
    std::vector<int> lobbies;
    bool lobbyBuilds = true;
    void install() {
        GameLinks::get().lobbyScene = [this](int hotel) -> engine::Scene* {
            lobbies.push_back(hotel);
            return lobbyBuilds ? engine::Scene::create() : nullptr;
        };
    }
};

class StreetTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Nothing listens there: the lobby sync fails fast.
        HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
        links.install();
        // An event without a picture: the street's entry sends no event check and opens no popup,
        // so the only request these tests see is the street's own.
        StaticVars::s_eventPacket = new Model::EventPacket();
    }
    void TearDown() override {
        screen = nullptr;
        GameTest::TearDown();
    }

    // Four themes: 1 slot, 2 jackpot slot (hotel 2), 3 auto-daub bingo (hotel 3), 4 bingo.
    void standardThemes() {
        addTheme("slot", 1, 1);
        addTheme("slot", THEME_KIND_JACKPOT, 2, 123456);
        addTheme("bingo", THEME_KIND_AUTO_DAUB, 3);
        addTheme("bingo", 1, 1);
    }

    MainScene* open() {
        engine::Scene* scene = MainScene::scene();
        if (!scene) return nullptr;
        runScene(scene);
        screen = dynamic_cast<MainScene*>(scene->getChildByTag(TAG_MAIN_SCENE));
        return screen;
    }

    engine::Node* street() const { return screen ? screen->rootNode->getChildByTag(MainScene::TAG_STREET) : nullptr; }
    Button* building(int position) const {
        engine::Node* s = street();
        return s ? dynamic_cast<Button*>(s->getChildByTag(position)) : nullptr;
    }
    engine::Sprite* picture(int position) const {
        Button* b = building(position);
        return b ? dynamic_cast<engine::Sprite*>(b->getChildByTag(1000)) : nullptr;
    }
    StreetLayout layout() const {
        return StreetLayout(screen->visibleWidth - screen->designWidth,
                            static_cast<int>(StaticVars::s_hotelPacket.size()));
    }
    // A window point of the root node's design space.
    engine::Vec2 world(float x, float y) const { return screen->rootNode->convertToWorldSpace(engine::Vec2(x, y)); }

    Links links;
    MainScene* screen = nullptr;
};

} // namespace lobbytest
