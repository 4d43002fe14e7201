#pragma once
// Shared pieces of the bonus game tests: hotel 1's slot themes as the login lists them (1 ladder,
// 2 match, 4 treasure, 5 high-low, 10 treasure, 11 high-low; 3 is a plain slot theme without a
// bonus sheet), a player, the machine of a theme on the stage, its bonus game slid in and started
// through its START button, and the report answered by the scripted network.
#include "GameTest.h"
#include "NodeLookup.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "MachineScene.h"
#include "Model.h"
#include "SlotGameScene.h"
#include "StaticVars.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "media/SpriteFrame.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <string>
#include <vector>

namespace bonus {

using testsupport::all;

constexpr const char* kReportTaken = R"({"result_packet":{"status":0}})";

inline Model::ThemePacket* addTheme(int columns, int bonusType, const BonusRules::Table& table) {
    auto* theme = new Model::ThemePacket();
    theme->category = "slot";
    theme->type = 1;
    theme->columnCount = columns;
    theme->hotelId = 1;
    theme->betMin = 100;
    theme->line = 5;
    theme->bonusGameType = bonusType;
    theme->bgmId = 1;
    theme->payout.assign(10, Model::IntList(columns, 0));
    theme->bonusGameScore = table;
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    return theme;
}

inline Model::ThemePacket* themeAt(int theme) { return StaticVars::s_themePacket.at(theme - 1); }

// The frame a sprite shows ("" without one).
inline std::string frameOf(const engine::Sprite* sprite) {
    const engine::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    return frame ? frame->getName() : std::string();
}

inline int effectsPlayed(const std::string& file) {
    int n = 0;
    for (const auto& call : engine::Audio::getInstance()->callsOf("playEffect"))
        if (call.file == file) ++n;
    return n;
}

class BonusTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::s_isSoundOn = true;
        StaticVars::s_isMusicOn = true;
        useScriptedNetwork();
        const BonusRules::Table ladder = {{0}, {10, 20, -1, 30, -2}, {20, -1, 40}, {30, -2, 60}, {40, 80, -1}};
        const BonusRules::Table match = {{0}, {10}, {20}, {30}, {40}, {50}, {60}};
        const BonusRules::Table treasure = {{10}, {20}, {30}, {40}, {50}, {60}, {70}};
        const BonusRules::Table highLow = {{10}, {20}, {40}, {80}, {160}};
        addTheme(3, 2, ladder);
        addTheme(5, 1, match);
        addTheme(5, 1, match); // no bonus sheet bundled for theme 3
        addTheme(4, 3, treasure);
        addTheme(5, 4, highLow);
        for (int t = 6; t <= 9; ++t) addTheme(5, 0, {});
        addTheme(3, 3, treasure);
        addTheme(3, 4, highLow);
        auto* user = new Model::UserPacket();
        user->userId = 7;
        user->level = 1;
        user->coins = 100000;
        user->minExp = 0;
        user->maxExp = 1000;
        user->checkCode = "abc";
        user->maxBet = 500;
        user->freeSpin.assign(11, 0);
        StaticVars::s_userPacket = user;
        GameLinks& links = GameLinks::get();
        links.shopLayer = [](int) { return engine::Node::create(); };
        links.lobbyScene = [](int) { return engine::Scene::create(); };
        links.mainScene = []() { return engine::Scene::create(); };
    }
    void TearDown() override {
        machine = nullptr;
        GameTest::TearDown();
    }

    SlotGameScene* openMachine(int theme) {
        engine::Scene* scene = testsupport::machineScene(theme, machine);
        if (scene) runScene(scene);
        return machine;
    }

    // The theme's game slid in over its machine; null when the machine opened none.
    template <class T>
    T* openGame(int theme) {
        if (!openMachine(theme)) return nullptr;
        machine->startBonusGame();
        frames.advance(0.6);
        return gameOnStage<T>();
    }

    template <class T>
    T* gameOnStage() const {
        engine::Node* parent = machine ? machine->getParent() : nullptr;
        if (!parent) return nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* game = dynamic_cast<T*>(child)) return game;
        return nullptr;
    }

    // Taps the intro popup's START once it has popped in.
    bool start(engine::Node* game) {
        frames.advance(1.0);
        engine::Node* intro = game->getChildByTag(TAG_BONUS_INTRO_POPUP);
        Button* button = nullptr;
        for (Button* b : all<Button>(intro))
            if (testsupport::textureOf(b).find("btn_bonus_start") != std::string::npos) button = b;
        if (!button) return false;
        touches.tapNode(button);
        frames.step();
        return game->getChildByTag(TAG_BONUS_INTRO_POPUP) == nullptr;
    }

    // Presses that end in one frame: two fingers down on two nodes, then both up.
    void twoFingers(engine::Node* a, engine::Node* b) {
        const engine::Vec2 pa = testsupport::TouchInjector::centreOf(a);
        const engine::Vec2 pb = testsupport::TouchInjector::centreOf(b);
        touches.down(1, pa);
        touches.down(2, pb);
        touches.up(1, pa);
        touches.up(2, pb);
        frames.step();
    }

    // The reports sent so far, and the last one answered as taken.
    std::size_t reports() const { return network.count(REQUEST::FINISH_BONUS_GAME); }
    bool answerReport(BonusGameLayer* game) {
        network.answer(REQUEST::FINISH_BONUS_GAME, kReportTaken);
        return frames.stepUntil([game] { return game->getChildByTag(TAG_BONUS_END_POPUP) != nullptr; }, 120);
    }

    SlotGameScene* machine = nullptr;
};

} // namespace bonus
