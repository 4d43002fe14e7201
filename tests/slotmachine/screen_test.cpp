// The machine screen without a server: entry, the coin check, the bet buttons, the answer checks,
// the reel stop with gems, chest and level-up, and leaving mid-spin.
#include "SlotMachineFixture.h"

#include "Button.h"
#include "CollectionDetailLayer.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "PayoutLayer.h"
#include "PopupLayer.h"
#include "TopBar.h"
#include "WqLib.h"

#include "TempDir.h"

#include "base/Log.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace slotmachine;
using engine::Node;

namespace fs = std::filesystem;

namespace {

class SlotScreenTest : public SlotMachineTest {};

// The table is indexed by column and then row, with three rows in each column. Tests change single
// cells or cut a column short to build the answer they need.
Model::IntTable grid(int columns, int symbol) { return Model::IntTable(columns, Model::IntList(3, symbol)); }

// A response as the parser leaves it: a result packet, and a slot packet when given.
Model::ResponseData* makeResponse(int status, Model::SlotResultPacket* slot) {
    auto* response = new Model::ResponseData();
    response->packets.reset(new Model::PacketMap());
    auto* result = new Model::ResultPacket();
    result->status = status;
    response->packets->insert("RESULT_PACKET", result);
    // The map keeps its own reference to the packet, so the one from new is given up here and the
    // packet lives as long as the response.
    result->release();
    // The slot packet is not released here, because its first reference belongs to the caller, who
    // gives it up after this call.
    if (slot) response->packets->insert("SLOT_PACKET", slot);
    return response;
}

// Hands the machine a result as if it had arrived, without the reels turning.
void giveResult(SlotGameScene* machine, Model::IntTable cells, int collectionPosition, bool levelUp = false) {
    auto* slot = new Model::SlotResultPacket();
    slot->resultData = std::move(cells);
    // -1 means that the spin brought no chest; the tests that want one pass a position of 0 or
    // more.
    slot->collectionPosition = collectionPosition;
    slot->collectionItem = 3;
    slot->levelUp = levelUp;
    // The machine holds one reference to its result, so the old one is given up before the pointer
    // is replaced. The new packet's first reference passes to the machine, which is why nothing
    // releases it here.
    if (machine->slotResult) machine->slotResult->release();
    machine->slotResult = slot;
}

TEST_F(SlotScreenTest, EntryBuildsTheBetListFromStoredLastBet) {
    struct Case {
        int stored;
        int expected;
    } cases[] = {{300, 300}, {250, 100}, {0, 100}};
    // The stored bet counts only if it is in the machine's list: 300 is taken over, while 250 and
    // the empty 0 fall back to the first bet, 100.
    for (const Case& c : cases) {
        // Stored before open(), because the machine reads its last bet while it is being built.
        engine::Settings::getInstance()->setIntegerForKey("last_bet_1", c.stored);
        ASSERT_NE(open(1), nullptr);
        EXPECT_EQ(machine->bets, (std::vector<int>{100, 200, 300}));
        EXPECT_EQ(machine->totalBet, c.expected);
        EXPECT_EQ(machine->totalBetLabel->getString(), "$" + toScoreString(c.expected));
        EXPECT_EQ(machine->lineCount, 5);
        ASSERT_NE(machine->betUpButton, nullptr);
        EXPECT_EQ(machine->jackpotPanel, nullptr);
        // Six places for five other players: the last one, index 5, is the player's own.
        EXPECT_EQ(machine->playerSlots.size(), 6u);
        EXPECT_EQ(machine->players.size(), 5u);
    }
}

TEST_F(SlotScreenTest, PanelsPerReelCount) {
    for (int theme : {1, 4, 2}) {
        ASSERT_NE(open(theme), nullptr) << theme;
        const int columns = StaticVars::s_themePacket.at(theme - 1)->columnCount;
        // Machine n has its packet at index n - 1. The panel takes its reel count from there, and
        // each reel is a child tagged TAG_COLUMN plus its number.
        EXPECT_EQ(machine->slotPanel->getColumnCount(), columns);
        for (int c = 0; c < columns; ++c) EXPECT_NE(machine->slotPanel->getChildByTag(SlotPanel::TAG_COLUMN + c), nullptr);
        EXPECT_EQ(machine->getChildByTag(TAG_TOP_BAR), machine->topBar);
    }
}

TEST_F(SlotScreenTest, JackpotMachineHasOneFixedBetAndItsPanel) {
    // A stored bet that this machine doesn't offer. It must stay without effect, since 25 is the
    // only bet and there are no buttons to change it.
    engine::Settings::getInstance()->setIntegerForKey("last_bet_5", 200);
    ASSERT_NE(open(5), nullptr);
    EXPECT_EQ(machine->bets, (std::vector<int>{25}));
    EXPECT_EQ(machine->totalBet, 25);
    EXPECT_EQ(machine->betUpButton, nullptr);
    EXPECT_EQ(machine->betDownButton, nullptr);
    ASSERT_NE(machine->jackpotPanel, nullptr);
    ASSERT_NE(machine->jackpotLabel, nullptr);
    EXPECT_EQ(machine->jackpotLabel->getString(), "5,000");
    EXPECT_NE(machine->recentWinnerLabel, nullptr);
}

TEST_F(SlotScreenTest, UnknownThemeGivesNoScene) {
    EXPECT_EQ(SlotGameScene::scene(42, 5), nullptr);
    // Numbers start at 1, so 0 would point to index -1. Like a number past the list, it has to
    // give null and not a half-built scene.
    EXPECT_EQ(SlotGameScene::scene(0, 5), nullptr);
}

TEST_F(SlotScreenTest, OwnProfileSlotShowsMeAndShortCoins) {
    ASSERT_NE(open(6), nullptr);
    EXPECT_EQ(machine->playerNameLabels[5]->getString(), "ME");
    EXPECT_EQ(machine->playerCoinLabels[5]->getString(), toShortString(100000));
    EXPECT_TRUE(machine->playerSlots[5]->isVisible());
    EXPECT_FALSE(machine->playerSlots[0]->isVisible());
}

TEST_F(SlotScreenTest, FreeSpinsWaitingStartAtEntryWithoutCoins) {
    // Both counts are needed because the bar's wording changes between one spin and several.
    for (int count : {2, 1}) {
        Model::UserPacket* user = setPlayer(3, 0);
        // The waiting spins must be in the packet before open(), as entry is the moment when the
        // series starts. With 0 coins a paid spin would open the shop, so the empty shop list
        // below shows that no stake was asked for.
        user->freeSpin = {count, 0, 0, 0, 0, 0};
        ASSERT_NE(open(1), nullptr);
        EXPECT_TRUE(machine->isFreeSpin);
        Node* bar = machine->rootNode->getChildByTag(TAG_FREE_SPIN_BAR);
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(labelWithText(bar, count < 2 ? "FREE SPIN" : "FREE SPINS"), nullptr);
        EXPECT_NE(labelWithText(bar, std::to_string(count)), nullptr);
        EXPECT_TRUE(machine->slotPanel->running);
        EXPECT_TRUE(links.shopTabs.empty());
    }
}

TEST_F(SlotScreenTest, CoinCheckOpensTheShopWhenTheCoinsFallShort) {
    struct Case {
        // Wider than int on purpose. 2147483698 is 51 above the largest 32-bit number, and cut to
        // 32 bits it would turn negative and send a rich player to the shop. Less the bet of 100
        // it must show 2,147,483,598.
        long long coins;
        bool spins;
        const char* shownAfterStake;
    } cases[] = {{99, false, ""}, {100, true, "0"}, {0, false, ""},
                 // A balance past 32 bits still covers the bet and shows its true remainder.
                 {2147483698LL, true, "2,147,483,598"}};
    for (const Case& c : cases) {
        // The list of opened shop tabs carries over from case to case, so each case starts it
        // empty.
        links.shopTabs.clear();
        setPlayer(3, c.coins);
        ASSERT_NE(open(1), nullptr);
        machine->startSpin();
        EXPECT_EQ(machine->slotPanel->running, c.spins) << c.coins;
        if (c.spins) {
            EXPECT_TRUE(links.shopTabs.empty());
            EXPECT_FALSE(machine->spinButton->getEnable());
            EXPECT_FALSE(machine->backButton->getEnable());
            // The bet is stored when the spin starts, not when the button changes it, under a key
            // that ends in the machine's number.
            EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("last_bet_1"), 100);
            // The stake leaves the shown balance at once, without waiting for the server's answer.
            EXPECT_EQ(machine->topBar->coinLabel->getString(), c.shownAfterStake);
        } else {
            EXPECT_EQ(links.shopTabs, (std::vector<int>{SHOP_TAB_COINS}));
            EXPECT_TRUE(machine->spinButton->getEnable());
        }
    }
}

TEST_F(SlotScreenTest, StartSpinRefusesWhileDoubleUpOrBonusOrTurning) {
    ASSERT_NE(open(1), nullptr);
    // An empty node is enough: the machine looks for the tag in its parent scene, not for the
    // layer's type.
    Node* doubleGame = Node::create();
    machine->getParent()->addChild(doubleGame, 10000, TAG_DOUBLE_GAME_LAYER);
    machine->startSpin();
    EXPECT_FALSE(machine->slotPanel->running);
    doubleGame->removeFromParent();
    machine->isBonusGame = true;
    machine->startSpin();
    EXPECT_FALSE(machine->slotPanel->running);
    machine->isBonusGame = false;
    // The same call goes through once both obstacles are gone, which shows that they alone caused
    // the refusals.
    machine->startSpin();
    EXPECT_TRUE(machine->slotPanel->running);
}

TEST_F(SlotScreenTest, JackpotSpinRaisesTheShownJackpotAndStoresNoBet) {
    ASSERT_NE(open(5), nullptr);
    machine->startSpin();
    // The shown jackpot starts at 5,000 and grows by 2 with this spin of 25 coins, before any
    // answer has arrived.
    EXPECT_EQ(StaticVars::s_themePacket.at(4)->jackpotCoin, 5002);
    // With a single fixed bet there is nothing to remember, so the key must not appear.
    EXPECT_FALSE(engine::Settings::getInstance()->hasKey("last_bet_5"));
}

TEST_F(SlotScreenTest, BetButtonsWrapAndPulseTheLabel) {
    ASSERT_NE(open(1), nullptr);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        touches.tapNode(machine->betUpButton);
        frames.step();
        seen.push_back(machine->totalBet);
    }
    // From 100 the first two taps climb to 200 and 300, and the third wraps round to the first
    // bet. The tap on the down button then wraps the other way, from 100 to 300.
    EXPECT_EQ(seen, (std::vector<int>{200, 300, 100}));
    touches.tapNode(machine->betDownButton);
    frames.step();
    EXPECT_EQ(machine->totalBet, 300);
    EXPECT_EQ(machine->totalBetLabel->getString(), "$300");
    // Six frames after the tap the pulse is still under way, so the label must be larger than its
    // normal size.
    frames.step(6);
    EXPECT_GT(machine->totalBetLabel->getScale(), 1.0f);
}

TEST_F(SlotScreenTest, AnswersThatCannotLandCountAsFailed) {
    ASSERT_NE(open(2), nullptr);
    auto check = [&](int status, Model::IntTable cells, bool withSlot) {
        Model::SlotResultPacket* slot = nullptr;
        if (withSlot) {
            slot = new Model::SlotResultPacket();
            slot->resultData = std::move(cells);
        }
        Model::ResponseData* response = makeResponse(status, slot);
        if (slot) slot->release();
        // Turned into a bool before the response is released, because the packet behind the
        // pointer may go away together with the response.
        const bool accepted = machine->acceptedResult(response) != nullptr;
        response->release();
        return accepted;
    };
    EXPECT_TRUE(check(0, grid(5, 1), true));
    EXPECT_FALSE(check(0, grid(4, 1), true));   // a column short
    EXPECT_FALSE(check(0, grid(6, 1), true));   // a column too many
    Model::IntTable shortColumn = grid(5, 1);
    // Five columns as required, but the third has only two of its three rows. The column count
    // alone would let this through.
    shortColumn[2].resize(2);
    EXPECT_FALSE(check(0, shortColumn, true));
    EXPECT_FALSE(check(0, grid(5, 14), true)); // no such symbol
    EXPECT_FALSE(check(0, {}, false));         // status 0 without a slot packet
    // The cells would land here, so the status by itself must be enough to refuse the answer.
    EXPECT_FALSE(check(1, grid(5, 1), true));
}

TEST_F(SlotScreenTest, FailedAnswerIsResentThenNetworkError) {
    ASSERT_NE(open(1), nullptr);
    // Each failed answer is sent again up to five times without telling the player. The sixth
    // failure leaves the counter at 5 and opens the one popup.
    for (int i = 1; i <= 5; ++i) {
        machine->onResponse_PlayGame(makeResponse(0, nullptr));
        EXPECT_EQ(machine->playRetryCount, i);
    }
    EXPECT_TRUE(all<PopupLayer>(machine).empty());
    // The earlier failures had status 0 without a slot packet, while this one has a bad status.
    // Both kinds draw on the same five tries.
    machine->onResponse_PlayGame(makeResponse(1, nullptr));
    EXPECT_EQ(machine->playRetryCount, 5);
    EXPECT_EQ(all<PopupLayer>(machine).size(), 1u);
}

TEST_F(SlotScreenTest, GemsFlyFromEachGemCellWhenThereIsNoChest) {
    ASSERT_NE(open(1), nullptr);
    Model::IntTable cells = grid(3, 1);
    cells[0][1] = SlotPanel::SYMBOL_GEM;
    cells[2][2] = SlotPanel::SYMBOL_GEM;
    giveResult(machine, cells, -1);
    machine->didSpinStop(nullptr);
    // Cells are numbered reel by reel as column * 3 + row: column 0, row 1 gives 1, and column 2,
    // row 2 gives 8.
    EXPECT_EQ(machine->gemCells, (std::vector<int>{1, 8}));
    // Ten gems fly from each of the two cells. They are children of the top bar's root node, so
    // they are looked for there and not on the reels.
    EXPECT_EQ(spritesShowing(machine->topBar->rootNode, "ui/gem.png"), 20);
    EXPECT_EQ(machine->getChildByTag(TAG_CHEST_POPUP), nullptr);
    EXPECT_TRUE(machine->spinButton->getEnable()); // the result went on to the controls
}

TEST_F(SlotScreenTest, ChestReplacesTheGemsAndWaitsForThePlayer) {
    ASSERT_NE(open(1), nullptr);
    Model::IntTable cells = grid(3, 1);
    // The gem is there so that the test can show it being passed over: with a chest in the same
    // result, no gem cell is noted and none flies.
    cells[0][0] = SlotPanel::SYMBOL_GEM;
    giveResult(machine, cells, 4);
    machine->didSpinStop(nullptr);
    EXPECT_TRUE(machine->gemCells.empty());
    EXPECT_EQ(spritesShowing(machine->topBar->rootNode, "ui/gem.png"), 0);
    ASSERT_NE(machine->getChildByTag(TAG_CHEST_POPUP), nullptr);
    EXPECT_FALSE(machine->spinButton->getEnable());

    // Back to Game: the result is shown once, however often the close comes.
    machine->closeChest();
    frames.step();
    EXPECT_EQ(machine->getChildByTag(TAG_CHEST_POPUP), nullptr);
    EXPECT_TRUE(machine->spinButton->getEnable());
    // Switched off by hand to reveal a second run of the result, which would switch it on again.
    // Once the chest is gone, neither closing nor opening it may do anything.
    machine->spinButton->setEnable(false);
    machine->closeChest();
    machine->openChest(nullptr);
    EXPECT_FALSE(machine->spinButton->getEnable());
}

TEST_F(SlotScreenTest, ChestWithoutKeysOffersTheKeyShop) {
    setPlayer(3, 100000, 0);
    ASSERT_NE(open(1), nullptr);
    giveResult(machine, grid(3, 1), 2);
    machine->didSpinStop(nullptr);
    machine->openChest(nullptr);
    std::vector<PopupLayer*> boxes = all<PopupLayer>(machine);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(labelWithText(boxes[0], "Not Enough Keys"), nullptr);
    // The box's right button leads to the key shop. The chest stays open behind it with its button
    // enabled, so the player can come back and use a bought key.
    boxes[0]->menuActionRight(nullptr);
    frames.step();
    EXPECT_EQ(links.shopTabs, (std::vector<int>{SHOP_TAB_KEYS}));
    EXPECT_NE(machine->getChildByTag(TAG_CHEST_POPUP), nullptr);
    EXPECT_TRUE(machine->chestOpenButton->getEnable());
}

TEST_F(SlotScreenTest, ChestWithAKeyOpensTheAwardPopupWhichGoesOnOnce) {
    setPlayer(3, 100000, 1);
    ASSERT_NE(open(1), nullptr);
    giveResult(machine, grid(3, 1), 2);
    machine->didSpinStop(nullptr);
    machine->openChest(nullptr);
    // Both buttons go dead at once, so while the chest opens a second tap can neither spend
    // another key nor close the popup early.
    EXPECT_FALSE(machine->chestOpenButton->getEnable());
    EXPECT_FALSE(machine->chestBackButton->getEnable());
    // The opening takes about a second, after which the award popup stands in the chest's place.
    frames.advance(1.1);
    EXPECT_EQ(machine->getChildByTag(TAG_CHEST_POPUP), nullptr);
    auto* award = dynamic_cast<CollectionDetailLayer*>(machine->getChildByTag(TAG_COLLECTION_DETAIL_LAYER));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->itemIndex, 3);
    EXPECT_EQ(award->awardParams(), "7::1::3::1");
    EXPECT_FALSE(machine->spinButton->getEnable());
    // The test closes the popup twice, and the first close may drop the last reference to it. This
    // extra one keeps it alive until the release at the end.
    award->retain();
    award->menuActionClose(nullptr);
    EXPECT_TRUE(machine->spinButton->getEnable());
    machine->spinButton->setEnable(false);
    award->menuActionClose(nullptr);
    EXPECT_FALSE(machine->spinButton->getEnable());
    award->release();
}

TEST_F(SlotScreenTest, AwardPopupTreatsAnItemOutsideTheBoardAsNone) {
    // The board has 16 pieces, numbered 0 to 15. 16 is the first number past its end, and a
    // negative number other than -1 must also come out as -1, so that no piece is looked up
    // outside the board.
    for (int item : {16, 20, -5}) {
        CollectionDetailLayer* award = CollectionDetailLayer::create(1, item, -1);
        ASSERT_NE(award, nullptr);
        EXPECT_EQ(award->itemIndex, -1);
        EXPECT_EQ(award->source, 0);
        EXPECT_EQ(award->pieceSprites.size(), 16u);
    }
}

TEST_F(SlotScreenTest, LevelUpShowsBiggerBetAndBonusAndOffersTheNewHotel) {
    Model::UserPacket* user = setPlayer(20, 100000);
    user->maxBet = 1000;
    // Only one of the three hotels may be offered at level 20: the first opened long ago at level
    // 3, the second has the right level but version 0, and the third has both the level and a
    // version.
    auto* passed = new Model::HotelPacket();
    passed->openLevel = 3;
    passed->version = 1;
    auto* locked = new Model::HotelPacket();
    locked->openLevel = 20;
    locked->version = 0;
    auto* opening = new Model::HotelPacket();
    opening->openLevel = 20;
    opening->version = 1;
    opening->name = "Tower";
    for (Model::HotelPacket* hotel : {passed, locked, opening}) {
        StaticVars::s_hotelPacket.pushBack(hotel);
        // The list holds its own reference after pushBack, so the one from new is given up.
        hotel->release();
    }
    ASSERT_NE(open(1), nullptr);
    const int lastBet = machine->bets.back();
    giveResult(machine, grid(3, 1), -1, true);
    machine->stopSpin();
    Node* popup = machine->getChildByTag(TAG_LEVEL_UP_POPUP);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(labelWithText(popup, "Bigger Bet!"), nullptr);
    ASSERT_NE(labelWithText(popup, "Bigger\nBonus!"), nullptr);
    // Each label stands with its picture: the bet's below its coins, the bonus's on its wheel.
    EXPECT_FLOAT_EQ(labelWithText(popup, "Bigger Bet!")->getPositionY(), 165);
    EXPECT_FLOAT_EQ(labelWithText(popup, "Bigger\nBonus!")->getPositionY(), 215);
    EXPECT_EQ(machine->bets.back(), 1000);
    // Starting from what was the highest bet, one step up must reach the new maximum, so the list
    // has grown right behind it.
    machine->totalBet = lastBet;
    machine->menuActionBetUp(nullptr);
    EXPECT_EQ(machine->totalBet, 1000);

    frames.advance(1.2);
    std::vector<ModalLayer*> popups;
    // Both popups carry the same tag, and getChildByTag would return only one of them. Walking the
    // children finds both in the order they were added, so the hotel's popup is the second.
    for (Node* child : machine->getChildren())
        if (child->getTag() == TAG_LEVEL_UP_POPUP) popups.push_back(dynamic_cast<ModalLayer*>(child));
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_NE(labelWithText(popups[1], "Tower"), nullptr);
    // The result waits while either popup is open.
    EXPECT_FALSE(machine->spinButton->getEnable());
    // The visit stores the hotel's number in the settings and goes to the main screen, which is
    // counted once.
    machine->visitNewHotel(3);
    EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("hotel"), 3);
    EXPECT_EQ(links.mainCalls, 1);
}

TEST_F(SlotScreenTest, LevelUpWithoutNewMaximumShowsNeither) {
    setPlayer(21, 100000)->maxBet = 300;
    ASSERT_NE(open(1), nullptr);
    giveResult(machine, grid(3, 1), -1, true);
    machine->stopSpin();
    Node* popup = machine->getChildByTag(TAG_LEVEL_UP_POPUP);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(labelWithText(popup, "Bigger Bet!"), nullptr);
    EXPECT_EQ(labelWithText(popup, "Bigger\nBonus!"), nullptr);
    EXPECT_EQ(machine->bets, (std::vector<int>{100, 200, 500, 300}));
    // Closed by the player, the waiting result goes on within a second.
    dynamic_cast<ModalLayer*>(popup)->menuActionClose();
    EXPECT_TRUE(frames.stepUntil([&] { return machine->spinButton->getEnable(); }, 90));
}

TEST_F(SlotScreenTest, LevelUpAndNewHotelWithoutTheirArtLeaveNoModalAndTheMachineSpinsOn) {
    // The app's assets without the two popups' backgrounds.
    testsupport::TempDir assets;
    // The walk gives a directory before its contents, so the target folder exists by the time its
    // files are copied.
    for (const auto& entry : fs::recursive_directory_iterator(TEST_ASSETS_DIR)) {
        const fs::path to = fs::path(assets.path()) / fs::relative(entry.path(), TEST_ASSETS_DIR);
        // generic_string() uses forward slashes on every platform, so the two names below match
        // wherever the test runs.
        const std::string name = fs::relative(entry.path(), TEST_ASSETS_DIR).generic_string();
        if (entry.is_directory()) fs::create_directories(to);
        else if (name != "ui/levelup_bg.png" && name != "ui/bg_unlock.png") fs::copy_file(entry.path(), to);
    }
    // The copy becomes the only search path; with the real folder still in the list, the two
    // pictures would be found after all.
    engine::Files::getInstance()->setSearchPaths({assets.path()});
    allowEngineErrors();

    setPlayer(20, 100000);
    auto* opening = new Model::HotelPacket();
    opening->openLevel = 20;
    opening->version = 1;
    StaticVars::s_hotelPacket.pushBack(opening);
    opening->release();
    ASSERT_NE(open(1), nullptr);
    giveResult(machine, grid(3, 1), -1, true);
    machine->stopSpin();
    EXPECT_EQ(machine->getChildByTag(TAG_LEVEL_UP_POPUP), nullptr);
    EXPECT_TRUE(engine::Log::contains("check newhotel: _hotel: 0, hotel_open_level: 20")) << "the new hotel is still offered";

    // The result goes on, the new hotel's popup leaves nothing behind, and the next spin starts.
    ASSERT_TRUE(frames.stepUntil([&] { return machine->spinButton->getEnable(); }, 120));
    // Runs past the delay after which the new hotel's popup would have appeared, so its absence is
    // checked at a time when it was due.
    frames.advance(1.5);
    EXPECT_EQ(machine->getChildByTag(TAG_LEVEL_UP_POPUP), nullptr);
    EXPECT_TRUE(engine::Log::contains("slot machine: no new-hotel picture; the popup is left out"));
    ASSERT_TRUE(machine->spinButton->getEnable());
    // A real touch and not startSpin(), because only a touch would be caught by an invisible modal
    // layer left on the screen.
    touches.tapNode(machine->spinButton);
    EXPECT_TRUE(machine->slotPanel->running) << "a touch on the spin button was swallowed";
}

TEST_F(SlotScreenTest, NoLeavingWhileTheReelsTurn) {
    ASSERT_NE(open(1), nullptr);
    machine->startSpin();
    ASSERT_TRUE(machine->slotPanel->running);
    EXPECT_FALSE(machine->backButton->getEnable());
    // Called past the disabled button, as another route to the lobby might do: the method must
    // check the reels itself.
    machine->menuActionLobby(nullptr);
    EXPECT_EQ(links.lobbyCalls, 0);
    // Only this flag changes between the two calls, so it alone decides whether the player may
    // leave.
    machine->slotPanel->running = false;
    machine->menuActionLobby(nullptr);
    EXPECT_EQ(links.lobbyCalls, 1);
}

TEST_F(SlotScreenTest, BackButtonReturnsWhenTheReelsStopEvenInASeries) {
    ASSERT_NE(open(1), nullptr);
    machine->isFreeSpin = true; // the controls stay with the series, the way out does not
    machine->backButton->setEnable(false);
    giveResult(machine, grid(3, 1), -1);
    machine->didSpinStop(nullptr);
    EXPECT_TRUE(machine->backButton->getEnable());
}

TEST_F(SlotScreenTest, PayTablePagesStopAtTheMachinesEnds) {
    struct Case {
        int theme;
        int first;
        std::size_t dots;
    } cases[] = {{1, 2, 3u}, {5, 1, 4u}};
    // Each machine's pages run from its own first page up to 4, with one dot per page: 2 to 4
    // gives three dots, 1 to 4 gives four.
    for (const Case& c : cases) {
        ASSERT_NE(open(c.theme), nullptr);
        machine->menuActionPayout(nullptr);
        PayoutLayer* table = nullptr;
        for (Node* child : machine->getChildren())
            if (auto* t = dynamic_cast<PayoutLayer*>(child)) table = t;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->page, c.first);
        EXPECT_EQ(table->pageDots.size(), c.dots);
        // On the first page a step to the left must change nothing; it neither wraps to the end
        // nor reaches a page this machine doesn't have.
        table->menuActionLeft(nullptr);
        EXPECT_EQ(table->page, c.first);
        // Five steps are more than either machine has pages left, so the table must stop at page
        // 4, which holds the rules and no longer the payouts.
        for (int i = 0; i < 5; ++i) table->menuActionRight(nullptr);
        EXPECT_EQ(table->page, 4);
        EXPECT_NE(labelWithText(table, "GAME RULES"), nullptr);
        EXPECT_EQ(labelWithText(table, "PAYOUTS"), nullptr);
        table->menuActionClose(nullptr);
    }
}

} // namespace
