#pragma once
// Shared pieces of the tests of the slot machine's result display, modes, celebrations, hand-off
// and other players: themes and a player in the game state, a machine on the stage, and results
// put together by hand.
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

namespace slot2 {

using testsupport::all;
using testsupport::labelWithText;

inline void clearGameState() {
    StaticVars::s_themePacket.clear();
    StaticVars::s_hotelPacket.clear();
    StaticVars::s_maxBetInfo.clear();
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = nullptr;
    StaticVars::s_isSoundOn = true;
    StaticVars::s_isMusicOn = true;
}

inline Model::ThemePacket* addTheme(int type, int columns, int bonusType) {
    auto* theme = new Model::ThemePacket();
    theme->category = "slot";
    theme->type = type;
    theme->columnCount = columns;
    theme->hotelId = 1;
    theme->betMin = 100;
    theme->line = 5;
    theme->bonusGameType = bonusType;
    theme->bgmId = 1;
    theme->payout.assign(10, Model::IntList(columns, 0));
    theme->bonusGameScore = {{10}, {50}, {100}};
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    return theme;
}

inline Model::UserPacket* setPlayer(long long coins, int freeSpinsOnTheme1 = 0) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = 3;
    user->coins = coins;
    user->minExp = 0;
    user->maxExp = 1000;
    user->checkCode = "abc";
    user->maxBet = 500;
    user->facebookName = "Ann";
    user->freeSpin.assign(6, 0);
    user->freeSpin[0] = freeSpinsOnTheme1;
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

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

// Machines of six themes whose reel art is staged: 1 (3 reels, ladder), 2 (5 reels, match),
// 3 (filler, no bonus game), 4 (4 reels, treasure), 5 (jackpot machine, high-low), 6 (type 5).
class Slot2Test : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CommonLayerJava::reset();
        SlotGameSceneLinks::reset();
        clearGameState();
        savedBase = HttpUtil::getBaseAddress();
        // Nothing listens there: every request fails fast.
        HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
        addTheme(1, 3, 2);
        addTheme(1, 5, 1);
        addTheme(1, 5, 9);
        addTheme(1, 4, 3);
        Model::ThemePacket* jackpot = addTheme(3, 5, 4);
        jackpot->fixedCost = 1000;
        jackpot->jackpotCoin = 5000;
        addTheme(5, 5, 4);
        StaticVars::s_maxBetInfo = {{1, 100}, {1, 200}, {1, 500}};
        setPlayer(100000);
        SlotGameSceneLinks::shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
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

    std::vector<int> shopTabs;
    SlotGameScene* machine = nullptr;
    std::string savedBase;
};

} // namespace slot2
