// The card selection against the scripted network: the card grid, locked cards, the chips test,
// the start request and its answer, the caller's voice, the preloaded sounds, the countdown into
// the round, and the ways out.
#include "CardSelectFixture.h"

#include "BingoGameScene.h"
#include "BingoReportSender.h"
#include "CardSelectRules.h"
#include "NodeLookup.h"
#include "PopupLayer.h"

#include "2d/TransitionFade.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;
using namespace cardselecttest;
using testsupport::ScreenDriver;

namespace {

// The offsets follow card order, and their number is also the expected button count, so the case
// with an empty list demands a grid without buttons.
struct GridCase {
    const char* name;
    int cardMax;
    std::vector<std::pair<int, int>> offsets; // x and y of each card from the box centre
};

class CardGrid : public CardSelectTest, public ::testing::WithParamInterface<GridCase> {};

// The row length is half of cardMax in integer division. For 6 that gives three columns 212 apart,
// for 4 two columns 282 apart, and for 5 again two columns, so the fifth card starts a third row.
// Rows are 180 apart: 80, -100, -280. cardMax is set before open() because the scene lays the grid
// out from the theme while it is being opened.
TEST_P(CardGrid, CardButtonsStandInRowsOfHalfTheCardMax) {
    const GridCase& c = GetParam();
    theme->cardMax = c.cardMax;
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(select->cardButtons.size(), c.offsets.size());
    const Size box = select->roundBox->getContentSize();
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
        Button* b = select->cardButtons[i];
        EXPECT_EQ(b->getParent(), select->roundBox);
        // Tags count up from 2001 in card order, so card 1 carries 2001 and card 6 carries 2006.
        EXPECT_EQ(b->getTag(), 2001 + static_cast<int>(i));
        EXPECT_FLOAT_EQ(b->getPositionX() - box.width / 2, static_cast<float>(c.offsets[i].first)) << "card " << i + 1;
        EXPECT_FLOAT_EQ(b->getPositionY() - box.height / 2, static_cast<float>(c.offsets[i].second)) << "card " << i + 1;
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f) << "popped in";
    }
}

INSTANTIATE_TEST_SUITE_P(
    CardMax, CardGrid,
    ::testing::Values(GridCase{"four", 4, {{-141, 80}, {141, 80}, {-141, -100}, {141, -100}}},
                      GridCase{"six", 6, {{-212, 80}, {0, 80}, {212, 80}, {-212, -100}, {0, -100}, {212, -100}}},
                      GridCase{"five_opens_a_third_row", 5, {{-141, 80}, {141, 80}, {-141, -100}, {141, -100}, {-141, -280}}},
                      GridCase{"one_centred", 1, {{0, 80}}}, GridCase{"none", 0, {}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Half of 0 or 1 is 0 in integer division, yet the row length never drops below one here. A
// maximum of 3 also halves to 1, so the card at index 2 lands in row 2, the third row counted from
// zero.
TEST(CardSelectRules, AGridBelowTwoCardsUsesRowsOfOne) {
    EXPECT_EQ(CardSelectRules::rowLength(1), 1);
    EXPECT_EQ(CardSelectRules::rowLength(0), 1);
    EXPECT_EQ(CardSelectRules::columnStep(1), 212);
    EXPECT_EQ(CardSelectRules::rowOf(2, 3), 2) << "card_max 3: three rows of one";
}

// With a limit of 2, cards 3 and 4 are still shown, but disabled, with the locked picture and
// without a price. The price on an open card is the fixed cost of 20 times its number, so card 2
// reads 40.
TEST_F(CardSelectTest, CardsAboveThePlayersLimitAreLockedWithoutPrice) {
    user->maxCard = 2;
    ASSERT_NE(open(), nullptr);
    for (int n = 1; n <= 4; ++n) {
        Button* b = card(n);
        const bool open = n <= 2;
        EXPECT_EQ(b->getEnable(), open) << n;
        EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(b), open ? "card_" + std::to_string(n) + ".png"
                                                                          : "bingo_" + std::to_string(n) + "_0.png"));
        EXPECT_EQ(ScreenDriver::label(std::to_string(20 * n), b) != nullptr, open) << "price only on open cards";
        EXPECT_EQ(b->getSoundEffect(), "");
    }
    // The tap goes through the touch path, so it proves that a locked card neither sends a request
    // nor changes the chosen count.
    touches.tapNode(card(3));
    frames.step(2);
    EXPECT_EQ(network.count(), 0u);
    EXPECT_EQ(select->cardCount, 0);
}

struct ChipsCase {
    const char* name;
    int chips;
    bool sent;
};

class CardChips : public CardSelectTest, public ::testing::WithParamInterface<ChipsCase> {};

// Two cards cost 40, so the cases stand on both sides of the limit: 39 opens the popup and sends
// nothing, while 40 and 41 send the start. The comparison must let an equal balance through.
TEST_P(CardChips, ChipsBelowTheCardPriceOpenTheChipsPopupExactlyEnoughStarts) {
    user->chips = GetParam().chips;
    ASSERT_NE(open(), nullptr);
    choose(2);
    EXPECT_EQ(network.count(REQUEST::BINGO_START_GAME), GetParam().sent ? 1u : 0u);
    Node* popup = noChipsPopup();
    EXPECT_EQ(popup != nullptr, !GetParam().sent);
    // This branch runs in the one_short case alone. The refusal happens before anything is sent,
    // so the card buttons are not switched off and the player can pick a cheaper card once the
    // popup is gone.
    if (popup) {
        EXPECT_EQ(popup->getLocalZOrder(), 200);
        EXPECT_EQ(ScreenDriver::readPopup(popup).title, "Not Enough Bingo Chips");
        EXPECT_EQ(dynamic_cast<PopupLayer*>(popup)->tab, SHOP_TAB_CHIPS);
        for (Button* b : select->cardButtons) EXPECT_TRUE(b->getEnable()) << "the card buttons stay on";
        // The popup's left action is called directly, and the tab it asks for is then read back
        // from the list of recorded shop openings.
        dynamic_cast<PopupLayer*>(popup)->menuActionLeft(nullptr);
        frames.step();
        EXPECT_EQ(shopTabs, std::vector<int>{SHOP_TAB_CHIPS});
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, CardChips,
                         ::testing::Values(ChipsCase{"one_short", 39, false}, ChipsCase{"exactly_enough", 40, true},
                                           ChipsCase{"plenty", 41, true}),
                         [](const ::testing::TestParamInfo<ChipsCase>& info) { return std::string(info.param.name); });

// Three cards at 20 each make a round cost of 60. That number goes into the request, is kept in
// roundCost and is taken off the shown balance at once (1000 - 60 = 940), while the user packet
// keeps 1000 until the server has answered.
TEST_F(CardSelectTest, TheStartSendsTheRoundCostOnceWithEveryButtonOff) {
    ASSERT_NE(open(), nullptr);
    // A leftover choice of 3 is stored first, so the 0 expected below can only come from the start
    // itself having overwritten it.
    Settings::getInstance()->setIntegerForKey("auto_daub", 3);
    choose(3);
    ASSERT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);
    EXPECT_EQ(network.requests().back().body, startBody(7, 60, 1));
    EXPECT_EQ(select->roundCost, 60);
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("auto_daub"), 0) << "a round without auto-daub stores 0";
    EXPECT_EQ(select->topBar->chipLabel->getString(), "940") << "the preview of the balance";
    EXPECT_EQ(user->chips, 1000) << "spent only after the answer";
    EXPECT_TRUE(select->indicatorShown);
    // The list holds the column buttons and the card buttons but not the back button, which is why
    // a loop over it can switch everything off and still leave a way out.
    for (Button* b : select->buttons) EXPECT_FALSE(b->getEnable());
    EXPECT_TRUE(ScreenDriver::pressable(select->backButton)) << "back stays on";
    EXPECT_TRUE(bingotest::played("sounds/card_select.mp3"));

    // A second start while the first is on its way sends nothing.
    select->startBingo(0);
    // Both calls go straight to the scene and bypass the disabled buttons, so the guard against a
    // second start has to live in the scene's own methods and not just in the button state.
    select->menuActionCardSelect(card(1));
    frames.step(2);
    EXPECT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);
}

// A report kept from an earlier round goes out first, and the start is held back until its answer
// arrives. The sequence is report, answer, start, with the buttons off from the choice onward.
// Once the answer is in, nothing is kept any more, so a later start would not send the report
// again.
TEST_F(CardSelectTest, AKeptRoundReportIsAnsweredBeforeTheStartGoesOut) {
    BingoReportSender::get().keep("7::1::2::3::4::5::6::7::8::9::10::11::12::13::40::1::2::1");
    ASSERT_NE(open(), nullptr);
    choose(2);
    frames.step(2);
    EXPECT_EQ(network.count(REQUEST::BINGO_FINISH_GAME), 1u);
    EXPECT_EQ(network.count(REQUEST::BINGO_START_GAME), 0u) << "the start waits for the report's answer";
    for (Button* b : select->buttons) EXPECT_FALSE(b->getEnable());
    // Asking again while the report is pending must not queue another start; the count of exactly
    // one after the answer checks this.
    select->startBingo(0);
    network.answer(REQUEST::BINGO_FINISH_GAME, R"({"result_packet":{"status":0}})");
    frames.step(3);
    ASSERT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u) << "one start, after the report";
    EXPECT_EQ(network.requests().back().body, startBody(7, 40, 1));
    EXPECT_FALSE(BingoReportSender::get().hasKept());
}

// The start is waiting for the report's answer when the player leaves. When that answer arrives
// the waiting start must be dropped, otherwise a round would be paid for that no screen is going
// to play.
TEST_F(CardSelectTest, AScreenLeftWhileTheKeptReportIsOnItsWaySendsNoStart) {
    BingoReportSender::get().keep("7::1::2::3::4::5::6::7::8::9::10::11::12::13::40::1::2::1");
    ASSERT_NE(open(), nullptr);
    choose(1);
    touches.tapNode(select->backButton);
    frames.step();
    network.answer(REQUEST::BINGO_FINISH_GAME, R"({"result_packet":{"status":0}})");
    frames.step(3);
    EXPECT_EQ(network.count(REQUEST::BINGO_START_GAME), 0u);
}

// Follows one accepted answer through its steps: merge the packet, spend the cost, pick the voice,
// hand over the preload list. The answer carries a balance of 1000 from which the client itself
// takes 2 * 20, giving 960, so the server's balance is the one before this round's cost.
TEST_F(CardSelectTest, TheAnswerSpendsTheChipsPicksAVoiceAndPreloadsTheRoundsSounds) {
    ASSERT_NE(open(), nullptr);
    Random::script({5}); // odd: the man's voice
    choose(2);
    answerStart("1000");
    EXPECT_EQ(StaticVars::s_userPacket->chips, 960) << "the merged balance less the round cost";
    EXPECT_EQ(select->topBar->chipLabel->getString(), "960");
    EXPECT_EQ(StaticVars::s_sound_prefix, "m_");
    ASSERT_EQ(PreloadRecord::lists().size(), 1u);
    const std::vector<std::string>& paths = PreloadRecord::lists().front();
    // 14 fixed sounds and 75 number calls make 89. The order matters to the checks below: number n
    // stands at index 13 + n, so 1 is at 14 and 75 at 88, the last entry.
    ASSERT_EQ(paths.size(), 89u);
    const std::vector<std::string> head = {"sounds/item_drop.mp3",    "sounds/item_get.mp3",     "sounds/m_ready_go.mp3",
                                           "sounds/m_round_over.mp3", "sounds/m_bad_bingo.mp3",  "sounds/m_bingo_1.mp3",
                                           "sounds/m_bingo_2.mp3",    "sounds/switch_card.mp3",  "sounds/poweritem_use.mp3",
                                           "sounds/poweritem.mp3",    "sounds/daub.mp3",         "sounds/undaub.mp3",
                                           "sounds/card_change.mp3",  "sounds/last_bingo_countdown.mp3"};
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 14), head);
    for (int n = 1; n <= 75; ++n) EXPECT_EQ(paths[static_cast<std::size_t>(13 + n)], "sounds/m_" + std::to_string(n) + ".mp3");
    // Both sides must hold the same object and not equal copies, because the tests, like the
    // platform code, signal the end of the preload by storing a value through it.
    EXPECT_EQ(PreloadRecord::answer(), select->soundsReady) << "Java writes into the screen's shared answer";
    EXPECT_TRUE(select->indicatorShown) << "busy until the sounds are in";
}

// A status other than 0 leaves the balance at 1000 and starts no preload. The busy indicator goes
// away so the error can be read, while the buttons remain as the start left them.
TEST_F(CardSelectTest, AFailedAnswerShowsTheNetworkErrorWithTheButtonsLeftOff) {
    ASSERT_NE(open(), nullptr);
    choose(1);
    network.answer(REQUEST::BINGO_START_GAME, R"({"result_packet":{"status":3}})");
    frames.step(2);
    EXPECT_EQ(user->chips, 1000);
    EXPECT_TRUE(PreloadRecord::lists().empty());
    bool error = false;
    // The flag is carried over with an or, so the error counts wherever it stands in the list of
    // popups.
    for (Node* popup : ScreenDriver::popups()) error = error || ScreenDriver::readPopup(popup).title == "Connection Error!";
    EXPECT_TRUE(error);
    for (Button* b : select->buttons) EXPECT_FALSE(b->getEnable());
    EXPECT_FALSE(select->indicatorShown);
}

// Without a previous voice the draw decides by parity: 7 is odd and gives "m_", 8 is even and
// gives "w_". Once there is a previous voice the draw is ignored, which the same 7 shows by giving
// "m_" after "w_" and "w_" after "m_". In withCommas the minus sign is not counted as a digit, so
// -1000 becomes "-1,000".
TEST(CardSelectRules, TheVoiceIsRandomAtFirstThenAlternates) {
    EXPECT_EQ(CardSelectRules::nextSoundPrefix("", 7), "m_");
    EXPECT_EQ(CardSelectRules::nextSoundPrefix("", 8), "w_");
    EXPECT_EQ(CardSelectRules::nextSoundPrefix("w_", 7), "m_");
    EXPECT_EQ(CardSelectRules::nextSoundPrefix("m_", 7), "w_");
    EXPECT_EQ(CardSelectRules::withCommas(1234567), "1,234,567");
    EXPECT_EQ(CardSelectRules::withCommas(-1000), "-1,000");
    EXPECT_EQ(CardSelectRules::withCommas(999), "999");
}

// One even draw is scripted for the first voice. The two later calls take the opposite of the
// stored prefix, so the order w_, m_, w_ holds without further draws.
TEST_F(CardSelectTest, EveryStartAfterTheFirstSwitchesTheVoice) {
    ASSERT_NE(open(), nullptr);
    Random::script({4});
    select->resetSoundPrefix();
    EXPECT_EQ(StaticVars::s_sound_prefix, "w_");
    select->resetSoundPrefix();
    EXPECT_EQ(StaticVars::s_sound_prefix, "m_");
    select->resetSoundPrefix();
    EXPECT_EQ(StaticVars::s_sound_prefix, "w_");
}

// The draws 0, 2 and 11 lead to 4, 6 and 9 seconds, which fits 4 + draw % 6: a large draw wraps
// round instead of lengthening the wait.
struct CountdownCase {
    const char* name;
    uint32_t draw;
    int seconds;
    bool music;
};

class Countdown : public CardSelectTest, public ::testing::WithParamInterface<CountdownCase> {};

// The path runs from the start answer through the wait for the preload and the countdown panel
// into the round scene. The card count, auto count and cost must arrive in the round unchanged, as
// the round reports them later.
TEST_P(Countdown, WaitsForThePreloadThenCountsDownIntoTheRoundWithTheSameCards) {
    const CountdownCase& c = GetParam();
    StaticVars::s_isMusicOn = c.music;
    StaticVars::s_sound_prefix = "m_"; // the next voice is "w_", no draw
    ASSERT_NE(open(), nullptr);
    choose(2);
    // Since the voice takes no draw here, the single scripted number is left for the length of the
    // countdown.
    Random::script({c.draw});
    answerStart();
    // Five seconds would be enough for the four-second case to run out, so a countdown that did
    // not wait for the sounds would show here. The value -1 stands for a countdown that has not
    // begun.
    frames.advance(5);
    EXPECT_EQ(select->rootNode->getChildByTag(CardSelectScene::kCountdownPanelTag), nullptr) << "no panel before the preload";
    EXPECT_EQ(select->countdown, -1);
    // The record is emptied so that the voices and volume calls counted below come from the
    // countdown alone.
    Audio::getInstance()->clearRecord();

    PreloadRecord::answer()->store(1); // Java reports the sounds in
    frames.advance(0.5);
    Node* panel = select->rootNode->getChildByTag(CardSelectScene::kCountdownPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    EXPECT_FALSE(select->indicatorShown);
    std::vector<std::string> shown;
    // Each pass reads the label and then lets one second go by, until the scene is replaced. The
    // guard of 12 ends the loop if the round never opens; the longest case needs ten labels, 9
    // down to 0.
    for (int guard = 0; guard < 12 && ScreenDriver::screen<CardSelectScene>() == select; ++guard) {
        shown.push_back(select->countdownLabel->getString());
        frames.advance(1.0);
    }
    std::vector<std::string> expected;
    for (int s = c.seconds; s >= 0; --s) expected.push_back(CardSelectRules::clockText(s));
    // The label for zero is left out of the comparison because the screen may already be changing
    // when it is due. The four-second case therefore compares 4, 3, 2 and 1. A countdown that ends
    // too early still fails, since its shorter list does not equal the expected one.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::min(shown.size(), expected.size() - 1)),
              std::vector<std::string>(expected.begin(), expected.end() - 1));
    std::vector<std::string> voices;
    for (const std::string& file : bingotest::effects())
        if (file.find("countdown") != std::string::npos) voices.push_back(file);
    // Whatever the length, just the last three seconds are spoken, and in the voice that was
    // switched to at this start.
    EXPECT_EQ(voices, (std::vector<std::string>{"sounds/w_countdown_3.mp3", "sounds/w_countdown_2.mp3", "sounds/w_countdown_1.mp3"}));
    // The background music is lowered to 0.1 once for each spoken number, which makes three calls.
    // With the music switched off the volume must not be touched at all.
    int lowered = 0;
    for (const AudioCall& call : Audio::getInstance()->callsOf("setBackgroundMusicVolume"))
        lowered += call.value == 0.1f;
    EXPECT_EQ(lowered, c.music ? 3 : 0);

    // One more second lets the change of scene finish before the running scene is looked up.
    frames.advance(1.0);
    BingoGameScene* round = ScreenDriver::screen<BingoGameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->_cardCount, 2);
    EXPECT_EQ(round->_autoCount, 0);
    EXPECT_EQ(round->_roundCost, 40) << "the round reports what the start sent";
}

INSTANTIATE_TEST_SUITE_P(Draws, Countdown,
                         ::testing::Values(CountdownCase{"four", 0, 4, true}, CountdownCase{"nine", 11, 9, true},
                                           CountdownCase{"six_music_off", 2, 6, false}),
                         [](const ::testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

// Both voices are needed because the prefix is picked only when the start is answered, after the
// screen has opened. The list of 89 round sounds does not contain these files, so this preload is
// the one that covers them.
TEST_F(CardSelectTest, TheCountdownVoicesArePreloadedWithTheScreen) {
    ASSERT_NE(open(), nullptr);
    const std::vector<std::string> order = Audio::getInstance()->preloadOrder();
    for (const char* voice : {"w_", "m_"})
        for (int n = 1; n <= 3; ++n) {
            const std::string file = std::string("sounds/") + voice + "countdown_" + std::to_string(n) + ".mp3";
            EXPECT_NE(std::find(order.begin(), order.end(), file), order.end()) << file;
        }
}

// The answer arrives after the scene has gone. Had it still been handled, the balance would read
// 960 and a preload list would exist, so 1000 and an empty list show that the request was let go
// together with its screen.
TEST_F(CardSelectTest, BackWhileTheStartIsOnItsWayLeavesItsAnswerUnheard) {
    ASSERT_NE(open(), nullptr);
    choose(2);
    touches.tapNode(select->backButton);
    frames.step();
    EXPECT_EQ(lobbies, std::vector<int>{1});
    answerStart("1000");
    frames.advance(2);
    EXPECT_EQ(StaticVars::s_userPacket->chips, 1000) << "the answer reaches no screen";
    EXPECT_TRUE(PreloadRecord::lists().empty());
}

// Leaving during the countdown cancels the move into the round but not the payment: one card costs
// 20, so 980 remains.
TEST_F(CardSelectTest, BackAfterTheAnswerStopsTheCountdown) {
    ASSERT_NE(open(), nullptr);
    choose(1);
    answerStart();
    PreloadRecord::answer()->store(1);
    frames.advance(1.0);
    touches.tapNode(select->backButton);
    // The length of the countdown is not scripted here, so the wait is longer than the longest
    // case above, 9 seconds, to give a surviving countdown time to open the round.
    frames.advance(12);
    EXPECT_EQ(lobbies, std::vector<int>{1});
    EXPECT_EQ(ScreenDriver::screen<BingoGameScene>(), nullptr) << "the round is not opened";
    EXPECT_EQ(user->chips, 980) << "the chips stay spent";
}

// The lobby is reached through a link that may be unset. In that case the back button must do
// nothing, so that the player is not left without a scene.
TEST_F(CardSelectTest, WithoutALobbyBackStaysOnTheScreen) {
    GameLinks::get().lobbyScene = nullptr;
    ASSERT_NE(open(), nullptr);
    touches.tapNode(select->backButton);
    frames.advance(1);
    EXPECT_EQ(ScreenDriver::screen<CardSelectScene>(), select);
}

// The column buttons come first in the list: index 0 opens the shop on items, 1 the collection, 2
// the shop on keys. The collection button is tried first without a link and then with one, and the
// link receives the calling scene's tag, the hotel and the theme number.
TEST_F(CardSelectTest, TheColumnButtonsOpenTheShopOnTheirTabsAndTheCollectionThroughItsLink) {
    ASSERT_NE(open(), nullptr);
    touches.tapNode(select->buttons.at(0));
    frames.step();
    touches.tapNode(select->buttons.at(2));
    frames.step();
    EXPECT_EQ(shopTabs, (std::vector<int>{SHOP_TAB_ITEMS, SHOP_TAB_KEYS}));

    touches.tapNode(select->buttons.at(1));
    frames.advance(1);
    EXPECT_EQ(ScreenDriver::screen<CardSelectScene>(), select) << "no collection board: nothing opens";
    std::vector<std::vector<int>> boards;
    GameLinks::get().collectionDetailScene = [&boards](int from, int hotel, int themeNumber) {
        boards.push_back({from, hotel, themeNumber});
        return Scene::create();
    };
    touches.tapNode(select->buttons.at(1));
    frames.step();
    EXPECT_EQ(boards, (std::vector<std::vector<int>>{{TAG_CARD_SELECT_SCENE, 1, 1}}));
}

// The keys are changed behind the screen's back, so the new label text can come only from
// didShopClosed(), which reads the shared user data again.
TEST_F(CardSelectTest, AShopClosedOverTheScreenRefreshesKeysAndPowerItems) {
    ASSERT_NE(open(), nullptr);
    user->keys = 12;
    select->didShopClosed();
    EXPECT_EQ(select->keyCountLabel->getString(), "12");
    EXPECT_EQ(select->powerCountLabel->getString(), std::to_string(StaticVars::getPowerCount()));
}

// The 0.5 second waits let the popup finish opening and closing. The patterns are counted by
// texture name, so any other sprite in the popup does not disturb the thirteen.
TEST_F(CardSelectTest, TheWinningPatternsPopupShowsThirteenPatternsAndCloses) {
    ASSERT_NE(open(), nullptr);
    touches.tapNode(select->buttons.at(3));
    frames.advance(0.5);
    ASSERT_EQ(ScreenDriver::popups().size(), 1u);
    Node* modal = ScreenDriver::popups().front();
    EXPECT_EQ(modal->getLocalZOrder(), 100);
    EXPECT_NE(ScreenDriver::label("13 Ways to Win!", modal), nullptr);
    int patterns = 0;
    for (Sprite* n : testsupport::all<Sprite>(modal)) patterns += testsupport::textureOf(n).find("win_w") != std::string::npos;
    EXPECT_EQ(patterns, 13);
    Button* close = ScreenDriver::button(modal, "btn_close.png");
    ASSERT_NE(close, nullptr);
    touches.tapNode(close);
    frames.advance(0.5);
    EXPECT_TRUE(ScreenDriver::popups().empty());
}

// Receiving packets is not enough for success: an empty map has no accepted result and takes the
// failure path with a popup. The accepted answer merges the user packet and turns the buttons on
// again, but it has to respect the card limit of 3, so card 4 remains off.
TEST_F(CardSelectTest, TheGeneralAnswerHandlerSucceedsOnlyOnAnAcceptedAnswer) {
    user->maxCard = 3;
    ASSERT_NE(open(), nullptr);
    // The buttons are switched off by hand, as a request would do it, so that it can be seen which
    // of the two answers turns them on.
    for (Button* b : select->buttons) b->setEnable(false);
    auto* refused = new Model::ResponseData();
    refused->packets.reset(new Model::PacketMap());
    select->onResponseCallback(refused);
    frames.step();
    for (Button* b : select->buttons) EXPECT_FALSE(b->getEnable()) << "a packet map without success is a failure";
    EXPECT_FALSE(ScreenDriver::popups().empty());

    auto* accepted = new Model::ResponseData();
    accepted->packets = HttpUtil::parse(R"({"result_packet":{"status":0},"user_packet":{"user_id":"7","chips":"55"}})");
    select->onResponseCallback(accepted);
    frames.step();
    for (Button* b : select->buttons) EXPECT_EQ(b->getEnable(), b != card(4)) << "a locked card stays off";
    EXPECT_EQ(StaticVars::s_userPacket->chips, 55) << "merged";
}

// The lookup prefers a file in the writable data folder and otherwise returns the bundled relative
// path. The choice is made on each call, so a pack installed while the app runs is picked up
// without a restart.
TEST_F(CardSelectTest, TheRoundBoxIsTheInstalledPacksElseTheBundledCopy) {
    EXPECT_EQ(CardSelectScene::roundBoxFile(3), "theme3/round_box.png");
    EXPECT_NE(Sprite::create(CardSelectScene::roundBoxFile(3)), nullptr) << "bundled with the app";
    const std::string dir = Files::getInstance()->getWritablePath() + "data/theme3";
    std::filesystem::create_directories(dir);
    // The content is no image, because the lookup goes by the presence of the file. The temporary
    // stream closes at the end of the statement, so the file is on disk before the next check.
    std::ofstream(dir + "/round_box.png") << "x";
    EXPECT_EQ(CardSelectScene::roundBoxFile(3), dir + "/round_box.png");
}

} // namespace
