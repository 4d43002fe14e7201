#pragma once
// A bingo round on screen for the card, cell and crediting tests: one theme with its reward rows,
// a bingo configuration, a player with chips, the sound switch on, and helpers that put cells into
// a known state (numbers, daubs, items) so that a case does not depend on the drawn card.
#include "GameTest.h"

#include "BingoGameScene.h"
#include "BingoRules.h"
#include "CardObject.h"
#include "CellObject.h"
#include "GameLinks.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bingotest {

// The theme's tables: XP, chips, coins, keys rows. Rows put high before low on purpose (the draw
// puts them in order).
struct ThemeTables {
    Model::IntTable payout = {{29, 20}, {10, 19}, {100, 109}, {1, 10}};
    Model::IntTable itemReward = {{5, 5}, {7, 9}, {50, 50}, {3, 3}};
    Model::IntList xpDaub = {4};
};

inline Model::ThemePacket* addBingoTheme(const ThemeTables& tables = ThemeTables()) {
    auto* theme = new Model::ThemePacket();
    theme->category = "bingo";
    theme->fixedCost = 10;
    theme->cardMax = 6;
    theme->payout = tables.payout;
    theme->itemReward = tables.itemReward;
    theme->xpDaub = tables.xpDaub;
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    return theme;
}

inline Model::UserPacket* setBingoPlayer(int chips) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = 5;
    user->chips = chips;
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

inline int reward(RewardType type) { return StaticVars::getReward(type); }

// The sound effects played since the last clear.
inline std::vector<std::string> effects() {
    std::vector<std::string> files;
    for (const engine::AudioCall& call : engine::Audio::getInstance()->callsOf("playEffect")) files.push_back(call.file);
    return files;
}

inline bool played(const std::string& file) {
    const std::vector<std::string> files = effects();
    return std::find(files.begin(), files.end(), file) != files.end();
}

class BingoRoundTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::s_isSoundOn = true;
        StaticVars::s_sound_prefix = "w_";
        theme = addBingoTheme(tables());
        user = setBingoPlayer(100);
        GameLinks::get().shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
    }

    virtual ThemeTables tables() const { return ThemeTables(); }

    // A round of `cards` cards, the last `autos` of them auto cards, on screen; the balls and the
    // start are unscheduled so that only the test calls numbers.
    BingoGameScene* startRound(int cards, int autos = 0, int hotel = 1) {
        engine::Scene* scene = BingoGameScene::scene(hotel, 1, cards, autos);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE));
        runScene(scene);
        round->unschedule(&BingoGameScene::callNumber);
        round->unschedule(&BingoGameScene::startGame);
        return round;
    }

    CardObject* card(int i) const { return round->_cards.at(static_cast<std::size_t>(i)); }

    // Every cell of the card undaubed (the centre too), without items, numbered 1 + index so
    // that column i still holds numbers of its own range only where a case needs it.
    static void clearCard(CardObject* c) {
        for (std::size_t i = 0; i < c->cells.size(); ++i) {
            CellObject* cell = c->cells[i];
            cell->isDaubed = cell->isFreeDaub = false;
            cell->item = BINGO_ITEM_NONE;
            cell->itemSprite->setVisible(false);
            cell->number = static_cast<int>(i) + 1;
        }
    }

    // Cell i of the card without the item the card may have drawn for it.
    static CellObject* plain(CardObject* c, int i) {
        CellObject* cell = c->cells.at(static_cast<std::size_t>(i));
        cell->item = BINGO_ITEM_NONE;
        cell->itemSprite->setVisible(false);
        return cell;
    }

    // Every cell but those listed is a free daub: the listed cells are the only room on the card.
    static void onlyOpen(CardObject* c, std::initializer_list<int> open) {
        clearCard(c);
        for (CellObject* cell : c->cells) cell->isDaubed = cell->isFreeDaub = true;
        for (int i : open) {
            CellObject* cell = c->cells[static_cast<std::size_t>(i)];
            cell->isDaubed = cell->isFreeDaub = false;
        }
    }

    void call(int number) { round->_calledNumbers.push_back(number); }

    // The XP labels ("XP+%d") floating on a card.
    static std::vector<std::string> xpLabels(CardObject* c) {
        std::vector<std::string> texts;
        for (engine::Node* child : c->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->getString().rfind("XP+", 0) == 0) texts.push_back(label->getString());
        return texts;
    }

    Model::ThemePacket* theme = nullptr;
    Model::UserPacket* user = nullptr;
    BingoGameScene* round = nullptr;
    std::vector<int> shopTabs;
};

} // namespace bingotest
