// The screen driver over a slot machine with the scripted transport: the player's taps, the play
// request and its answer, the resends of failed answers and a screen that left, read back from the
// machine's node tree only.
#include "../slotmachine/SlotMachineFixture.h"

#include "ScreenDriver.h"

#include "Button.h"
#include "NumberLabel.h"
#include "WqHttpClient.h"

#include <gtest/gtest.h>

#include <string>

using namespace slotmachine;
using testsupport::ScreenDriver;

namespace {

// A three-reel answer that wins 500 with nothing else to show.
const char* const kWin =
    R"({"result_packet":{"status":0},"slot_packet":{"result_data":[[1,2,3],[4,5,6],[7,8,9]],"win_lines":[],)"
    R"("win_point":[],"win_image_count":[],"scatter_point":[],"bonus_point":[],"bonus_count":0,"wild_count":0,)"
    R"("win_count":0,"total_score":500,"spin_exp":0,"level_up":false,"is_jackpot":false,"last_jackpot":"",)"
    R"("collection_position":-1}})";

// The helpers look their node up in the current scene at each call and keep no pointer, so they
// still hold after open() or runScene() has put another scene up. A test steps the driver itself:
// nothing moves between two checks.
class ScreenDriverTest : public SlotMachineTest {
protected:
    void SetUp() override {
        SlotMachineTest::SetUp();
        // Comes before a test opens its machine, so that the play request waits in `network` until
        // the test answers it.
        useScriptedNetwork();
    }
    Button* spinButton() { return ScreenDriver::button(driver.scene(), "ui/game/btn_spin"); }
    // The button's picture tells the state: a texture name with "_dis" or "_stop" means that no
    // new spin can start. pressable() is asked first, so the texture of a button it refuses is not
    // read.
    bool readyToSpin() {
        Button* spin = spinButton();
        return ScreenDriver::pressable(spin) && testsupport::textureOf(spin).find("_dis") == std::string::npos &&
               testsupport::textureOf(spin).find("_stop") == std::string::npos;
    }
    // Null when the label on the picture is missing or is no NumberLabel.
    NumberLabel* winBar() {
        return dynamic_cast<NumberLabel*>(ScreenDriver::labelOnPicture(driver.scene(), "ui/game/bar_score"));
    }
    ScreenDriver driver{&network};
};

TEST_F(ScreenDriverTest, ASpinAnsweredByTheScriptLandsAndShowsItsWin) {
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(driver.screen<SlotGameScene>(), machine);
    EXPECT_EQ(driver.screenName(), machine->getDescription());
    ASSERT_TRUE(readyToSpin());
    ASSERT_TRUE(driver.tap(spinButton()));
    EXPECT_FALSE(readyToSpin()) << "the reels did not start";
    ASSERT_EQ(network.waiting(REQUEST::PLAY_RESULT), 1u);
    EXPECT_NE(network.requests().back().body.find(HttpUtil::getParamKey(REQUEST::PLAY_RESULT)), std::string::npos);
    driver.step(30);
    EXPECT_FALSE(readyToSpin()) << "the reels stopped without an answer";
    driver.answerNext(REQUEST::PLAY_RESULT, kWin);
    // 900 is the limit, not the wait: stepping ends as soon as the button is ready again. The 500
    // checked below is kWin's total_score.
    ASSERT_TRUE(driver.stepUntil([&] { return readyToSpin(); }, 900));
    ASSERT_NE(winBar(), nullptr);
    EXPECT_EQ(winBar()->targetNumber, 500);
    EXPECT_EQ(network.count(REQUEST::PLAY_RESULT), 1u);
}

TEST_F(ScreenDriverTest, FiveFailedAnswersAreResentTheSixthShowsTheConnectionError) {
    struct Case {
        int failures;
        bool errorShown;
    };
    // Both cases post six times, the first request and five resends. With 5 failures the sixth
    // post gets kWin; with 6 it fails too and the popup comes.
    for (const Case& c : {Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.failures);
        ASSERT_NE(open(1), nullptr);
        // Queued before the tap, in the order the posts will take them: the failures first, then
        // the win if there is one.
        for (int i = 0; i < c.failures; ++i) driver.answerNext(REQUEST::PLAY_RESULT, "", 500);
        if (!c.errorShown) driver.answerNext(REQUEST::PLAY_RESULT, kWin);
        // The second case may start from the posts of the first, so only the difference is
        // compared with 6.
        const std::size_t before = network.count(REQUEST::PLAY_RESULT);
        ASSERT_TRUE(driver.tap(spinButton()));
        if (c.errorShown) {
            ASSERT_TRUE(driver.stepUntil([&] { return !driver.popups().empty(); }, 60));
            const ScreenDriver::PopupText text = driver.readPopup(driver.popups().front());
            EXPECT_EQ(text.title, "Connection Error!");
            EXPECT_EQ(text.text, "Internet connection is constantly required to play this game.");
            EXPECT_FALSE(readyToSpin());
        } else {
            ASSERT_TRUE(driver.stepUntil([&] { return readyToSpin(); }, 900));
            EXPECT_TRUE(driver.popups().empty());
            EXPECT_EQ(winBar()->targetNumber, 500);
        }
        EXPECT_EQ(network.count(REQUEST::PLAY_RESULT) - before, 6u);
    }
}

TEST_F(ScreenDriverTest, AMachineThatLeftBeforeItsAnswerGetsNothing) {
    ASSERT_NE(open(1), nullptr);
    ASSERT_TRUE(driver.tap(spinButton()));
    // Cleared before the scene is replaced, so that the fixture is not left pointing at a machine
    // that has gone.
    machine = nullptr;
    runScene(engine::Scene::create());
    // These frames let the old scene go while its request is still open; only then does the
    // failure arrive.
    driver.step(3);
    driver.answerNext(REQUEST::PLAY_RESULT, "", 500);
    driver.step(3);
    // The failed answer is not resent: nobody is left to resend it.
    EXPECT_EQ(network.count(REQUEST::PLAY_RESULT), 1u);
    // It completed all the same: what is open is only what nobody has answered.
    EXPECT_EQ(WqHttpClient::getInstance()->getOpenCount(), network.waiting());
    EXPECT_EQ(network.waiting(REQUEST::PLAY_RESULT), 0u);
    EXPECT_EQ(driver.screen<SlotGameScene>(), nullptr);
}

TEST_F(ScreenDriverTest, FindsLabelsAndNodesOnlyWhereTheyShow) {
    ASSERT_NE(open(1), nullptr);
    engine::Label* bet = ScreenDriver::labelOnPicture(driver.scene(), "ui/game/bar_totalbet");
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(driver.label(bet->getString()), bet);
    // Hides the parent and leaves the label's own flag alone: the search has to take the nodes
    // above a label into account.
    bet->getParent()->setVisible(false);
    EXPECT_EQ(driver.label(bet->getString()), nullptr) << "a hidden label was found";
    EXPECT_FALSE(driver.tapLabel(bet->getString()));
    EXPECT_EQ(driver.node(""), driver.scene());
    EXPECT_EQ(driver.node("424242"), nullptr);
    EXPECT_EQ(driver.popup(TAG_CHEST_POPUP), nullptr);
}

} // namespace
