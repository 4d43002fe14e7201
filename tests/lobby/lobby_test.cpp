// The hotel lobby: which machines its lists build and where, what the cabinets and rooms show,
// the reward panel's toggle, and the ways out into a machine, back to the street, and what a
// failed or missing link leaves.
#include "LobbyFixture.h"

#include "AppDelegate.h"
#include "LobbyRules.h"
#include "MainScene.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/TransitionFade.h"
#include "platform/Audio.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using namespace lobbytest;

namespace {

// ---- The machine row, as arithmetic

struct RowCase {
    // Becomes the test's name suffix through the generator passed to INSTANTIATE_TEST_SUITE_P, so
    // it must be unique and hold only letters, digits or underscores.
    const char* name;
    const char* themes;
    const char* kinds;
    // Highest theme number the row accepts. With 3, the list "1,9,2" loses its middle entry and
    // keeps indexes 0 and 2.
    int themeCount;
    std::vector<int> slotsBuilt; // slot indexes that get a machine
};

class MachineRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(MachineRow, BuildsOnlyKnownKindsOfListedThemes) {
    const RowCase& c = GetParam();
    std::vector<int> built;
    // The index is the entry's place in the list, not a running count of built machines, so a
    // dropped entry leaves a gap in the result.
    for (const lobby::MachineSlot& m : lobby::machineRow(c.themes, c.kinds, c.themeCount)) built.push_back(m.index);
    EXPECT_EQ(built, c.slotsBuilt);
}

// An entry needs both a listed theme and a known kind at the same place. "1,2,3,4" with
// "slot,bingo,poker,slot" drops only index 2, a kinds list one short drops the last theme, and
// theme text such as "x" counts as no theme.
INSTANTIATE_TEST_SUITE_P(
    Lists, MachineRow,
    ::testing::Values(RowCase{"allKinds", "1,2,3", "slot,slot,bingo", 3, {0, 1, 2}},
                      RowCase{"unknownKindLeavesItsSlot", "1,2,3,4", "slot,bingo,poker,slot", 4, {0, 1, 3}},
                      RowCase{"missingKind", "1,2,3", "slot,slot", 3, {0, 1}},
                      RowCase{"themeBeyondTheList", "1,9,2", "slot,slot,slot", 3, {0, 2}},
                      RowCase{"themeZeroAndText", "0,x,2", "slot,slot,slot", 3, {2}},
                      RowCase{"noMachines", "", "", 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MachinePlaces, FiveMachinesOnAPlainWindowAndALetterbox) {
    // Five columns share 960 units, 192 each, so the centres start at 96 and step by 192.
    const std::vector<float> expected = {96, 288, 480, 672, 864};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(lobby::machineX(i, 5, 960, 0), expected[i]) << i;
    // 1136 wide: 176 units of margin; the row spans the design width plus 44 on each side.
    EXPECT_FLOAT_EQ(lobby::machineX(0, 2, 1136, 176), (1136 - 88) / 4.0f - 44);
    // The row is 1136 - 88 = 1048 wide, which makes two columns of 524 with centres at 262 and
    // 786. Starting 44 left of the origin moves them to 218 and 742.
    EXPECT_FLOAT_EQ(lobby::machineX(1, 2, 1136, 176), 3 * (1136 - 88) / 4.0f - 44);
    // A row of no machines must give 0 instead of dividing by the count.
    EXPECT_FLOAT_EQ(lobby::machineX(0, 0, 960, 0), 0);
}

TEST(BingoBodies, TheHotelPicksOneOfSix) {
    // These values fit hotel % 6 + 1: hotel 7 leaves 1 and shows body 2, while 6 and 12 leave 0
    // and show body 1. Bodies therefore run from 1 to 6.
    EXPECT_EQ(lobby::bingoBody(7), 2);
    EXPECT_EQ(lobby::bingoBody(6), 1);
    EXPECT_EQ(lobby::bingoBody(12), 1);
    EXPECT_EQ(lobby::bingoBody(1), 2);
}

TEST(RewardRequest, JoinsItsFieldsWithDoubleColons) {
    // The four colons after the 7 are two separators around an empty field. Dropping that field
    // would shift the word "theme" and all that follows it by one place.
    EXPECT_EQ(lobby::rewardParams(7, 12, "com.example.game", "google"), "7::::theme::12::com.example.game::google");
}

// ---- Building

TEST_F(LobbyTest, NoLobbyForAHotelOutsideTheListOrAboveThePlayersLevel) {
    // A refused hotel gives a null scene, so callers have to check before they run it. Numbers on
    // both sides of the list, 0 and 3, are refused as well as a listed but locked hotel.
    EXPECT_EQ(LobbyScene::scene(0), nullptr);
    EXPECT_EQ(LobbyScene::scene(3), nullptr);
    EXPECT_EQ(LobbyScene::scene(2), nullptr) << "hotel 2 opens at level 3";
    // Reaching the opening level is enough; the player need not be above it.
    setPlayer(3);
    EXPECT_NE(LobbyScene::scene(2), nullptr);
}

TEST_F(LobbyTest, MachinesStandInTheirSlotsWithTheirButtons) {
    // The packet has to change before open(), because the lobby builds its cabinets from it. Only
    // the middle kind is replaced, so the third machine shows whether the places hold.
    StaticVars::s_hotelPacket.at(0)->machineType = "slot,poker,bingo";
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(lobby->getTag(), TAG_LOBBY_SCENE);
    ASSERT_NE(cabinet(lobby, 1), nullptr);
    EXPECT_EQ(cabinet(lobby, 2), nullptr) << "a kind that is neither slot nor bingo builds nothing";
    ASSERT_NE(cabinet(lobby, 3), nullptr);
    EXPECT_FLOAT_EQ(cabinet(lobby, 1)->getPositionX(), 160);
    // Three columns of 320 put the centres at 160, 480 and 800. The third cabinet stays at 800
    // although nothing stands at 480.
    EXPECT_FLOAT_EQ(cabinet(lobby, 3)->getPositionX(), 800);
    EXPECT_FLOAT_EQ(cabinet(lobby, 3)->getPositionY(), 320);
    // A slot cabinet uses a picture numbered after its theme, while bingo rooms share one picture.
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(static_cast<Sprite*>(cabinet(lobby, 1))), "lobby/1_slot.png"));
    EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(static_cast<Sprite*>(cabinet(lobby, 3))), "ui/lobby/bingo.png"));
    ASSERT_NE(playButton(lobby, 1), nullptr);
    ASSERT_NE(playButton(lobby, 3), nullptr);
    EXPECT_FLOAT_EQ(playButton(lobby, 1)->getPositionY(), 152);
    EXPECT_FLOAT_EQ(playButton(lobby, 3)->getPositionY(), 212);

    // Back, four bar buttons, the slot's play and leaderboard, the room's play: all in the list.
    EXPECT_EQ(lobby->buttons.size(), 8u);
    EXPECT_NE(lobby->getChildByTag(TAG_TOP_BAR), nullptr);
    EXPECT_EQ(buttonOn(lobby, "ui/top/btn_setting.png"), nullptr) << "a lobby has no settings button";
    EXPECT_TRUE(ScreenDriver::label("MIN BET $ 100", lobby) != nullptr);
}

TEST_F(LobbyTest, AHotelWithoutMachinesLaysOutNothing) {
    StaticVars::s_hotelPacket.at(0)->machineTheme = "";
    StaticVars::s_hotelPacket.at(0)->machineType = "";
    ASSERT_NE(open(1), nullptr);
    // What remains is the back button and the four bar buttons; the other entries of the list come
    // from machines.
    EXPECT_EQ(lobby->buttons.size(), 5u);
    // Only a lower bound, since the node tree may hold buttons that are not in the lobby's list.
    EXPECT_TRUE(all<Button>(lobby->rootNode).size() >= 5u);
}

TEST_F(LobbyTest, JackpotCabinetFitsItsBetTextAndAutoDaubRoomShowsItsSign) {
    setPlayer(3);
    ASSERT_NE(open(2), nullptr);
    Label* bet = ScreenDriver::label("$ 1,000,000 to SPIN", lobby);
    ASSERT_NE(bet, nullptr);
    // The text may take the plate's width less 40 units: on a 220-wide plate that is 180. The
    // label's size is unscaled, so the scale has to be multiplied in before comparing.
    const float room = bet->getParent()->getContentSize().width - 40;
    EXPECT_LE(bet->getContentSize().width * bet->getScale(), room + 0.01f);
    EXPECT_LT(bet->getScale(), 1.0f) << "a million does not fit the 220-wide plate at full size";
    // The leaderboard button sits lower on a jackpot machine.
    Button* board = buttonOn(cabinet(lobby, 4), "bt_leaderboard.png");
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->getPositionY(), cabinet(lobby, 4)->getContentSize().height - 95);
    bool sign = false, body = false;
    // Sign and body are separate sprites somewhere below the cabinet, so the whole subtree is
    // searched and each flag stays set once its texture has been met.
    for (Sprite* s : all<Sprite>(cabinet(lobby, 5))) {
        sign = sign || testsupport::endsWith(testsupport::textureOf(s), "autodaub_bingo.png");
        body = body || testsupport::endsWith(testsupport::textureOf(s), "bingo_body_3.png");
    }
    EXPECT_TRUE(sign);
    EXPECT_TRUE(body) << "hotel 2 shows body 3";
}

TEST_F(LobbyTest, RewardPanelShowsFirstValueAndLastTimesColumns) {
    ASSERT_NE(open(1), nullptr);
    Node* panel = cabinet(lobby, 3)->getChildByTag(LobbyScene::kInfoPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    // Labels are read while the panel is still hidden: its texts are made with the lobby, not when
    // it is first opened.
    const std::vector<std::string> texts = labelTexts(panel);
    // payout rows {10,30}, {10,20}, {100,500}; four columns.
    const std::string rows[] = {"BINGO", "REWARDS", toShortString(10) + " - " + toShortString(120), "10 - 80",
                                toShortString(100) + " - " + toShortString(2000)};
    // Each range runs from a row's first value to its last value times the four columns: 30 * 4 =
    // 120, 20 * 4 = 80 and 500 * 4 = 2000. Only presence is checked, not the order of the labels.
    for (const std::string& expected : rows)
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

TEST_F(LobbyTest, RewardPanelTogglesThePlayButtonUnlessBusy) {
    ASSERT_NE(open(1), nullptr);
    Button* info = buttonOn(cabinet(lobby, 3), "bt_info.png");
    // The panel is itself a button with the same handler, so a tap on it closes it just as the
    // info button does.
    auto* panel = dynamic_cast<Button*>(cabinet(lobby, 3)->getChildByTag(LobbyScene::kInfoPanelTag));
    Button* play = playButton(lobby, 3);
    ASSERT_TRUE(info && panel && play);

    // Calling the handler directly skips touch handling and shows the toggle's effect at once,
    // without stepping a frame.
    lobby->menuActionInfo(info);
    EXPECT_TRUE(panel->isVisible() && panel->getEnable());
    EXPECT_FALSE(play->getEnable());
    lobby->menuActionInfo(info);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(play->getEnable());
    lobby->menuActionInfo(info);
    lobby->menuActionInfo(panel);
    // A closed panel must be disabled as well as hidden, and closing it through the panel gives
    // the play button back too.
    EXPECT_FALSE(panel->isVisible() || panel->getEnable());
    EXPECT_TRUE(play->getEnable());

    // Busy: entering theme 1 waits for its reward answer.
    lobby->onMachineClick(playButton(lobby, 1));
    // No answer has been given to the reward request, so the lobby stays busy for the rest of the
    // test.
    ASSERT_TRUE(lobby->busy);
    lobby->menuActionInfo(info);
    EXPECT_TRUE(panel->isVisible()) << "the panel still opens";
    // Closing the panel normally enables the play button. Here that would let the player enter a
    // second machine while the first is still being opened.
    lobby->menuActionInfo(info);
    EXPECT_FALSE(play->getEnable()) << "a busy lobby keeps its play buttons off";
}

// ---- Into a machine and out

TEST_F(LobbyTest, SlotCabinetSendsTheRewardRequestThenOpensTheMachine) {
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 2));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::GET_REWARD), 1u);
    const std::string body = network.requests().back().body;
    EXPECT_FALSE(body.empty());
    // The expected body is rebuilt from user 7 and theme 2 with the same helpers, so the
    // comparison covers the fields and their encoding together.
    EXPECT_EQ(HttpUtil::buildBody(lobby::rewardParams(7, 2, WqLib::getBundleID(), WqLib::getPlatform()),
                                  REQUEST::GET_REWARD),
              body);
    // Every listed button goes off while the request is pending, which keeps a second tap from
    // starting another way out.
    for (Button* b : lobby->buttons) EXPECT_FALSE(b->getEnable());
    EXPECT_TRUE(lobby->indicatorShown);
    frames.step(30);
    EXPECT_TRUE(opened.slots.empty()) << "the machine waits for the answer";

    // The answer also carries the user's new state. Its coins arrive as text and must be stored as
    // the number 9000 by the time the machine opens.
    network.answer(REQUEST::GET_REWARD, R"({"result_packet":{"status":0},"user_packet":{"user_id":"7","coins":"9000"}})");
    frames.step(2);
    EXPECT_EQ(opened.slots, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(StaticVars::s_userPacket->coins, 9000);
    // The hotel is remembered on the way into a machine; the street reads the same key to choose
    // where to scroll.
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("hotel"), 1);
    // While the fade runs, the running scene is the transition itself. The new machine's scene
    // takes that place only after settle().
    ASSERT_TRUE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()));
    EXPECT_FLOAT_EQ(static_cast<TransitionFade*>(Director::getInstance()->getRunningScene())->getDuration(), 0.5f);
    settle();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), opened.lastScene);
}

TEST_F(LobbyTest, AFailedRewardRequestStillOpensTheMachine) {
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 1));
    frames.step();
    // The request ends without any response, unlike an answer with an error status. The machine
    // opens all the same, because the reward is not a condition for playing.
    network.answer(REQUEST::GET_REWARD, "", testsupport::ScriptedTransport::kNoAnswer);
    frames.step(2);
    EXPECT_EQ(opened.slots, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_TRUE(ScreenDriver::popups().empty()) << "no message for a failed reward request";
}

TEST_F(LobbyTest, BingoRoomOpensTheCardSelectionWithTheRoomMusic) {
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 3));
    frames.step();
    network.answer(REQUEST::GET_REWARD, R"({"result_packet":{"status":0}})");
    frames.step(2);
    EXPECT_EQ(opened.rooms, (std::vector<std::pair<int, int>>{{1, 3}}));
    const auto music = Audio::getInstance()->callsOf("playBackgroundMusic");
    ASSERT_FALSE(music.empty());
    // Entering the lobby has already started its own music, so the room's track is looked for in
    // the last recorded call.
    EXPECT_EQ(music.back().file, "sounds/bonus_bg_11.mp3");
}

TEST_F(LobbyTest, WithoutACardSelectionTheLobbyStaysUsable) {
    // With the link unset there is no scene to go to once the answer arrives, so the lobby has to
    // undo its busy state: indicator hidden and buttons back on.
    GameLinks::get().cardSelectScene = nullptr;
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 3));
    frames.step();
    network.answer(REQUEST::GET_REWARD, R"({"result_packet":{"status":0}})");
    frames.step(2);
    EXPECT_EQ(ScreenDriver::screen<LobbyScene>(), lobby);
    EXPECT_FALSE(lobby->busy);
    EXPECT_FALSE(lobby->indicatorShown);
    // Buttons return to their proper state and are not simply all enabled: the bonus button stays
    // off until its countdown ends.
    for (Button* b : lobby->buttons)
        EXPECT_EQ(b->getEnable(), b != lobby->bottomBar->bonusButton) << "the bonus still counts down";
}

TEST_F(LobbyTest, AnUnknownCategoryOpensNothingAndEndsTheBusyState) {
    // The cabinet is built from the hotel's machine kinds, so it still stands and can be tapped.
    // The theme's category picks the destination only after the answer, and "poker" matches none.
    StaticVars::s_themePacket.at(0)->category = "poker";
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 1));
    frames.step();
    network.answer(REQUEST::GET_REWARD, R"({"result_packet":{"status":0}})");
    frames.step(2);
    EXPECT_TRUE(opened.slots.empty() && opened.rooms.empty());
    EXPECT_FALSE(lobby->busy);
    EXPECT_TRUE(playButton(lobby, 2)->getEnable());
}

TEST_F(LobbyTest, BackFadesToTheStreetForOneSecondWithTheButtonsOff) {
    ASSERT_NE(open(1), nullptr);
    // The back button is the first entry in the list; this test depends on that order.
    touches.tapNode(lobby->buttons.front());
    frames.step();
    EXPECT_EQ(opened.streets, 1);
    EXPECT_TRUE(lobby->busy);
    for (Button* b : lobby->buttons) EXPECT_FALSE(b->getEnable());
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    settle(1.5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), opened.lastScene);
}

TEST_F(LobbyTest, LeaderboardAndCollectionGoThroughTheirLinks) {
    std::vector<std::vector<int>> boards;
    GameLinks::get().collectionDetailScene = [&](int from, int hotel, int theme) {
        boards.push_back({from, hotel, theme});
        return Scene::create();
    };
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(buttonOn(cabinet(lobby, 2), "bt_leaderboard.png"));
    frames.step();
    // Opening the leaderboard does not make the lobby busy, so the collection button below can
    // still be tapped.
    EXPECT_EQ(opened.leaderboards, std::vector<int>{2});
    touches.tapNode(lobby->bottomBar->collectionButton);
    frames.step();
    // The link receives the lobby's tag as the place to come from, then hotel 1. Theme is 0, as
    // the bar belongs to no machine.
    EXPECT_EQ(boards, (std::vector<std::vector<int>>{{TAG_LOBBY_SCENE, 1, 0}}));
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
}

TEST_F(LobbyTest, AnAnswerAfterTheLobbyLeftRunsNothing) {
    ASSERT_NE(open(1), nullptr);
    touches.tapNode(playButton(lobby, 2));
    frames.step();
    runScene(Scene::create());
    // Once its scene is replaced the lobby may be destroyed, so the fixture's pointer is cleared
    // before the frames that complete the switch.
    lobby = nullptr;
    frames.step(2);
    network.answer(REQUEST::GET_REWARD, R"({"result_packet":{"status":0}})");
    frames.step(3);
    // The late answer must find no continuation to run; otherwise it would open a machine over the
    // new screen or touch a lobby that is gone.
    EXPECT_TRUE(opened.slots.empty());
}

TEST_F(LobbyTest, EnteringPlaysTheLobbyMusicAndLeavingStopsTheTick) {
    ASSERT_NE(open(1), nullptr);
    const auto music = Audio::getInstance()->callsOf("playBackgroundMusic");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().file, "sounds/lobby_bg.mp3");
    EXPECT_FLOAT_EQ(Audio::getInstance()->getBackgroundMusicVolume(), 0.5f);
    const float before = StaticVars::s_userPacket->bonusDate;
    // One tick a second takes 1 from the bonus time. The extra 0.05 lets the third tick fall due
    // without reaching a fourth.
    frames.advance(3.05);
    EXPECT_FLOAT_EQ(StaticVars::s_userPacket->bonusDate, before - 3);
    runScene(Scene::create());
    lobby = nullptr;
    frames.advance(3.05);
    EXPECT_FLOAT_EQ(StaticVars::s_userPacket->bonusDate, before - 3) << "no tick once the lobby has left";
}

TEST_F(LobbyTest, TheAppsLobbyLinkOpensALobbyOrTheStreet) {
    // Replaces the fixture's recording links with the app's own, so the calls below build real
    // screens.
    AppDelegate::setLinks();
    GameLinks& links = GameLinks::get();
    EXPECT_EQ(all<LobbyScene>(links.lobbyScene(1)).size(), 1u);
    EXPECT_EQ(all<MainScene>(links.lobbyScene(9)).size(), 1u) << "a theme naming no hotel of the list goes home";
    // Hotel 2 exists but the player is below its level, so the result is null, not the street. A
    // caller has to handle null by staying where it is.
    EXPECT_EQ(links.lobbyScene(2), nullptr) << "a locked hotel has no lobby: the machine stays";
}

} // namespace
