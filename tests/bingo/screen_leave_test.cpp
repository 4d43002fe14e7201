// Leaving a round: the home button's popup, its CANCLE and OK, the way back to the card selection,
// and a finished round that neither the home button nor the popup's OK can drop.
#include "BingoFixture.h"

#include "BingoReportSender.h"
#include "Button.h"
#include "HttpUtil.h"
#include "PopupLayer.h"
#include "ScreenDriver.h"

#include "2d/TransitionFade.h"

#include <sstream>

using namespace engine;
using namespace bingotest;
using testsupport::ScreenDriver;

namespace {

class BingoLeave : public BingoRoundTest {
protected:
    void SetUp() override {
        BingoRoundTest::SetUp();
        // The report of a round left goes to the scripted network, never out of the process.
        useScriptedNetwork();
        // The way back leads to the room's card selection.
        GameLinks::get().cardSelectScene = [this](int, int) {
            ++backScenes;
            backScene = Scene::create();
            return backScene;
        };
    }

    // The round with its schedules running, past its first ball.
    void openRound(int cards, int autos = 0) {
        Scene* scene = BingoGameScene::scene(1, 1, cards, autos);
        round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE));
        runScene(scene);
        frames.advance(3.1);
    }

    Node* homePopup() const { return round->getChildByTag(TAG_HOME_POPUP); }
    Button* homeButton() const { return round->_buttons.at(0); }

    void pressHome() {
        touches.tapNode(homeButton());
        frames.advance(0.5);
    }

    // Some rewards earned so far in the round.
    static void earnSome() {
        StaticVars::increaseReward(REWARD_XP, 12);
        StaticVars::increaseReward(REWARD_CHIPS, 30);
        StaticVars::increaseReward(REWARD_KEYS, 2);
    }

    int backScenes = 0;
    Scene* backScene = nullptr;
};

TEST_F(BingoLeave, TheHomeButtonAsksFirstAndCancleLetsTheRoundGoOn) {
    openRound(2);
    pressHome();
    Node* popup = homePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), ZORDER_LEVEL_UP_POPUP);
    const ScreenDriver::PopupText text = ScreenDriver::readPopup(popup);
    EXPECT_EQ(text.title, "Return to Lobby?");
    EXPECT_EQ(text.text, "You will loss all your current rewards if you leave now.");
    EXPECT_EQ(text.buttons, (std::vector<std::string>{"OK", "CANCLE"}));

    // The round goes on behind it; a second press makes no second popup.
    round->menuActionHome();
    int popups = 0;
    for (Node* child : round->getChildren()) popups += child->getTag() == TAG_HOME_POPUP;
    EXPECT_EQ(popups, 1);
    frames.advance(5);
    EXPECT_EQ(round->_calledNumbers.size(), 2u);

    earnSome();
    touches.tapNode(ScreenDriver::button(popup, "ui/btn_b.png"));
    frames.advance(0.5);
    EXPECT_EQ(homePopup(), nullptr);
    EXPECT_EQ(backScenes, 0);
    EXPECT_EQ(reward(REWARD_XP), 12) << "CANCLE keeps the round's rewards";
    frames.advance(5);
    EXPECT_EQ(round->_calledNumbers.size(), 3u);
    EXPECT_TRUE(ScreenDriver::pressable(homeButton()));
}

TEST_F(BingoLeave, OkDropsTheRoundsRewardsStopsItAndFadesToTheMainScreen) {
    openRound(3, 1);
    earnSome();
    pressHome();
    Node* popup = homePopup();
    ASSERT_NE(popup, nullptr);
    touches.tapNode(ScreenDriver::button(popup, "ui/btn_g.png"));
    frames.step();

    EXPECT_EQ(homePopup(), nullptr);
    EXPECT_EQ(reward(REWARD_XP), 0);
    EXPECT_EQ(reward(REWARD_CHIPS), 0);
    EXPECT_EQ(reward(REWARD_KEYS), 0);
    for (Button* button : round->_buttons) EXPECT_FALSE(button->getEnable());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(card(i)->bingoButton->getEnable());
    EXPECT_FALSE(round->isScheduled(&BingoGameScene::callNumber));
    EXPECT_EQ(backScenes, 1);
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr) << "a fade to the card selection";
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getInScene(), backScene);

    // Nothing more happens on the way out: no ball, no credit, no second way out.
    const std::size_t balls = round->_calledNumbers.size();
    round->callNumber(0);
    EXPECT_EQ(round->_calledNumbers.size(), balls);
    round->goLobby();
    round->menuActionHome();
    EXPECT_EQ(backScenes, 1);
    frames.advance(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), backScene);
}

// The report's eighteen figures.
std::vector<int> fieldsOf(const std::string& text) {
    std::vector<int> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find("::", start);
        fields.push_back(std::atoi(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str()));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return fields;
}

TEST_F(BingoLeave, OkSendsTheReportOfTheRoundLeftAtOnceWithItsCostsOnly) {
    openRound(2);
    earnSome();
    StaticVars::increaseReward(REWARD_USED_CHIPS, 5);
    pressHome();
    EXPECT_EQ(network.count(REQUEST::BINGO_FINISH_GAME), 0u) << "nothing goes while the popup asks";
    touches.tapNode(ScreenDriver::button(homePopup(), "ui/btn_g.png"));
    frames.step();
    EXPECT_EQ(network.count(REQUEST::BINGO_FINISH_GAME), 1u);
    const std::vector<int> fields = fieldsOf(BingoReportSender::get().kept());
    ASSERT_EQ(fields.size(), 18u) << BingoReportSender::get().kept();
    EXPECT_EQ(fields[0], user->userId);
    EXPECT_EQ(fields[1], 0) << "no XP for a round left";
    EXPECT_EQ(fields[2], 0);
    EXPECT_EQ(fields[3], -5) << "the card changes are paid";
    EXPECT_EQ(fields[4], 0);
    EXPECT_EQ(fields[14], 20) << "the round's cost";
    EXPECT_EQ(fields[15], 1);
    EXPECT_EQ(fields[16], 2);
    EXPECT_EQ(fields[17], 0);
    // The answer drops the kept report, the round screen gone or not.
    frames.advance(1);
    network.answer(REQUEST::BINGO_FINISH_GAME, R"({"result_packet":{"status":0}})");
    frames.step(3);
    EXPECT_FALSE(BingoReportSender::get().hasKept());
}

TEST_F(BingoLeave, WithoutACardSelectionTheRoundStaysOnScreen) {
    GameLinks::get().cardSelectScene = nullptr;
    openRound(2);
    round->menuActionBack(nullptr);
    frames.step();
    EXPECT_EQ(ScreenDriver::screen<BingoGameScene>(), round);
}

TEST_F(BingoLeave, AFinishedRoundKeepsItsRewardsWhateverButtonsTheCatchUpTurnsOn) {
    openRound(2);
    earnSome();
    round->finishGame();
    // The return from the background turns the round's buttons back on.
    round->enableButtons(false);
    round->enableButtons(true);
    touches.tapNode(homeButton());
    frames.advance(0.5);
    EXPECT_EQ(homePopup(), nullptr) << "no home popup over a finished round";
    round->goLobby();
    EXPECT_EQ(reward(REWARD_XP), 12);
    EXPECT_EQ(reward(REWARD_CHIPS), 30);
    EXPECT_EQ(backScenes, 0);
}

TEST_F(BingoLeave, AFinishedRoundCreditsNoMoreDaubs) {
    startRound(2);
    clearCard(card(0));
    call(1);
    call(2);
    round->isCalledNumber(card(0), plain(card(0), 0));
    EXPECT_EQ(reward(REWARD_XP), 4);
    round->finishGame();
    CellObject* cell = plain(card(0), 1);
    cell->item = BINGO_ITEM_CHEST;
    round->isCalledNumber(card(0), cell);
    EXPECT_EQ(reward(REWARD_XP), 4);
    EXPECT_EQ(reward(REWARD_CHEST), 0);
    EXPECT_FALSE(cell->isDaubed);
}

} // namespace
