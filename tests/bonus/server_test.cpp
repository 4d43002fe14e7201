// Hotel 1's four bonus games against a real game server: each spun in on a grid of bonus symbols,
// played to its end by taps, its report taken and its win paid (read from the user packet of the
// report's answer); and a report whose answer is lost, sent again and paid once.
#include "../slotmachine/SlotMachineFixture.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "HighLowGameLayer.h"
#include "LadderGameLayer.h"
#include "MatchGameLayer.h"
#include "TreasureGameLayer.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace slotmachine;

namespace {

class BonusServerTest : public SlotMachineServerTest {
protected:
    BonusServerTest() : SlotMachineServerTest(std::chrono::microseconds(300)) {}
    void SetUp() override {
        SlotMachineServerTest::SetUp();
        links.install();
    }

    // A spin of the theme on a grid of bonus symbols; its game once it has slid in.
    BonusGameLayer* spinIntoBonus(int theme) {
        const Model::ThemePacket* packet = StaticVars::s_themePacket.at(theme - 1);
        std::string cells;
        for (int c = 0; c < packet->columnCount; ++c) cells += std::string(c ? ";" : "") + "12,12,12";
        if (!server.forceNextGrid(theme, cells) || !open(theme)) return nullptr;
        const Model::SlotResultPacket* before = machine->slotResult;
        machine->startSpin();
        BonusGameLayer* game = nullptr;
        waitFor([&] {
            if (machine->slotResult == before) return false;
            for (engine::Node* child : machine->getParent()->getChildren())
                if (auto* g = dynamic_cast<BonusGameLayer*>(child)) game = g;
            return game != nullptr;
        }, 20);
        return game;
    }

    // START, then the first enabled pick (HIGHER on the high-low board) until the game ends.
    bool playToTheEnd(BonusGameLayer* game) {
        frames.advance(1.0);
        for (Button* b : all<Button>(game->getChildByTag(TAG_BONUS_INTRO_POPUP)))
            if (testsupport::textureOf(b).find("btn_bonus_start") != std::string::npos) touches.tapNode(b);
        frames.step();
        for (int i = 0; i < 3000 && !game->ended(); ++i) {
            Button* pick = nullptr;
            for (engine::Node* child : game->rootNode->getChildren()) {
                auto* b = dynamic_cast<Button*>(child);
                if (!pick && b && b->getEnable() && b->isVisible() && b->getTag() != TAG_HIGHLOW_LOWER) pick = b;
            }
            if (pick) touches.tapNode(pick);
            frames.advance(0.1);
        }
        return game->ended();
    }

    // The bonus reports the server saw, as their decoded fields joined by "::".
    std::vector<std::string> reportsSeen() {
        std::vector<std::string> out;
        rapidjson::Document doc;
        doc.Parse(server.get("/_test/requests").body.c_str());
        if (!doc.IsArray()) return out;
        for (const auto& entry : doc.GetArray()) {
            if (std::string(entry["path"].GetString()).find("/play/finishBonusGame") == std::string::npos) continue;
            std::string text;
            for (const auto& f : entry["fields"].GetArray()) text += (text.empty() ? "" : "::") + std::string(f.GetString());
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(BonusServerTest, EachGameOfHotelOneIsPlayedReportedAndPaid) {
    start(21, "bonus-server-device");
    const struct {
        int theme;
        int code;
    } games[] = {{1, 1}, {2, 2}, {10, 3}, {11, 4}};
    for (const auto& g : games) {
        SCOPED_TRACE("theme " + std::to_string(g.theme));
        ASSERT_EQ(StaticVars::s_themePacket.at(g.theme - 1)->hotelId, 1) << "a newcomer's first hotel";
        BonusGameLayer* game = spinIntoBonus(g.theme);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->reportCode, g.code);
        const long long coinsAfterSpin = StaticVars::s_userPacket->coins;
        const long long spinWin = machine->totalWin;
        ASSERT_TRUE(playToTheEnd(game));
        const int win = game->getWin();
        ASSERT_TRUE(waitFor([&] { return game->getChildByTag(TAG_BONUS_END_POPUP) != nullptr; }));
        EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAfterSpin + win) << "the report's answer holds the paid coins";
        game->close(nullptr);
        EXPECT_EQ(machine->totalWin, spinWin + win);
        frames.advance(1.0);
    }
}

TEST_F(BonusServerTest, AReportWhoseAnswerIsLostIsSentAgainAndPaidOnce) {
    start(22, "bonus-lost-device");
    BonusGameLayer* game = spinIntoBonus(2);
    ASSERT_NE(game, nullptr);
    const long long coinsAfterSpin = StaticVars::s_userPacket->coins;
    // The server takes the report, then closes the connection before answering.
    ASSERT_TRUE(server.arm("/play/finishBonusGame", "close", 1, "apply=1"));
    ASSERT_TRUE(playToTheEnd(game));
    const int win = game->getWin();
    ASSERT_GT(win, 0);
    ASSERT_TRUE(waitFor([&] { return game->getChildByTag(TAG_BONUS_END_POPUP) != nullptr; }))
        << "the resend was answered, not refused";
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAfterSpin + win) << "paid once";
    const std::vector<std::string> seen = reportsSeen();
    ASSERT_EQ(seen.size(), 2u) << "the report and its resend";
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], game->resultParams());
    // The server's own record agrees: a fresh login reads the same balance.
    ASSERT_TRUE(login("bonus-lost-device"));
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAfterSpin + win);
}

} // namespace
