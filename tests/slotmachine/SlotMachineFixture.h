#pragma once
// Shared pieces of the slot machine tests: the reel art, themes and a player in the game state,
// hooks that record what the machine opens, a machine on the stage or against the game server,
// results put together by hand, and lookups in the screen's tree.
#include "GameServerFixture.h"
#include "GameTest.h"
#include "NodeLookup.h"
#include "SendRequest.h"

#include "CommonLayer.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "Model.h"
#include "MachineScene.h"
#include "SlotGameScene.h"
#include "SlotPanel.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "media/SpriteFrameCache.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace slotmachine {

using testsupport::all;
using testsupport::labelWithText;

// The staged atlas of a theme (the pack's item sheet), as the machine screen loads it.
inline void loadThemeAtlas(int theme) {
    char plist[64];
    std::snprintf(plist, sizeof plist, "theme%d/item_%d.plist", theme, theme);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

// The "num_xp_" digits live in the app's number atlas; the tests register them by hand.
inline void registerGemDigits() {
    for (char c = '0'; c <= '9'; ++c)
        engine::SpriteFrameCache::getInstance()->registerTestFrame(std::string("num_xp_") + c + ".png",
                                                                   engine::Size(24, 30));
}

inline int spritesShowing(engine::Node* root, const std::string& fileTail) {
    int count = 0;
    for (engine::Sprite* sprite : all<engine::Sprite>(root))
        if (testsupport::endsWith(testsupport::textureOf(sprite), fileTail)) ++count;
    return count;
}

// The count label of the machine's free-spin bar; null without the bar or its label.
inline engine::Label* freeSpinCounter(SlotGameScene* machine) {
    engine::Node* bar = machine->rootNode->getChildByTag(TAG_FREE_SPIN_BAR);
    return bar ? dynamic_cast<engine::Label*>(bar->getChildByTag(TAG_FREE_SPIN_COUNT)) : nullptr;
}

// The switches as a player who never turned them off has them.
inline void switchesOn() {
    StaticVars::s_isSoundOn = true;
    StaticVars::s_isMusicOn = true;
}

// A slot theme as the login's list gives it.
struct ThemeSpec {
    int type = 1;
    int columns = 5;
    int hotel = 1;
    int bonusType = 0;
    int betMin = 100;
    int line = 5;
};

inline Model::ThemePacket* addTheme(const ThemeSpec& spec) {
    auto* theme = new Model::ThemePacket();
    theme->category = "slot";
    theme->type = spec.type;
    theme->columnCount = spec.columns;
    theme->hotelId = spec.hotel;
    theme->betMin = spec.betMin;
    theme->line = spec.line;
    theme->bonusGameType = spec.bonusType;
    theme->bgmId = 1;
    theme->payout.assign(10, Model::IntList(spec.columns, 0));
    theme->bonusGameScore = {{10}, {50}, {100}};
    StaticVars::s_themePacket.pushBack(theme);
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
    user->freeSpin.assign(6, 0);
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

// Records what the machine asks of the screens it does not own.
struct Links {
    std::vector<int> shopTabs;
    int lobbyCalls = 0;
    int mainCalls = 0;
    void install() {
        GameLinks& links = GameLinks::get();
        links.shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
        links.lobbyScene = [this](int) {
            ++lobbyCalls;
            return engine::Scene::create();
        };
        links.mainScene = [this]() {
            ++mainCalls;
            return engine::Scene::create();
        };
    }
};

// A spin answer put together by hand.
struct Result {
    int totalScore = 0;
    bool isJackpot = false;
    int bonusCount = 0;
    Model::IntList winLines;
    Model::IntTable winPoint;
    Model::IntList winImageCount;
    Model::IntList scatterPoint;
    Model::IntList bonusPoint;
    long long jackpotEarned = 0;
    long long jackpotCurrent = 0;
};

// Six themes whose reel art is staged: 1 (3 reels, ladder bonus), 2 (5 reels, match), 3 (filler,
// no bonus game), 4 (4 reels, treasure), 5 (jackpot machine, type 3, one fixed bet of 25, high-low),
// 6 (type 5, 5 reels); hotels 1, 1, 1, 2, 2, 3. A level-3 player with 100,000 coins.
class SlotMachineTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        switchesOn();
        // Nothing listens there: a request fails fast.
        HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
        addTheme({1, 3, 1, 2});
        addTheme({1, 5, 1, 1});
        addTheme({1, 5, 1, 9});
        addTheme({1, 4, 2, 3});
        Model::ThemePacket* jackpot = addTheme({3, 5, 2, 4, 1000, 25});
        jackpot->fixedCost = 25;
        jackpot->jackpotCoin = 5000;
        addTheme({5, 5, 3, 4});
        StaticVars::s_maxBetInfo = {{1, 50}, {1, 200}, {5, 500}, {3, 300}};
        setPlayer(3, 100000);
        links.install();
    }
    void TearDown() override {
        machine = nullptr;
        GameTest::TearDown();
    }

    SlotGameScene* open(int theme) {
        engine::Scene* scene = testsupport::machineScene(theme, machine);
        if (scene) runScene(scene);
        return machine;
    }

    // Makes the result the machine's current answer, as the spin's answer would.
    void setResult(const Result& r) {
        auto* packet = new Model::SlotResultPacket();
        packet->totalScore = r.totalScore;
        packet->isJackpot = r.isJackpot;
        packet->bonusCount = r.bonusCount;
        packet->winLines = r.winLines;
        packet->winPoint = r.winPoint;
        packet->winImageCount = r.winImageCount;
        packet->scatterPoint = r.scatterPoint;
        packet->bonusPoint = r.bonusPoint;
        packet->jackpotEarned = r.jackpotEarned;
        packet->jackpotCurrent = r.jackpotCurrent;
        if (machine->slotResult) machine->slotResult->release();
        machine->slotResult = packet;
        machine->totalWin = r.totalScore;
        if (machine->isFreeSpin) {
            machine->freeSpinTotalWin += r.totalScore;
            machine->freeSpinPlayed += 1;
        }
    }

    // Lands the reels on a plain grid, so that the result's cells exist.
    bool land() {
        SlotPanel* panel = machine->slotPanel;
        SlotPanel::Grid grid(machine->columnCount, std::vector<int>{1, 2, 3});
        bool stopped = false;
        panel->startSpin();
        if (!panel->stopSpin(grid, [&stopped](engine::Node*) { stopped = true; }, 0, -1)) return false;
        frames.stepUntil([&] { return stopped; }, 1200);
        panel->running = false;
        return stopped && panel->visibleCells.size() == static_cast<std::size_t>(machine->columnCount * 3);
    }

    // A result shown as after the reels stopped.
    void show(const Result& r) {
        setResult(r);
        machine->showResult();
    }

    Links links;
    SlotGameScene* machine = nullptr;
};

// A machine against a real game server, its themes and hotels from a guest login.
class SlotMachineServerTest : public testsupport::GameTest {
protected:
    // pause: the real time between two frames while waiting for an answer.
    explicit SlotMachineServerTest(std::chrono::microseconds pause) : pause(pause) {}

    void SetUp() override {
        GameTest::SetUp();
        switchesOn();
    }
    void TearDown() override {
        machine = nullptr;
        GameTest::TearDown();
        server.stop();
    }

    // Starts the server on the seed and logs in from the device.
    void start(unsigned long long seed, const std::string& device) {
        ASSERT_TRUE(server.start(seed));
        HttpUtil::setBaseAddress(server.baseURL());
        ASSERT_TRUE(login(device));
    }

    Model::ResponseData* send(REQUEST::RequestType type, const std::string& params) {
        return testsupport::sendAndWait(frames, type, params, 15);
    }

    // A guest login that keeps the player and the lists the machine reads.
    bool login(const std::string& device) {
        Model::ResponseData* response =
            send(REQUEST::LOGIN_USER, device + "::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::");
        const bool ok = isResponseOK(response);
        if (ok) {
            StaticVars::updatePacket(response);
            StaticVars::s_themePacket.clear();
            StaticVars::s_hotelPacket.clear();
            if (auto* themes = response->list<Model::ThemePacket>("THEME_PACKETS"))
                for (Model::ThemePacket* theme : *themes) StaticVars::s_themePacket.pushBack(theme->clone());
            if (auto* hotels = response->list<Model::HotelPacket>("HOTEL_PACKETS"))
                for (Model::HotelPacket* hotel : *hotels) StaticVars::s_hotelPacket.pushBack(hotel->clone());
        }
        releaseResponseData(response);
        return ok && StaticVars::s_userPacket && StaticVars::s_themePacket.size() >= 2;
    }

    SlotGameScene* open(int theme) {
        engine::Scene* scene = testsupport::machineScene(theme, machine);
        if (scene) runScene(scene);
        return machine;
    }

    // Steps frames while real time passes, so the server's answers can arrive.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, pause);
    }

    const std::chrono::microseconds pause;
    testsupport::GameServerFixture server;
    Links links;
    SlotGameScene* machine = nullptr;
};

} // namespace slotmachine
