// The slot machine's second half against the game server, with seeds whose spins on Golden Nile
// (theme 2: 5 reels, 20 lines, bet 100, the match bonus game) bring each case:
//   seed 10: mega (10.5x), no win, no win, small (1.5x), no win, mega (20.2x), big (exactly 3x)
//   seed 13: no win, five of a kind, 3 scatters (5 free spins, the fourth of which brings a chest)
//   seed 14: no win, no win, no win, the bonus game
// A jackpot is too rare to come by seed: that case has the server land on a grid it is given.
#include "SlotMachineFixture.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "DoubleGameLayer.h"
#include "GameServerFixture.h"
#include "MatchGameLayer.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "SendRequest.h"
#include "WqLib.h"
#include "SlotPanel.h"

#include "platform/Audio.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace slotmachine;

namespace {

// Plays the slot machine screen against a seeded game server and checks what the player sees, what
// the machine holds and what the server pays. A test starts the server with its seed and opens a
// machine. Most then spin through spin() or let the machine spin by itself, while awaitResult()
// turns frames until the answer is in and the reels stand still. The seed fixes the order of the
// results, so an extra or missing spin shifts every result after it. Coins are read from the
// shared user packet in StaticVars, which the server's answers update.
const int kTheme = 2;
const int kBet = 100;

class SlotServer2Test : public SlotMachineServerTest {
protected:
    SlotServer2Test() : SlotMachineServerTest(std::chrono::microseconds(300)) {}
    // The base sets up first. The links are then installed so that an opened shop is recorded in
    // links.shopTabs, which the auto mode test reads.
    void SetUp() override {
        SlotMachineServerTest::SetUp();
        links.install();
    }
    // The fixed device name lets a test log in as another player and later come back to this one
    // by the same name.
    void start(unsigned long long seed) { SlotMachineServerTest::start(seed, "slot2-device"); }

    // Waits for the answer of a spin that has started and for its reels to stop; a chest is
    // closed so that the result shows.
    bool awaitResult(const Model::SlotResultPacket* before) {
        // A new answer shows as another packet pointer. Both conditions are needed, because the
        // packet can land while the reels are still turning and the reels alone do not tell that
        // an answer came.
        const bool ok = waitFor([&] { return machine->slotResult != before && !machine->slotPanel->running; });
        frames.step(2);
        if (machine->getChildByTag(TAG_CHEST_POPUP)) machine->closeChest();
        // A timeout comes back as false after the same clean-up, so callers have to assert on it
        // before they read the result.
        return ok;
    }

    // One spin started by the machine's own spin start.
    bool spin() {
        // Taken before the start, so that the packet of the previous spin is the one compared
        // against.
        const Model::SlotResultPacket* before = machine->slotResult;
        machine->startSpin();
        // If the start was refused, the reels do not run and the test fails at once instead of
        // waiting for an answer that nobody asked for.
        return machine->slotPanel->running && awaitResult(before);
    }

    // Reads the presentation from the screen itself, not from the result. Popups are looked for
    // first and the win sound last, because the sound is found in the audio record, which also
    // holds sounds of earlier spins until clearRecord() is called.
    SlotGameScene::WinShow shown() const {
        if (machine->getChildByTag(TAG_JACKPOT_POPUP)) return SlotGameScene::WinShow::Jackpot;
        if (machine->getChildByTag(TAG_FIVE_OF_A_KIND_POPUP)) return SlotGameScene::WinShow::FiveOfAKind;
        if (machine->getChildByTag(TAG_MEGA_WIN_POPUP)) return SlotGameScene::WinShow::MegaWin;
        // The big win effect hangs under rootNode, while the popups above are direct children of
        // the machine.
        if (machine->rootNode->getChildByTag(TAG_BIG_WIN_EFFECT)) return SlotGameScene::WinShow::BigWin;
        for (const auto& call : engine::Audio::getInstance()->callsOf("playEffect"))
            if (call.file == "sounds/win.mp3") return SlotGameScene::WinShow::WinSound;
        return SlotGameScene::WinShow::None;
    }

};

using Show = SlotGameScene::WinShow;

// Checks each spin twice: by what is on the screen and by what chooseWinShow() answers for the
// same packet, so that the rule and its display cannot drift apart.
TEST_F(SlotServer2Test, EachResultGetsThePresentationOfItsSize) {
    start(10);
    ASSERT_NE(open(kTheme), nullptr);
    // The expected list depends on this bet: 1050 coins are 10.5x of 100 and 300 coins are exactly
    // 3x. Another starting bet would change the kinds.
    ASSERT_EQ(machine->totalBet, kBet);
    const std::vector<Show> expected = {Show::MegaWin, Show::None,    Show::None,  Show::WinSound,
                                        Show::None,    Show::MegaWin, Show::BigWin};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Without this, the win sound of spin 3 would still be in the record at spin 4, and
        // shown() would report WinSound for a spin that won nothing.
        engine::Audio::getInstance()->clearRecord();
        ASSERT_TRUE(spin()) << "spin " << i;
        EXPECT_EQ(shown(), expected[i]) << "spin " << i << " won " << machine->slotResult->totalScore;
        EXPECT_EQ(SlotGameScene::chooseWinShow(*machine->slotResult, kBet), expected[i]) << "spin " << i;
        // The win effect, the double button and the list of win lines all have to follow this one
        // flag.
        const bool won = machine->slotResult->totalScore > 0;
        EXPECT_EQ(machine->winBar->getChildByTag(TAG_WIN_EFFECT) != nullptr, won) << "spin " << i;
        EXPECT_EQ(machine->doubleButton->isVisible(), won) << "spin " << i;
        EXPECT_EQ(machine->winDatas.empty(), !won) << "spin " << i;
        if (i == 3) {
            // The small win's lines cycle: all lines, then each line, every 2 s.
            ASSERT_FALSE(machine->winDatas.empty());
            // Index -1 stands for all lines together. The first line is therefore drawn now, and
            // again after two seconds, when the index has moved to 0 and it is shown alone.
            EXPECT_EQ(machine->winLineIndex, -1);
            const int line = machine->winDatas[0].line;
            EXPECT_NE(machine->slotPanel->getChildByTag(SlotPanel::TAG_LINE + line), nullptr);
            frames.advance(2.0);
            EXPECT_EQ(machine->winLineIndex, 0);
            EXPECT_NE(machine->slotPanel->getChildByTag(SlotPanel::TAG_LINE + line), nullptr);
        }
        // The label needs time to reach the total. The popup of a mega win also has to be gone by
        // the next check, or shown() would report it again for the spin without a win that
        // follows.
        frames.advance(2.0);
        EXPECT_EQ(machine->winLabel->getString(), toScoreString(machine->totalWin)) << "spin " << i;
    }
}

// The spin has already paid 1050 into the balance, so a doubling to 2100 must raise the coins by
// one more stake, not by two.
TEST_F(SlotServer2Test, DoubleUpTakesTheDoubledWinAndTheServerAgrees) {
    start(10);
    ASSERT_NE(open(kTheme), nullptr);
    ASSERT_TRUE(spin());
    const long long stake = machine->totalWin;
    ASSERT_EQ(stake, 1050);
    const long long coinsAfterSpin = StaticVars::s_userPacket->coins;
    // The first spin of this seed opens the mega win popup. It is closed before the double button
    // is checked and used.
    machine->closeMegaWin();
    ASSERT_TRUE(machine->doubleButton->getEnable());
    machine->menuActionDouble(machine->doubleButton);
    // The game is added beside the machine, under the same parent, so it is looked up there and
    // not among the machine's children.
    auto* game = dynamic_cast<DoubleGameLayer*>(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStake(), stake);
    frames.advance(1.0);
    game->startGame(nullptr);
    frames.advance(1.0);
    ASSERT_FALSE(game->deck.empty());
    // The last card of the deck is the one the guess is judged by, so reading it beforehand makes
    // the outcome certain. Suits 1 and 4 are black, 2 and 3 are red.
    const int suit = game->deck.back()->suit;
    Button* colour = nullptr;
    for (Button* b : game->guessButtons)
        if (b->getTag() == ((suit == 1 || suit == 4) ? TAG_DOUBLE_BET_BLACK : TAG_DOUBLE_BET_RED)) colour = b;
    ASSERT_NE(colour, nullptr);
    ASSERT_TRUE(colour->getEnable());
    game->menuActionBet(colour);
    // The win is known as soon as the bet is placed: 2 x 1050 = 2100. The server's side is
    // compared further down, after the win is taken.
    EXPECT_EQ(game->getWin(), 2 * stake);
    frames.advance(2.5);
    game->menuActionTakeWin(nullptr);
    // The end popup is the one ModalLayer inside the game. Waiting for it gives the report to the
    // server time to be answered before the coins are compared.
    ASSERT_TRUE(waitFor([&] { return all<ModalLayer>(game).size() == 1; })) << "the end popup";
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAfterSpin + stake) << "the server paid the doubling";
    game->close(nullptr);
    // The machine's total changes on closing, while the label is given three seconds to catch up.
    EXPECT_EQ(machine->totalWin, 2 * stake);
    frames.advance(1.0);
    EXPECT_TRUE(machine->isVisible());
    frames.advance(2.0);
    EXPECT_EQ(machine->winLabel->getString(), toScoreString(2 * stake));
    EXPECT_EQ(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER), nullptr);
}

// Same start as the won double-up, but with the opposite colour of the top card. The stake of 1050
// was paid out by the spin, so losing it has to take that amount off the balance again.
TEST_F(SlotServer2Test, LostDoubleUpLeavesNothingAndTheServerTakesTheStake) {
    start(10);
    ASSERT_NE(open(kTheme), nullptr);
    ASSERT_TRUE(spin());
    const long long stake = machine->totalWin;
    const long long coinsAfterSpin = StaticVars::s_userPacket->coins;
    machine->closeMegaWin();
    machine->menuActionDouble(machine->doubleButton);
    auto* game = dynamic_cast<DoubleGameLayer*>(machine->getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER));
    ASSERT_NE(game, nullptr);
    game->startGame(nullptr);
    frames.advance(1.0);
    const int suit = game->deck.back()->suit;
    Button* wrong = nullptr;
    for (Button* b : game->guessButtons)
        if (b->getTag() == ((suit == 1 || suit == 4) ? TAG_DOUBLE_BET_RED : TAG_DOUBLE_BET_BLACK)) wrong = b;
    game->menuActionBet(wrong);
    EXPECT_EQ(game->getWin(), 0);
    // No win is taken here: a lost guess leads to the end popup by itself.
    ASSERT_TRUE(waitFor([&] { return all<ModalLayer>(game).size() == 1; }));
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAfterSpin - stake);
    game->close(nullptr);
    EXPECT_EQ(machine->totalWin, 0);
    frames.advance(1.0);
    EXPECT_EQ(machine->winLabel->getString(), "0");
}

// Plays the first three spins of seed 13 by hand and then leaves the machine alone, since the free
// spins have to start one after another without a call from the test.
TEST_F(SlotServer2Test, FiveOfAKindThenAFreeSpinSeriesToItsPopup) {
    start(13);
    ASSERT_NE(open(kTheme), nullptr);
    ASSERT_TRUE(spin());
    EXPECT_EQ(shown(), Show::None);
    ASSERT_TRUE(spin());
    EXPECT_EQ(shown(), Show::FiveOfAKind);
    ASSERT_TRUE(spin()); // three scatters
    ASSERT_TRUE(machine->isFreeSpin);
    ASSERT_NE(machine->rootNode->getChildByTag(TAG_FREE_SPIN_BAR), nullptr);
    engine::Label* counter = freeSpinCounter(machine);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "5");
    // Read after the spin that brought the scatters. Equal coins after each free spin mean that
    // neither a bet was taken nor a win credited in between.
    const long long coinsAtStart = StaticVars::s_userPacket->coins;

    // The series runs by itself: five free spins, then the popup.
    std::vector<std::string> counts;
    for (int i = 0; i < 5; ++i) {
        // The series starts its own spins, so the old packet is noted before waiting for the reels
        // to run.
        const Model::SlotResultPacket* before = machine->slotResult;
        ASSERT_TRUE(waitFor([&] { return machine->slotPanel->running; })) << "free spin " << i;
        ASSERT_TRUE(awaitResult(before)) << "free spin " << i;
        EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAtStart) << "free spins cost nothing";
        // Once the machine has left free spin mode there is no counter to read. Spins 0 to 3
        // therefore leave 4, 3, 2 and 1 in the list, and the fifth adds nothing.
        if (!machine->isFreeSpin) continue;
        if (engine::Label* c = freeSpinCounter(machine)) counts.push_back(c->getString());
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"4", "3", "2", "1"}));
    ASSERT_TRUE(waitFor([&] { return machine->getChildByTag(TAG_FREE_SPIN_RESULT) != nullptr; }, 5));
    EXPECT_FALSE(machine->isFreeSpin);
    auto* popup = machine->getChildByTag(TAG_FREE_SPIN_RESULT);
    EXPECT_NE(labelWithText(popup, "5"), nullptr) << "five spins played";
    machine->closeFreeSpinResult();
    frames.step(2);
    // After the popup is closed the machine has to be idle and ready for a spin by hand.
    EXPECT_TRUE(machine->spinButton->getEnable());
    EXPECT_FALSE(machine->slotPanel->running);
}

// The first three spins of seed 14 win nothing, so no popup comes between the automatic spins.
TEST_F(SlotServer2Test, AutoModeSpinsOnUntilTheCoinsFallShort) {
    start(14);
    ASSERT_NE(open(kTheme), nullptr);
    const Model::SlotResultPacket* before = machine->slotResult;
    machine->menuActionAutoSpin(machine->autoSpinButton);
    ASSERT_TRUE(machine->isAutoSpin);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitFor([&] { return machine->slotPanel->running; }, 5)) << "auto spin " << i;
        ASSERT_TRUE(awaitResult(before)) << "auto spin " << i;
        // The packet just shown becomes the mark for the next round. With the old mark the next
        // wait would be met before its own answer came.
        before = machine->slotResult;
        EXPECT_FALSE(machine->spinButton->getEnable()) << "the spin button stays off in auto mode";
    }
    // The next spin finds the coins short: the shop opens and the machine waits.
    StaticVars::s_userPacket->coins = kBet - 1;
    // Within this time the machine tries its next spin, finds 99 coins against a bet of 100 and
    // opens the shop instead.
    frames.advance(1.6);
    EXPECT_FALSE(machine->slotPanel->running);
    // The whole list is compared, so the shop must have been opened once, on the coins tab.
    EXPECT_EQ(links.shopTabs, (std::vector<int>{SHOP_TAB_COINS}));
    // Auto mode stays on although the machine is waiting, yet the spin button is usable again,
    // unlike during the automatic spins.
    EXPECT_TRUE(machine->isAutoSpin);
    EXPECT_TRUE(machine->spinButton->getEnable());
    // Three more seconds show that no spin starts while the coins are short.
    frames.advance(3.0);
    EXPECT_FALSE(machine->slotPanel->running);
}

// The bonus game comes with the fourth spin of this seed, so the three spins before it have to be
// played first.
TEST_F(SlotServer2Test, BonusGameReportsItsWinAndTheMachineAddsIt) {
    start(14);
    ASSERT_NE(open(kTheme), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(spin()) << i;
    ASSERT_TRUE(spin());
    ASSERT_GE(machine->slotResult->bonusCount, 1);
    const long long spinWin = machine->totalWin;
    const long long coinsAfterSpin = StaticVars::s_userPacket->coins;
    MatchGameLayer* game = nullptr;
    // The game opens by itself some time after the result. The search keeps the pointer it finds,
    // so the test can go on with the same layer.
    ASSERT_TRUE(waitFor([&] {
        for (engine::Node* child : machine->getParent()->getChildren())
            if (auto* g = dynamic_cast<MatchGameLayer*>(child)) game = g;
        return game != nullptr;
    }, 10));
    EXPECT_TRUE(machine->isBonusGame);
    frames.advance(1.0);
    game->startGame(nullptr);
    // Tiles opened in board order, one a frame, until a kind has come three times.
    for (Button* tile : game->tiles) {
        // Tiles after the deciding one stay closed, as the prize is settled by then.
        if (game->ended()) break;
        game->menuActionItemTap(tile);
        frames.step();
    }
    ASSERT_TRUE(game->ended());
    const int prize = game->getWin();
    ASSERT_GT(prize, 0);
    // The text is compared whole, so a changed order, separator or number of its five fields fails
    // the test.
    EXPECT_EQ(game->resultParams(), std::to_string(StaticVars::s_userPacket->userId) + "::2::" + std::to_string(prize) + "::0::2");
    ASSERT_TRUE(waitFor([&] { return game->getChildByTag(TAG_BONUS_END_POPUP) != nullptr; }));
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsAfterSpin + prize) << "the server paid the bonus";
    game->close(nullptr);
    // The prize is added to what the spin itself won, and does not replace it.
    EXPECT_EQ(machine->totalWin, spinWin + prize);
    frames.advance(1.0);
    EXPECT_FALSE(machine->isBonusGame);
    EXPECT_TRUE(machine->isVisible());
    EXPECT_TRUE(machine->spinButton->getEnable());
    frames.advance(2.0);
    EXPECT_EQ(machine->winLabel->getString(), toScoreString(spinWin + prize));
}

// Earns the level through direct requests, then plays the jackpot on the screen. Both parts set
// the grid before each spin, because it holds for the next spin alone.
TEST_F(SlotServer2Test, JackpotPaysThePotResetsItAndGetsItsPopup) {
    start(10);
    // Three spins of gems on Golden Nile bring the experience that opens the jackpot machine's
    // hotel (level 3).
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(server.forceNextGrid(kTheme, "13,13,13;13,13,13;13,13,13;13,13,13;13,13,13"));
        // Read anew in each round, so that the request carries the check code the last answer
        // brought.
        const Model::UserPacket* u = StaticVars::s_userPacket;
        Model::ResponseData* r = send(REQUEST::PLAY_RESULT, std::to_string(u->userId) + "::2::20::100::" + u->checkCode + "::5");
        ASSERT_TRUE(isResponseOK(r));
        // The answer is taken into StaticVars before the response is released.
        StaticVars::updatePacket(r);
        releaseResponseData(r);
    }
    // The jackpot machine can be opened from this level on, so a shortfall is caught here and not
    // as a failed open.
    ASSERT_GE(StaticVars::s_userPacket->level, 3);

    const int megaFortune = 5; // type 3, fixed cost 1000, the pot starts at 5,000,000
    ASSERT_NE(open(megaFortune), nullptr);
    ASSERT_NE(machine->jackpotLabel, nullptr);
    const long long coinsBefore = StaticVars::s_userPacket->coins;
    ASSERT_TRUE(server.forceNextGrid(megaFortune, "9,9,9;9,9,9;9,9,9;9,9,9;9,9,9"));
    ASSERT_TRUE(spin());
    const Model::SlotResultPacket* result = machine->slotResult;
    ASSERT_TRUE(result->isJackpot);
    // The least the pot can hold is 5,000,000 plus 100, a tenth of the 1000 this spin cost.
    EXPECT_GE(result->jackpotEarned, 5000000 + 100) << "the pot with this spin's share";
    EXPECT_EQ(result->jackpotCurrent, 5000000) << "the pot starts again from its seed";
    // The total score already contains the jackpot, so it is added once: coins before, minus the
    // cost of 1000, plus the score.
    EXPECT_EQ(StaticVars::s_userPacket->coins, coinsBefore - 1000 + result->totalScore);
    EXPECT_GE(result->totalScore, result->jackpotEarned);
    ASSERT_TRUE(waitFor([&] { return machine->getChildByTag(TAG_JACKPOT_POPUP) != nullptr; }, 10));
    machine->closeJackpot();
    frames.step(2);
    EXPECT_EQ(machine->jackpotLabel->getString(), "5,000,000");
}

// Another player's spins are made first, then the test logs in again under its own device and
// follows how the first panel slot fills and empties.
TEST_F(SlotServer2Test, OtherPlayersPanelFillsAndCountsDown) {
    start(3);
    // Another player spins this machine first.
    ASSERT_TRUE(login("slot2-other"));
    // Kept now, because the second login puts another user into the shared packet.
    const int other = StaticVars::s_userPacket->userId;
    for (int i = 0; i < 2; ++i) {
        const Model::UserPacket* u = StaticVars::s_userPacket;
        Model::ResponseData* r = send(REQUEST::PLAY_RESULT, std::to_string(u->userId) + "::2::20::100::" + u->checkCode + "::5");
        ASSERT_TRUE(isResponseOK(r));
        StaticVars::updatePacket(r);
        releaseResponseData(r);
        // The clock also moves after the second spin. With spins at 0 and 5 and the panel opened
        // at 10, the timestamps are -10 and -5.
        ASSERT_TRUE(server.advanceClock(5)); // the two spins 5 s apart
    }
    ASSERT_TRUE(login("slot2-device"));
    ASSERT_NE(open(kTheme), nullptr);
    ASSERT_TRUE(waitFor([&] { return machine->players[0].player_id == other; }));
    EXPECT_EQ(machine->players[0].name, "Player " + std::to_string(other));
    EXPECT_EQ(machine->players[0].playLogs.size(), 2u);
    EXPECT_FALSE(machine->playerSlots[0]->isVisible());
    // Timestamps -10 and -5: shown 50 and 55 ticks later.
    frames.advance(48.0);
    EXPECT_FALSE(machine->playerSlots[0]->isVisible()) << "entries wait their timestamp plus 60 s";
    // Now 51 seconds in all: the entry due at 50 has been shown, the one due at 55 is still
    // waiting.
    frames.advance(3.0);
    EXPECT_TRUE(machine->playerSlots[0]->isVisible());
    EXPECT_EQ(machine->players[0].playLogs.size(), 1u);
    // At 56 seconds the second entry has been handed out as well and the queue is empty.
    frames.advance(5.0);
    EXPECT_TRUE(machine->players[0].playLogs.empty());
    EXPECT_EQ(machine->playerNameLabels[0]->getString(), "Player " + std::to_string(other));
    // Its picture comes from the server into the picture cache.
    ASSERT_TRUE(waitFor([&] { return machine->playerSlots[0]->getChildByTag(TAG_PLAYER_PICTURE) != nullptr; }));
    EXPECT_TRUE(CommonLayer::isPictureCached(machine->players[0].pictureUrl, CommonLayer::PictureKind::Profile));
}

} // namespace
