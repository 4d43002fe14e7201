#pragma once
// Shared pieces of the collection tests: hotels, a player and collection counts in the game
// state, answers of the collection requests, links that record what the screens open, and the
// lookups of a board's slots.
#include "GameTest.h"
#include "NodeLookup.h"
#include "ScreenDriver.h"

#include "Button.h"
#include "CollectionBoard.h"
#include "CollectionRules.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "Model.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "media/SpriteFrameCache.h"

#include <string>
#include <vector>

namespace collectiontest {

using testsupport::all;
using testsupport::ScreenDriver;

inline Model::HotelPacket* addHotel(int version = 1, int openLevel = 1, const std::string& url = "") {
    auto* hotel = new Model::HotelPacket();
    hotel->openLevel = openLevel;
    hotel->version = version;
    hotel->url = url;
    hotel->checksum = std::string(32, '0');
    hotel->hotelId = static_cast<int>(StaticVars::s_hotelPacket.size()) + 1;
    StaticVars::s_hotelPacket.pushBack(hotel);
    hotel->release();
    return hotel;
}

inline Model::UserPacket* setPlayer(int level, long long coins = 5000) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = level;
    user->coins = coins;
    user->chips = 40;
    user->checkCode = "abc";
    user->freeSpin.assign(10, 0);
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

// Sixteen counts of one value, with some slots set apart.
inline std::vector<int> counts(int all, std::vector<std::pair<int, int>> except = {}) {
    std::vector<int> c(collection::kItemCount, all);
    for (auto [slot, value] : except) c[static_cast<std::size_t>(slot)] = value;
    return c;
}

inline void setCollection(int hotel, const std::vector<int>& items, int rewarded = 0) {
    StaticVars::s_collections[hotel] = items;
    if (StaticVars::s_rewarded.size() < static_cast<std::size_t>(hotel)) StaticVars::s_rewarded.resize(hotel, 0);
    StaticVars::s_rewarded[static_cast<std::size_t>(hotel - 1)] = rewarded;
}

inline std::string join(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

// A successful answer carrying one hotel's new counts and rewards taken, and the player's coins.
inline std::string collectionAnswer(int hotel, const std::vector<int>& items, int rewarded, long long coins = 5000) {
    std::vector<int> taken(static_cast<std::size_t>(hotel), 0);
    taken.back() = rewarded;
    return R"({"result_packet":{"status":0},"user_packet":{"user_id":"7","coins":")" + std::to_string(coins) +
           R"("},"collection_packet":[{"id":)" + std::to_string(hotel) + R"(,"values":[)" + join(items) +
           R"(]}],"collection_info_packet":{"completion":[],"rewarded":[)" + join(taken) + "]}}";
}

// Records what the collection screens open; each screen link gives a plain scene.
struct Opened {
    std::vector<std::vector<int>> boards; // from, hotel, theme
    std::vector<int> lobbies, shopTabs;
    std::vector<std::pair<int, int>> rooms;
    int overviews = 0, streets = 0;
    bool refuseLobby = false;

    void install() {
        GameLinks& links = GameLinks::get();
        links.collectionDetailScene = [this](int from, int hotel, int theme) {
            boards.push_back({from, hotel, theme});
            return engine::Scene::create();
        };
        links.collectionScene = [this] {
            ++overviews;
            return engine::Scene::create();
        };
        links.mainScene = [this] {
            ++streets;
            return engine::Scene::create();
        };
        links.lobbyScene = [this](int hotel) -> engine::Scene* {
            lobbies.push_back(hotel);
            return refuseLobby ? nullptr : engine::Scene::create();
        };
        links.cardSelectScene = [this](int hotel, int theme) {
            rooms.emplace_back(hotel, theme);
            return engine::Scene::create();
        };
        links.shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
    }
};

// Whether a sprite shows the named frame of the sprite frame cache.
inline bool shows(engine::Sprite* sprite, const std::string& frame) {
    return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
}

// The count a badge shows, "" while it or its label is hidden.
inline std::string badgeText(engine::Node* badge) {
    if (!badge || !badge->isVisible()) return "";
    auto* label = dynamic_cast<engine::Label*>(badge->getChildByTag(collection::kTagCountLabel));
    return label && label->isVisible() ? label->getString() : "";
}

class CollectionTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::s_isSoundOn = true;
        useScriptedNetwork();
        setPlayer(5);
        opened.install();
    }
    Opened opened;
};

} // namespace collectiontest
