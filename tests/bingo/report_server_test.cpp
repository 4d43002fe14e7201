// The round's report against the game server: what the player's account holds after the answer
// (bingos, card changes, items used), failures on the report's way (resent, kept, sent before the
// next login, paid once), a report beyond the caps, a round left while playing and the level-up.
#include "GameServerFixture.h"
#include "GameTest.h"
#include "NodeLookup.h"
#include "ResultScreens.h"
#include "SendRequest.h"

#include "BingoGameScene.h"
#include "BingoReport.h"
#include "BingoReportSender.h"
#include "Button.h"
#include "CardObject.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "LoadingScene.h"
#include "Model.h"
#include "StaticVars.h"

#include "2d/Scene.h"
#include "base/Director.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Room 3: hotel 1, 1 chip a card.
const int kTheme = 3;
const int kHotel = 1;

class BingoReportServerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StaticVars::s_isSoundOn = false;
        ASSERT_TRUE(server.start(5));
        HttpUtil::setBaseAddress(server.baseURL());
        ASSERT_TRUE(login("bingo-device"));
    }
    void TearDown() override {
        round = nullptr;
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        frames.step();
        GameTest::TearDown();
        server.stop();
    }

    bool login(const std::string& device) {
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, device + "::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::", 15);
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
        return ok && StaticVars::s_userPacket;
    }

    Model::UserPacket* user() const { return StaticVars::s_userPacket; }
    std::string uid() const { return std::to_string(user()->userId); }

    // The player's standing on the server, from a fresh answer.
    struct Account {
        long long chips = 0, coins = 0, exp = 0, daubx1 = 0;
    };
    Account account() {
        Model::ResponseData* response = testsupport::sendAndWait(frames, REQUEST::BINGO_RESTORE_USER, uid(), 15);
        Account a;
        if (auto* u = response ? response->packetAs<Model::UserPacket>("USER_PACKET") : nullptr) {
            a.chips = u->chips;
            a.coins = u->coins;
            a.exp = u->exp;
            a.daubx1 = u->itemDaubx1;
        }
        releaseResponseData(response);
        return a;
    }

    // Starts a round as the card selection will: the start request, the cached chips lowered by
    // the cost, the round on screen with its balls held (only the test plays).
    BingoGameScene* startRound(int cards) {
        const int cost = StaticVars::s_themePacket.at(kTheme - 1)->fixedCost * cards;
        Model::ResponseData* response =
            testsupport::sendAndWait(frames, REQUEST::BINGO_START_GAME, uid() + "::" + std::to_string(cost) + "::" + std::to_string(kTheme), 15);
        const bool ok = isResponseOK(response);
        if (ok) StaticVars::updatePacket(response);
        releaseResponseData(response);
        EXPECT_TRUE(ok);
        if (!ok) return nullptr;
        user()->chips -= cost;
        engine::Scene* scene = BingoGameScene::scene(kHotel, kTheme, cards, 0);
        round = dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE));
        runScene(scene);
        round->unschedule(&BingoGameScene::callNumber);
        round->unschedule(&BingoGameScene::startGame);
        return round;
    }

    // One power item use as the power button makes it: the count lowered, the use counted, the
    // report of the round left now written again.
    void useDaubItem() {
        user()->itemDaubx1 -= 1;
        StaticVars::increaseReward(REWARD_ITEM_DAUBX1, -1);
        round->keepRoundReport();
    }

    // Earnings of a round with one bingo: 40 XP, 150 coins, 3 chips.
    void earn() {
        StaticVars::increaseReward(REWARD_XP, 40);
        StaticVars::increaseReward(REWARD_COINS, 150);
        StaticVars::increaseReward(REWARD_CHIPS, 3);
        round->addPlayerBingo();
    }

    bool waitFor(const std::function<bool()>& condition, double seconds = 15) { return frames.stepUntilRealTime(condition, seconds); }
    bool reportSettled() { return BingoReportSender::get().inFlight() == 0; }
    std::string kept() { return BingoReportSender::get().kept(); }
    bool networkErrorShown() { return round && testsupport::labelWithText(round, "Connection Error!"); }

    std::vector<std::string> paths() {
        std::vector<std::string> out;
        rapidjson::Document doc;
        doc.Parse(server.get("/_test/requests").body.c_str());
        if (doc.IsArray())
            for (const auto& e : doc.GetArray()) out.push_back(e["path"].GetString());
        return out;
    }
    int count(const std::string& tail) {
        int n = 0;
        for (const std::string& p : paths())
            if (p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0) ++n;
        return n;
    }

    testsupport::GameServerFixture server;
    BingoGameScene* round = nullptr;
};

TEST_F(BingoReportServerTest, FinishedRoundPaysBingosAndChargesCostCardChangesAndItems) {
    const Account before = account();
    ASSERT_GE(before.daubx1, 1);
    ASSERT_NE(startRound(2), nullptr);
    const int cost = round->_roundCost;
    round->_cards[0]->changeCard(nullptr);
    const int price = kHotel * StaticVars::s_cardchange_base_cost;
    useDaubItem();
    earn();
    round->finishGame();
    ASSERT_TRUE(bingotest::passResultScreens(round, frames));
    ASSERT_TRUE(waitFor([&] { return count("/bingo/finishGame") == 1 && reportSettled(); }));
    EXPECT_EQ(kept(), "");
    const Account after = account();
    EXPECT_EQ(after.chips, before.chips - cost + 3 - price);
    EXPECT_EQ(after.coins, before.coins + 150);
    EXPECT_EQ(after.exp, before.exp + 40);
    EXPECT_EQ(after.daubx1, before.daubx1 - 1);
    // The answer was merged on the device.
    EXPECT_EQ(user()->chips, after.chips);
    EXPECT_EQ(StaticVars::getReward(REWARD_XP), 0);
    EXPECT_FALSE(networkErrorShown());
}

TEST_F(BingoReportServerTest, FailuresOnTheReportsWayArePaidOnce) {
    struct Case {
        const char* name;
        int failures;
        bool apply;      // the failing request still applied (its answer lost)
        bool givesUp;    // past the five resends
    };
    const Case cases[] = {
        {"two failures, then taken", 2, false, false},
        {"applied, answer lost", 1, true, false},
        {"six failures", 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Account before = account();
        ASSERT_NE(startRound(2), nullptr);
        const int cost = round->_roundCost;
        earn();
        server.post("/_test/requests/clear", "");
        ASSERT_TRUE(server.arm("/bingo/finishGame", "500", c.failures, c.apply ? "apply=1" : ""));
        round->finishGame();
        ASSERT_TRUE(bingotest::passResultScreens(round, frames));
        ASSERT_TRUE(waitFor([&] { return count("/bingo/finishGame") >= 1 && reportSettled(); }, 30));
        EXPECT_EQ(count("/bingo/finishGame"), c.givesUp ? 6 : c.failures + 1);
        EXPECT_EQ(networkErrorShown(), c.givesUp);
        EXPECT_EQ(kept().empty(), !c.givesUp);
        if (c.givesUp) {
            EXPECT_EQ(account().coins, before.coins);
            // The next start of the game sends it before its login.
            bool done = false;
            BingoReportSender::get().sendKept([&done] { done = true; });
            ASSERT_TRUE(waitFor([&] { return done; }));
            EXPECT_EQ(kept(), "");
        }
        const Account after = account();
        EXPECT_EQ(after.coins, before.coins + 150);
        EXPECT_EQ(after.chips, before.chips - cost + 3);
        ASSERT_TRUE(server.resetControls());
    }
}

TEST_F(BingoReportServerTest, ReportBeyondTheCapsIsRefusedAndDropped) {
    const Account before = account();
    ASSERT_NE(startRound(2), nullptr);
    earn();
    StaticVars::increaseReward(REWARD_COINS, 10000000);
    round->finishGame();
    ASSERT_TRUE(bingotest::passResultScreens(round, frames));
    ASSERT_TRUE(waitFor([&] { return count("/bingo/finishGame") >= 1 && reportSettled() && networkErrorShown(); }, 30));
    EXPECT_EQ(kept(), "");
    EXPECT_EQ(account().coins, before.coins);
}

TEST_F(BingoReportServerTest, RoundLeftWhilePlayingReportsItsCostsOnly) {
    const Account before = account();
    ASSERT_NE(startRound(2), nullptr);
    const int cost = round->_roundCost;
    round->_cards[0]->changeCard(nullptr);
    const int price = kHotel * StaticVars::s_cardchange_base_cost;
    useDaubItem();
    earn();
    round->sendLeftReport();
    // The player leaves at once: the report's owner is not the screen.
    round = nullptr;
    runScene(engine::Scene::create());
    ASSERT_TRUE(waitFor([&] { return count("/bingo/finishGame") == 1 && reportSettled(); }));
    EXPECT_EQ(kept(), "");
    const Account after = account();
    EXPECT_EQ(after.chips, before.chips - cost - price);
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_EQ(after.exp, before.exp);
    EXPECT_EQ(after.daubx1, before.daubx1 - 1);
    // The round is closed: the next start charges nothing more for it.
    ASSERT_NE(startRound(2), nullptr);
    EXPECT_EQ(account().chips, after.chips);
}

TEST_F(BingoReportServerTest, LoadingScreenSendsAKeptReportBeforeItsLogin) {
    const Account before = account();
    ASSERT_NE(startRound(2), nullptr);
    const int cost = round->_roundCost;
    useDaubItem();
    // The app goes away mid-round (a crash, a long absence): only the store keeps the round.
    round = nullptr;
    runScene(engine::Scene::create());
    engine::Settings::getInstance()->reset();
    ASSERT_NE(kept(), "");
    server.post("/_test/requests/clear", "");
    // The report's answer takes a while: the login must wait for it, without blocking frames.
    ASSERT_TRUE(server.arm("/bingo/finishGame", "delay", 1, "delay_ms=800"));
    GameLinks::get().mainScene = [] { return engine::Scene::create(); };
    runScene(LoadingScene::scene());
    auto* loading = dynamic_cast<LoadingScene*>(engine::Director::getInstance()->getRunningScene()->getChildByTag(1001));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(waitFor([&] { return loading->guestButton && loading->guestButton->getEnable(); }));
    loading->menuActionGuest(loading->guestButton);
    ASSERT_TRUE(waitFor([&] { return count("/login/loginUser") >= 1; }, 20));
    const std::vector<std::string> seen = paths();
    std::size_t finish = seen.size(), login = seen.size();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].find("/bingo/finishGame") != std::string::npos && finish == seen.size()) finish = i;
        if (seen[i].find("/login/loginUser") != std::string::npos && login == seen.size()) login = i;
    }
    ASSERT_LT(finish, seen.size());
    EXPECT_LT(finish, login);
    EXPECT_EQ(kept(), "");
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frames.step();
    // Charged once, by the report: the item is gone, the cost paid, nothing charged at the login.
    const Account after = account();
    EXPECT_EQ(after.chips, before.chips - cost);
    EXPECT_EQ(after.daubx1, before.daubx1 - 1);
}

TEST_F(BingoReportServerTest, LevelUpFromTheServersAnswerShowsTheNewCardAndTheNewHotel) {
    // Level 2, 100 XP short of level 3: max_card 2 then 3, and the second hotel opens at 3.
    ASSERT_TRUE(server.setPlayer(user()->userId, "level=2&exp=2950&chips=500"));
    ASSERT_TRUE(login("bingo-device"));
    ASSERT_EQ(user()->level, 2);
    ASSERT_NE(startRound(2), nullptr);
    earn();
    StaticVars::increaseReward(REWARD_XP, 100);
    round->finishGame();
    ASSERT_TRUE(bingotest::passResultScreens(round, frames));
    ASSERT_TRUE(waitFor([&] { return round->getChildByTag(TAG_LEVEL_UP_POPUP) != nullptr; }));
    EXPECT_EQ(user()->level, 3);
    EXPECT_NE(testsupport::labelWithText(round, "Now Available!"), nullptr);
    EXPECT_EQ(testsupport::labelWithText(round, "Bigger\nBonus!"), nullptr);
    frames.advance(1.1);
    EXPECT_NE(testsupport::labelWithText(round, StaticVars::s_hotelPacket.at(1)->name), nullptr);
    // The control's change goes at the reset.
    ASSERT_TRUE(server.resetControls());
    ASSERT_TRUE(login("bingo-device"));
    EXPECT_EQ(user()->level, 1);
}

TEST_F(BingoReportServerTest, ConfigPacketControlReachesLaterLoginsUntilTheReset) {
    ASSERT_TRUE(server.setConfigPacket(R"({"bot_count":3,"bingoable_percent":0})"));
    ASSERT_TRUE(login("bingo-device"));
    ASSERT_NE(StaticVars::s_bingoPacket, nullptr);
    EXPECT_EQ(StaticVars::s_bingoPacket->bingoablePercent, 0);
    ASSERT_TRUE(server.resetControls());
    ASSERT_TRUE(login("bingo-device"));
    ASSERT_NE(StaticVars::s_bingoPacket, nullptr);
    EXPECT_NE(StaticVars::s_bingoPacket->bingoablePercent, 0);
}

} // namespace
