// The round's end on the screen: the opponents counting the round down, the one end, the banner
// and the report 2.4 s later, the report kept in the settings store through the round, the answer
// (level-up, new hotel, network error) and an answer that finds its screen gone.
#include "BingoFixture.h"

#include "BingoReport.h"
#include "BingoReportSender.h"
#include "Button.h"
#include "HttpUtil.h"
#include "ModalLayer.h"
#include "NodeLookup.h"
#include "PlayerStatusLayer.h"
#include "ResultScreens.h"
#include "ScriptedTransport.h"

#include "platform/Settings.h"

namespace {

using namespace bingotest;
using testsupport::ScriptedTransport;

const int kFinish = REQUEST::BINGO_FINISH_GAME;

std::string userAnswer(int level, int exp, int maxExp, int maxCard) {
    return R"({"result_packet":{"status":0,"message":"ok"},"user_packet":{"user_id":"7","level":")" + std::to_string(level) +
           R"(","exp":")" + std::to_string(exp) + R"(","max_exp":")" + std::to_string(maxExp) + R"(","max_card":")" +
           std::to_string(maxCard) + R"(","chips":"90","level_up_coins":"12000","level_up_chips":"17"}})";
}

class BingoEndTest : public BingoRoundTest {
protected:
    void SetUp() override {
        BingoRoundTest::SetUp();
        useScriptedNetwork();
        user->maxExp = 1000;
        user->exp = 900;
        user->maxCard = 4;
    }

    std::string kept() { return BingoReportSender::get().kept(); }

    // From the round's end through the summary and the rewards to the report.
    void toReport() { ASSERT_TRUE(passResultScreens(round, frames)); }

    // The report the screen would send now, finished or left.
    std::string expected(bool finished) {
        BingoReport::Round r{7, round->_roundCost, round->_theme, round->_cardCount, round->playerBingoCount()};
        return BingoReport::text(finished ? BingoReport::finished(r) : BingoReport::left(r));
    }

    int banners() {
        int count = 0;
        for (engine::Node* child : round->rootNode->getChildren())
            if (child->getName() == "roundover") ++count;
        return count;
    }

    void addHotel(int openLevel, const std::string& name) {
        auto* hotel = new Model::HotelPacket();
        hotel->version = 1;
        hotel->openLevel = openLevel;
        hotel->name = name;
        StaticVars::s_hotelPacket.pushBack(hotel);
        hotel->release();
    }
};

TEST_F(BingoEndTest, OpponentBingosCountTheRoundDown) {
    struct Case {
        int left;      // before the opponent's bingo
        bool sound;    // the countdown sound
        bool finished; // the round ends
    };
    const Case cases[] = {{17, false, false}, {16, true, false}, {2, true, false}, {1, true, true}, {0, false, false}, {-3, false, false}};
    for (const Case& c : cases) {
        startRound(2);
        round->_bingosLeft = c.left;
        engine::Audio::getInstance()->reset();
        round->autoBotCallBack(nullptr);
        EXPECT_EQ(round->_bingosLeft, c.left - 1) << c.left;
        EXPECT_EQ(played("sounds/last_bingo_countdown.mp3"), c.sound) << c.left;
        EXPECT_EQ(round->_isFinished, c.finished) << c.left;
        if (c.left >= 1) {
            EXPECT_EQ(round->_playerStatusLayer->remainingLabel->getString(), std::to_string(c.left - 1)) << c.left;
        }
    }
}

TEST_F(BingoEndTest, LastOpponentBingoAndLastCardMeetInOneEnd) {
    startRound(1);
    round->_bingosLeft = 1;
    // The player's last card ends the round, the opponent's bingo on its way arrives after it.
    round->finishGame();
    round->autoBotCallBack(nullptr);
    round->autoBotCallBack(nullptr);
    toReport();
    frames.advance(3.5);
    EXPECT_EQ(network.count(kFinish), 1u);
    EXPECT_EQ(resultScreen<RewardLayer>(round), nullptr);
    EXPECT_EQ(banners(), 0);
    EXPECT_EQ(round->_bingosLeft, -1);
}

TEST_F(BingoEndTest, EndStopsTheRoundAndReportsAfterTheBanner) {
    startRound(2);
    StaticVars::increaseReward(REWARD_XP, 40);
    StaticVars::increaseReward(REWARD_COINS, 150);
    round->addPlayerBingo();
    round->finishGame();
    EXPECT_TRUE(played("sounds/w_round_over.mp3"));
    for (Button* b : round->_buttons) EXPECT_FALSE(b->getEnable());
    EXPECT_EQ(banners(), 1);
    // Once finished, daubs credit nothing.
    CardObject* c = card(0);
    clearCard(c);
    call(3);
    const int xp = reward(REWARD_XP);
    round->isCalledNumber(c, c->cells[2]);
    EXPECT_EQ(reward(REWARD_XP), xp);
    EXPECT_FALSE(c->cells[2]->isDaubed);

    frames.advance(2.3);
    EXPECT_EQ(resultScreen<RewardLayer>(round), nullptr);
    frames.advance(0.15);
    // The rewards show after the banner (no card of the player has a bingo: no summary), and the
    // report goes once the player is through them.
    EXPECT_NE(resultScreen<RewardLayer>(round), nullptr);
    EXPECT_EQ(network.count(kFinish), 0u);
    toReport();
    ASSERT_EQ(network.count(kFinish), 1u);
    EXPECT_EQ(network.requests().back().body, HttpUtil::buildBody(expected(true), REQUEST::BINGO_FINISH_GAME));
    EXPECT_EQ(kept(), expected(true));
    EXPECT_EQ(kept(), "7::40::150::0::0::0::0::0::0::0::0::0::0::0::20::1::2::1");
    EXPECT_TRUE(round->indicatorShown);
    frames.advance(1.0);
    EXPECT_EQ(banners(), 0);
}

TEST_F(BingoEndTest, StoreKeepsTheRoundLeftNowFromEntryToTheAnswer) {
    startRound(2);
    engine::Settings* settings = engine::Settings::getInstance();
    EXPECT_EQ(kept(), "7::0::0::0::0::0::0::0::0::0::0::0::0::0::20::1::2::0");
    // Earnings do not count in a round left now; card changes and items used do.
    StaticVars::increaseReward(REWARD_XP, 40);
    user->chips = 100;
    card(0)->changeCard(nullptr);
    const int price = round->_hotel * StaticVars::s_cardchange_base_cost;
    EXPECT_EQ(kept(), expected(false));
    EXPECT_NE(kept().find("::0::0::-" + std::to_string(price) + "::"), std::string::npos) << kept();
    StaticVars::increaseReward(REWARD_ITEM_DAUBX2, -1);
    const unsigned flushes = settings->flushCount();
    round->keepRoundReport();
    EXPECT_EQ(kept(), expected(false));
    EXPECT_GT(settings->flushCount(), flushes);
    // Written to the file: a store read afresh (a restart) still has it.
    const std::string left = kept();
    settings->reset();
    EXPECT_EQ(kept(), left);

    round->finishGame();
    EXPECT_EQ(kept(), expected(true));
    // After the finish an item count change is not a round left.
    round->keepRoundReport();
    EXPECT_EQ(kept(), expected(true));
    toReport();
    network.answer(kFinish, userAnswer(5, 950, 1000, 4));
    frames.step(3);
    EXPECT_EQ(kept(), "");
    EXPECT_FALSE(round->indicatorShown);
}

TEST_F(BingoEndTest, AnswerSettlesTheStore) {
    struct Case {
        const char* name;
        std::string body;
        int httpStatus;
        bool keptAfter;
    };
    const Case cases[] = {
        {"status 0", userAnswer(5, 950, 1000, 4), 200, false},
        {"refusal", R"({"result_packet":{"status":1,"message":"round_reward_out_of_bounds"}})", 200, false},
        {"no answer", "", 500, true},
        {"not JSON", "<html>", 200, true},
    };
    for (const Case& c : cases) {
        startRound(2);
        round->finishGame();
        toReport();
        // The first request and its five resends all get the case's answer, one each.
        for (int i = 0; i < 6 && network.waiting(kFinish) > 0; ++i) {
            network.answer(kFinish, c.body, c.httpStatus);
            frames.step(2);
        }
        EXPECT_EQ(!kept().empty(), c.keptAfter) << c.name;
        EXPECT_EQ(BingoReportSender::get().inFlight(), 0) << c.name;
        // Every failure but the success ends in the network error, once.
        EXPECT_EQ(round->getChildByTag(TAG_LEVEL_UP_POPUP), nullptr) << c.name;
        EXPECT_FALSE(round->indicatorShown) << c.name;
    }
}

TEST_F(BingoEndTest, FailedReportResendsFiveTimesThenShowsTheNetworkError) {
    startRound(2);
    round->finishGame();
    toReport();
    for (int i = 0; i < 5; ++i) {
        network.fail(kFinish);
        frames.step(2);
    }
    EXPECT_EQ(network.count(kFinish), 6u);
    EXPECT_EQ(testsupport::labelWithText(round, "Connection Error!"), nullptr);
    EXPECT_EQ(BingoReportSender::get().inFlight(), 1);
    network.fail(kFinish);
    frames.step(2);
    EXPECT_EQ(network.count(kFinish), 6u);
    EXPECT_EQ(BingoReportSender::get().inFlight(), 0);
    EXPECT_NE(testsupport::labelWithText(round, "Connection Error!"), nullptr);
    EXPECT_EQ(kept(), expected(true));
}

TEST_F(BingoEndTest, AnswerForAGoneScreenRunsNothingOnItButSettlesTheStore) {
    startRound(2);
    round->finishGame();
    toReport();
    ASSERT_EQ(network.count(kFinish), 1u);
    // The screen goes (a restart) while the report is on its way.
    runScene(engine::Scene::create());
    round = nullptr;
    frames.step(2);
    network.answer(kFinish, userAnswer(6, 1200, 3000, 5));
    frames.step(3);
    EXPECT_EQ(kept(), "");
    // No level-up was shown and the answer was not merged by a screen that has gone.
    EXPECT_EQ(StaticVars::s_userPacket->level, 5);
}

TEST_F(BingoEndTest, LevelUpShowsTheNewCardTheBonusAndTheNewHotelASecondLater) {
    addHotel(1, "First");
    addHotel(10, "Royal Palace");
    addHotel(10, "Second at ten");
    startRound(2);
    round->finishGame();
    toReport();
    network.answer(kFinish, userAnswer(10, 1500, 66000, 6));
    frames.step(3);
    EXPECT_TRUE(played("sounds/levelup.mp3"));
    engine::Node* popup = round->getChildByTag(TAG_LEVEL_UP_POPUP);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(testsupport::labelWithText(popup, "10"), nullptr);
    EXPECT_NE(testsupport::labelWithText(popup, "Now Available!"), nullptr);
    EXPECT_NE(testsupport::labelWithText(popup, "Bigger\nBonus!"), nullptr);
    EXPECT_NE(testsupport::labelWithText(popup, "12,000"), nullptr);
    EXPECT_EQ(round->getChildByTag(TAG_NEW_HOTEL_BOARD), nullptr);
    frames.advance(0.9);
    EXPECT_EQ(testsupport::labelWithText(round, "Royal Palace"), nullptr);
    frames.advance(0.2);
    // The first hotel opening at the new level, over the level-up popup.
    EXPECT_NE(testsupport::labelWithText(round, "Royal Palace"), nullptr);
    EXPECT_EQ(testsupport::labelWithText(round, "Second at ten"), nullptr);
    int popups = 0;
    for (engine::Node* child : round->getChildren())
        if (child->getTag() == TAG_LEVEL_UP_POPUP) ++popups;
    EXPECT_EQ(popups, 2);
    // Its "Back to Game" closes only the new-hotel popup.
    engine::Node* board = round->getChildByTag(TAG_NEW_HOTEL_BOARD);
    if (!board)
        for (engine::Node* child : round->getChildren())
            if (child->getTag() == TAG_LEVEL_UP_POPUP && testsupport::findByTag(child, TAG_NEW_HOTEL_BOARD)) board = testsupport::findByTag(child, TAG_NEW_HOTEL_BOARD);
    ASSERT_NE(board, nullptr);
    auto* back = dynamic_cast<Button*>(testsupport::labelWithText(board, "Back to Game")->getParent());
    ASSERT_NE(back, nullptr);
    back->forceAction();
    frames.step(2);
    popups = 0;
    for (engine::Node* child : round->getChildren())
        if (child->getTag() == TAG_LEVEL_UP_POPUP) ++popups;
    EXPECT_EQ(popups, 1);
    EXPECT_NE(testsupport::labelWithText(round, "Now Available!"), nullptr);
}

TEST_F(BingoEndTest, NoLevelUpWithoutPassingTheKeptMaximumAndNoNewCardWithoutAMoreCards) {
    struct Case {
        int exp;
        int maxCard;
        int level;
        bool popup;
        bool newCard;
        bool bonus;
    };
    // Kept maximum 1000, kept max card 4.
    const Case cases[] = {{1000, 4, 5, false, false, false}, {1001, 4, 6, true, false, false}, {1001, 5, 6, true, true, false}, {1001, 4, 20, true, false, true}};
    for (const Case& c : cases) {
        setBingoPlayer(100)->maxExp = 1000;
        StaticVars::s_userPacket->maxCard = 4;
        startRound(2);
        round->finishGame();
        toReport();
        network.answer(kFinish, userAnswer(c.level, c.exp, 99999, c.maxCard));
        frames.step(3);
        engine::Node* popup = round->getChildByTag(TAG_LEVEL_UP_POPUP);
        EXPECT_EQ(popup != nullptr, c.popup) << c.exp;
        if (!popup) continue;
        EXPECT_EQ(testsupport::labelWithText(popup, "Now Available!") != nullptr, c.newCard) << c.maxCard;
        EXPECT_EQ(testsupport::labelWithText(popup, "Bigger\nBonus!") != nullptr, c.bonus) << c.level;
    }
}

TEST_F(BingoEndTest, NewHotelOutsideTheListShowsNothingAndVisitOpensTheStreetAtIt) {
    addHotel(1, "First");
    startRound(2);
    round->showUnlockHotel(0);
    round->showUnlockHotel(2);
    EXPECT_EQ(round->getChildByTag(TAG_LEVEL_UP_POPUP), nullptr);
    round->showUnlockHotel(1);
    ASSERT_NE(round->getChildByTag(TAG_LEVEL_UP_POPUP), nullptr);
    EXPECT_NE(testsupport::labelWithText(round, "Visit NEW HOTEL"), nullptr);
    int mains = 0;
    GameLinks::get().mainScene = [&mains] {
        ++mains;
        return engine::Scene::create();
    };
    auto* visit = dynamic_cast<Button*>(testsupport::labelWithText(round, "Visit NEW HOTEL")->getParent());
    ASSERT_NE(visit, nullptr);
    visit->forceAction();
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("hotel"), 1);
}

} // namespace
