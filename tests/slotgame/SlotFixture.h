/*
 * Puts slot themes and a player into the global StaticVars state and opens a machine scene on top
 * of them. SlotTest::SetUp clears that state, points requests at a dead address, adds the themes
 * and the player, then hooks the machine's links to the Links counters. A test calls open and
 * reads those counters or searches the node tree. TearDown clears the hooks and the state again,
 * since both are global and would reach the next test.
 */
#pragma once
// Shared pieces of the slot machine tests: themes and a player in the game state, hooks that
// record what the machine opens, and lookups in the screen's tree.
#include "EngineTest.h"
#include "NodeLookup.h"

#include "CommonLayer.h"
#include "HttpUtil.h"
#include "Model.h"
#include "MachineScene.h"
#include "SlotGameScene.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"

#include <string>
#include <vector>

namespace slottest {

using testsupport::all;
using testsupport::labelWithText;

// Matches by suffix, so a tail of "item_1.png" also counts a texture named "big_item_1.png"; pass
// enough of the path to tell them apart.
inline int spritesShowing(engine::Node* root, const std::string& fileTail) {
    int count = 0;
    for (engine::Sprite* sprite : all<engine::Sprite>(root))
        if (testsupport::endsWith(testsupport::textureOf(sprite), fileTail)) ++count;
    return count;
}

inline void clearGameState() {
    StaticVars::s_themePacket.clear();
    StaticVars::s_hotelPacket.clear();
    StaticVars::s_maxBetInfo.clear();
    // Setting the pointer to null after the release lets SetUp and TearDown both call this without
    // releasing one player twice.
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = nullptr;
    StaticVars::s_isSoundOn = true;
}

// Themes are numbered from 1 in the order they are added, so the order of calls decides what
// open(theme) shows.
inline Model::ThemePacket* addTheme(int type, int columns, int hotel, int betMin = 100, int line = 5) {
    auto* theme = new Model::ThemePacket();
    theme->category = "slot";
    theme->type = type;
    theme->columnCount = columns;
    theme->hotelId = hotel;
    theme->betMin = betMin;
    theme->line = line;
    theme->payout.assign(10, Model::IntList(columns, 0));
    StaticVars::s_themePacket.pushBack(theme);
    // Gives up the creation reference; the list's own keeps the theme alive, so SetUp can still
    // set fixedCost through the returned pointer until the list is cleared.
    theme->release();
    return theme;
}

inline Model::UserPacket* setPlayer(int level, long long coins, int keys = 0) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = level;
    user->coins = coins;
    user->keys = keys;
    user->minExp = 0;
    user->maxExp = 1000;
    user->checkCode = "abc";
    user->maxBet = 500;
    // The old player is released first, and the new one's creation reference passes to
    // s_userPacket. Pointers from an earlier call must not be used afterwards.
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

// Records what the machine asks of the screens it does not own.
struct Links {
    std::vector<int> shopTabs;
    int lobbyCalls = 0;
    int mainCalls = 0;
    // The hooks capture this object, so it must stay in place and outlive them; SlotTest::TearDown
    // resets them while links still exists.
    void install() {
        SlotGameSceneLinks::shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
        SlotGameSceneLinks::lobbyScene = [this](int) {
            ++lobbyCalls;
            return engine::Scene::create();
        };
        SlotGameSceneLinks::mainScene = [this]() {
            ++mainCalls;
            return engine::Scene::create();
        };
    }
};

// The game state of six themes whose reel art is staged: 1 (3 reels), 2 (5), 3 (filler),
// 4 (4 reels), 5 (type 3, 5 reels), 6 (type 5, 5 reels).
class SlotTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CommonLayerJava::reset();
        SlotGameSceneLinks::reset();
        clearGameState();
        savedBase = HttpUtil::getBaseAddress();
        // Nothing listens there: a request fails fast.
        HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
        addTheme(1, 3, 1);
        addTheme(1, 5, 1);
        addTheme(1, 5, 1);
        addTheme(1, 4, 2);
        Model::ThemePacket* jackpot = addTheme(3, 5, 2, 1000, 25);
        jackpot->fixedCost = 25;
        jackpot->jackpotCoin = 5000;
        addTheme(5, 5, 3);
        StaticVars::s_maxBetInfo = {{1, 50}, {1, 200}, {5, 500}, {3, 300}};
        setPlayer(3, 100000);
        links.install();
    }
    void TearDown() override {
        machine = nullptr;
        EngineTest::TearDown();
        SlotGameSceneLinks::reset();
        clearGameState();
        HttpUtil::setBaseAddress(savedBase);
    }

    SlotGameScene* open(int theme) {
        // machineScene sets machine through its argument; without a scene nothing is run, so check
        // the returned pointer.
        engine::Scene* scene = testsupport::machineScene(theme, machine);
        if (scene) runScene(scene);
        return machine;
    }

    Links links;
    SlotGameScene* machine = nullptr;
    std::string savedBase;
};

} // namespace slottest
