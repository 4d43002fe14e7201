#pragma once
// The card selection on screen against the scripted network: one bingo theme (card_max, fixed
// cost and type per case), a player with chips and a card limit, the lobby, shop and round links
// recorded, and the Java sound preload replaced by a recorder whose answer the test writes.
#include "BingoFixture.h"

#include "Button.h"
#include "CardSelectScene.h"
#include "DauberLayer.h"
#include "HttpUtil.h"
#include "NumberLabel.h"
#include "ScreenDriver.h"
#include "TopBar.h"
#include "WqJavaCalls.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cardselecttest {

// What the Java side was asked to preload, and the answer it was given to write.
struct PreloadRecord {
    static std::vector<std::vector<std::string>>& lists() {
        static std::vector<std::vector<std::string>> all;
        return all;
    }
    static WqJavaCalls::IntAnswer& answer() {
        static WqJavaCalls::IntAnswer last;
        return last;
    }
    static void preload(const std::vector<std::string>& paths, const WqJavaCalls::IntAnswer& answer) {
        lists().push_back(paths);
        PreloadRecord::answer() = answer;
    }
};

class CardSelectTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedCalls = WqJavaCalls::installed();
        WqJavaCalls calls = savedCalls;
        calls.preloadMultiSound = &PreloadRecord::preload;
        WqJavaCalls::install(calls);
        PreloadRecord::lists().clear();
        PreloadRecord::answer().reset();

        useScriptedNetwork();
        StaticVars::s_isSoundOn = true;
        StaticVars::s_isMusicOn = true;
        StaticVars::s_sound_prefix.clear();
        theme = bingotest::addBingoTheme();
        theme->cardMax = 4;
        theme->fixedCost = 20;
        user = bingotest::setBingoPlayer(1000);
        user->maxCard = 6;
        GameLinks& links = GameLinks::get();
        links.shopLayer = [this](int tab) {
            shopTabs.push_back(tab);
            return engine::Node::create();
        };
        links.lobbyScene = [this](int hotel) {
            lobbies.push_back(hotel);
            return engine::Scene::create();
        };
    }

    void TearDown() override {
        PreloadRecord::answer().reset();
        WqJavaCalls::install(savedCalls);
        GameTest::TearDown();
    }

    CardSelectScene* open(int hotel = 1) {
        engine::Scene* scene = CardSelectScene::scene(hotel, 1);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        select = dynamic_cast<CardSelectScene*>(scene->getChildByTag(TAG_CARD_SELECT_SCENE));
        runScene(scene);
        frames.advance(1.5); // the card buttons pop in
        return select;
    }

    Button* card(int n) const { return select->cardButtons.at(static_cast<std::size_t>(n - 1)); }

    // Taps card n; the round box's slide and the overlay's arrival run out.
    void choose(int n) {
        touches.tapNode(card(n));
        frames.step();
    }

    static std::string startBody(int userId, int cost, int themeNumber) {
        return HttpUtil::buildBody(std::to_string(userId) + "::" + std::to_string(cost) + "::" + std::to_string(themeNumber),
                                   REQUEST::BINGO_START_GAME);
    }

    void answerStart(const std::string& chips = "") {
        std::string body = R"({"result_packet":{"status":0})";
        if (!chips.empty()) body += R"(,"user_packet":{"user_id":"7","chips":")" + chips + R"("})";
        network.answer(REQUEST::BINGO_START_GAME, body + "}");
        frames.step(2);
    }

    engine::Node* noChipsPopup() const { return select->getChildByTag(CardSelectScene::kNoChipsPopupTag); }

    WqJavaCalls savedCalls{};
    Model::ThemePacket* theme = nullptr;
    Model::UserPacket* user = nullptr;
    CardSelectScene* select = nullptr;
    std::vector<int> shopTabs;
    std::vector<int> lobbies;
};

} // namespace cardselecttest
