#pragma once
// Shared pieces of the wheel and street popup tests: a player in the game state, the main screen
// on stage with a top bar, and lookups of the wheel's nodes.
#include "Button.h"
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

#include <string>
#include <vector>

namespace wheel {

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
    StaticVars::s_collections.clear();
    for (int h = 1; h <= n; ++h) StaticVars::s_collections[h] = std::vector<int>(16, 1);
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
        street = nullptr;
        testsupport::GameTest::TearDown();
    }

    MainScene* enterStreet() {
        engine::Scene* scene = MainScene::scene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<MainScene*>(child)) street = found;
        if (street && !street->getChildByTag(TAG_TOP_BAR))
            if (TopBar* bar = TopBar::create([](Button*) {})) street->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
        runScene(scene);
        return street;
    }
    RouletteLayer* wheelLayer() const {
        return street ? dynamic_cast<RouletteLayer*>(street->getChildByTag(TAG_ROULETTE_LAYER)) : nullptr;
    }
    TopBar* topBar() const { return street ? dynamic_cast<TopBar*>(street->getChildByTag(TAG_TOP_BAR)) : nullptr; }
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
