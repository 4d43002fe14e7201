#pragma once
// Shared pieces of the slot machine tests: themes and a player in the game state, hooks that
// record what the machine opens, a machine on the stage, results put together by hand, and
// lookups in the screen's tree.
#include "EngineTest.h"
#include "NodeLookup.h"

#include "CommonLayer.h"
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

#include <string>
#include <vector>

namespace slotmachine {

using testsupport::all;
using testsupport::labelWithText;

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
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = nullptr;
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
// no bonus game), 4 (4 reels, treasure), 5 (jackpot machine, type 3, high-low), 6 (type 5, 5 reels).
// The screen's tests see the bet table and the jackpot's fixed bet of the first table; the result
// tests the second.
class SlotMachineTest : public testsupport::EngineTest {
protected:
    enum class Table { Screen, Result };
    explicit SlotMachineTest(Table table = Table::Screen) : table(table) {}

    void SetUp() override {
        EngineTest::SetUp();
        CommonLayerJava::reset();
        SlotGameSceneLinks::reset();
        clearGameState();
        savedBase = HttpUtil::getBaseAddress();
        // Nothing listens there: a request fails fast.
        HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
        const bool screen = table == Table::Screen;
        addTheme({1, 3, 1, 2});
        addTheme({1, 5, 1, 1});
        addTheme({1, 5, 1, 9});
        addTheme({1, 4, screen ? 2 : 1, 3});
        Model::ThemePacket* jackpot =
            screen ? addTheme({3, 5, 2, 4, 1000, 25}) : addTheme({3, 5, 1, 4});
        jackpot->fixedCost = screen ? 25 : 1000;
        jackpot->jackpotCoin = 5000;
        addTheme({5, 5, screen ? 3 : 1, 4});
        if (screen)
            StaticVars::s_maxBetInfo = {{1, 50}, {1, 200}, {5, 500}, {3, 300}};
        else
            StaticVars::s_maxBetInfo = {{1, 100}, {1, 200}, {1, 500}};
        Model::UserPacket* user = setPlayer(3, 100000);
        if (!screen) user->facebookName = "Ann";
        links.install();
    }
    void TearDown() override {
        machine = nullptr;
        EngineTest::TearDown();
        SlotGameSceneLinks::reset();
        CommonLayerJava::reset();
        clearGameState();
        HttpUtil::setBaseAddress(savedBase);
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

    const Table table;
    Links links;
    SlotGameScene* machine = nullptr;
    std::string savedBase;
};

// The machine with the result tests' table.
class SlotResultFixture : public SlotMachineTest {
protected:
    SlotResultFixture() : SlotMachineTest(Table::Result) {}
};

} // namespace slotmachine
