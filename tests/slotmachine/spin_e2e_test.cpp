// A slot machine against the game server: the play request's text, the reels landing on the
// server's grid, the resends of a failed answer, and leaving while an answer is on its way.
#include "SlotMachineFixture.h"

#include "Button.h"
#include "GameServerFixture.h"
#include "PopupLayer.h"
#include "SlotSprite.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace slotmachine;

namespace {

class SlotServerTest : public SlotMachineServerTest {
protected:
    SlotServerTest() : SlotMachineServerTest(std::chrono::milliseconds(2)) {}
    void SetUp() override {
        SlotMachineServerTest::SetUp();
        start(7, "slot-device");
    }

    // The decoded fields of the play requests the server saw.
    std::vector<std::vector<std::string>> playRequests() {
        std::vector<std::vector<std::string>> out;
        rapidjson::Document doc;
        doc.Parse(server.get("/_test/requests").body.c_str());
        if (!doc.IsArray()) return out;
        for (const auto& entry : doc.GetArray()) {
            if (std::string(entry["path"].GetString()).find("/play/playResult") == std::string::npos) continue;
            std::vector<std::string> fields;
            for (const auto& f : entry["fields"].GetArray()) fields.push_back(f.GetString());
            out.push_back(fields);
        }
        return out;
    }

    bool spinStopped() { return machine && !machine->slotPanel->running && machine->slotResult; }

};

TEST_F(SlotServerTest, SpinLandsOnTheServersGrid) {
    for (int theme : {1, 2}) {
        ASSERT_NE(open(theme), nullptr);
        server.post("/_test/requests/clear", "");
        // The answer replaces the player's packet: keep what the request carried.
        const std::string userId = std::to_string(StaticVars::s_userPacket->userId);
        const std::string code = StaticVars::s_userPacket->checkCode;
        const int bet = machine->totalBet;
        machine->startSpin();
        ASSERT_TRUE(waitFor([&] { return spinStopped(); })) << theme;
        const auto requests = playRequests();
        ASSERT_EQ(requests.size(), 1u);
        const int columns = machine->columnCount;
        EXPECT_EQ(requests[0], (std::vector<std::string>{userId, std::to_string(theme),
                                                         std::to_string(machine->lineCount), std::to_string(bet), code,
                                                         std::to_string(columns)}));
        const Model::IntTable& cells = machine->slotResult->resultData;
        ASSERT_EQ(static_cast<int>(cells.size()), columns);
        ASSERT_EQ(machine->slotPanel->visibleCells.size(), static_cast<std::size_t>(columns * 3));
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(machine->slotPanel->visibleCells[c * 3 + r]->getType(), cells[c][r] + 1) << c << "," << r;
        EXPECT_EQ(machine->playRetryCount, 0);
        EXPECT_EQ(machine->totalWin, static_cast<long long>(machine->slotResult->totalScore));
        // Whatever the result brought, the machine comes back to idle (closing a chest if one came).
        if (machine->getChildByTag(TAG_CHEST_POPUP)) machine->closeChest();
        ASSERT_TRUE(waitFor([&] { return machine->spinButton->getEnable() || machine->getChildByTag(TAG_LEVEL_UP_POPUP); }, 5));
    }
}

TEST_F(SlotServerTest, FiveFailedAnswersAreResentSixthShowsTheNetworkError) {
    struct Case {
        int failures;
        std::size_t requests;
        bool popup;
    } cases[] = {{5, 6u, false}, {6, 6u, true}};
    for (const Case& c : cases) {
        ASSERT_NE(open(1), nullptr);
        server.post("/_test/requests/clear", "");
        ASSERT_TRUE(server.arm("/play/playResult", "500", c.failures));
        machine->startSpin();
        if (c.popup) {
            ASSERT_TRUE(waitFor([&] { return !all<PopupLayer>(machine).empty(); }, 20));
            frames.step(30);
            EXPECT_TRUE(machine->slotPanel->running); // the reels keep turning
        } else {
            ASSERT_TRUE(waitFor([&] { return spinStopped(); }, 20));
            EXPECT_TRUE(all<PopupLayer>(machine).empty());
            EXPECT_EQ(machine->playRetryCount, 0);
        }
        EXPECT_EQ(playRequests().size(), c.requests);
        server.resetControls();
    }
}

TEST_F(SlotServerTest, LeavingWhileTheAnswerIsOnItsWayRunsNothingOnTheOldScreen) {
    ASSERT_NE(open(1), nullptr);
    ASSERT_TRUE(server.arm("/play/playResult", "delay", 1, "delay_ms=300"));
    machine->startSpin();
    machine = nullptr;
    // Another screen replaces the machine at once; the late answer must find nothing to call.
    runScene(engine::Scene::create());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < end) {
        frames.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(playRequests().size(), 1u);
}

} // namespace
