#pragma once
// The screen of one slot machine: background, reels, bet and win bars, the machine's buttons, the
// top bar, the profile slots and, on a progressive-jackpot machine, the jackpot panel. A spin is
// decided by the game server; the screen starts the reels, sends the play request and lands the
// reels on the answer's grid, then shows the result.
//
// The source is split by concern, one section of the class below per file:
//   SlotGameScene.cpp              creation, layout, bet list, stage entry and exit, lobby sync
//   SlotGameScene_Spin.cpp         the spin request and the server's answer
//   SlotGameScene_Stop.cpp         reel stop, level-up, new hotel, collection chest
//   SlotGameScene_Buttons.cpp      bet choice and the plain buttons, the reel sound
//   SlotGameScene_Result.cpp       result display and win lines
//   SlotGameScene_Modes.cpp        free spins, auto spin, the next spin
//   SlotGameScene_Celebrations.cpp jackpot, mega-win and five-of-a-kind popups, share posts
//   SlotGameScene_Bonus.cpp        hand-off to the bonus games and the double-up game
//   SlotGameScene_Players.cpp      the other players' panels
// SlotGameScene_Private.h holds the helpers these files share; the machine's pure rules (bets,
// win lines, win show, free spins) are one-line forwards to SlotRules.
#include "CommonLayer.h"
#include "Player.h"
#include "SlotPanel.h"
#include "SlotRules.h"
#include "WqURLRequest.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Scene;
class Sprite;
} // namespace engine

namespace Model {
class ResponseData;
class SlotResultPacket;
class ThemePacket;
struct BetInfoPacket;
} // namespace Model

class Button;
class NumberLabel;
class SlotGameScene;
class TopBar;

enum {
    TAG_LEVEL_UP_BACKGROUND = 1998,
    TAG_CHEST_POPUP = 2799,
    TAG_CHEST_BACKGROUND = 2798,
    TAG_CHEST_PICTURE = 2797,
    TAG_JACKPOT_POPUP = 2599,
    TAG_MEGA_WIN_POPUP = 2499,
    TAG_FIVE_OF_A_KIND_POPUP = 2399,
    TAG_FREE_SPIN_BAR = 2999,
    TAG_FREE_SPIN_COUNT = 2998,
    TAG_FREE_SPIN_COUNT_OTHER = 2997,
    TAG_PAY_TABLE_LABEL = 1900,
    TAG_PLAYER_PICTURE = 100,
    TAG_WIN_EFFECT = 2699,
    ACTION_TAG_SPIN_ANIMATION = 2899,
    TAG_FREE_SPIN_RESULT = 2996,
    TAG_BIG_WIN_EFFECT = 2299,
    ACTION_TAG_WIN_EFFECT = 2698,
};

class SlotGameScene : public CommonLayer {
public:
    // ==== Creation, layout, bet list, stage entry and exit, lobby sync (SlotGameScene.cpp)

    // A new scene holding a new machine; null when the machine cannot be made, so the running
    // screen stays.
    static engine::Scene* scene(int themeId, int columnCount);
    static SlotGameScene* create(int themeId, int columnCount);
    ~SlotGameScene() override;

    void onEnter() override;
    void onExit() override;
    using CommonLayer::init;
    // False when the base fails, the theme number names no theme or the reels cannot be made.
    virtual bool init(int themeId, int columnCount);
    void syncData(float dt);

    // The bets a player can choose on a theme: fixedCost on type 3; else betMin, then every table
    // value above betMin open at the player's level, in table order (repeats kept).
    static std::vector<int> buildBetList(const Model::ThemePacket& theme, int level,
                                         const std::vector<Model::BetInfoPacket>& table);
    // The stored bet when it is one of the list's entries, else the first entry (0 for none).
    static int chooseStartBet(const std::vector<int>& bets, int stored);
    // The machine's theme packet; null when the number names none.
    Model::ThemePacket* theme() const;
    // Path of a theme-pack file: the installed pack under the writable folder, else the copy
    // bundled with the app.
    std::string themeFile(const std::string& name) const;

    // ==== Spin request and answer (SlotGameScene_Spin.cpp)
    void startSpin();
    void onResponse_PlayGame(Model::ResponseData* response);
    // The play request's parameter text.
    std::string playParams() const;
    // The answer's slot packet when the answer succeeded and its grid fits these reels; null
    // otherwise (such an answer counts as failed).
    Model::SlotResultPacket* acceptedResult(Model::ResponseData* response) const;
    // A collection position inside the visible cells, else -1 (no chest).
    static int checkedCollectionPosition(int position, int columnCount);

    // ==== Reel stop, level-up, new hotel, collection chest (SlotGameScene_Stop.cpp)
    void stopSpin();
    void didSpinStop(engine::Node* node);
    void showUnlockHotel(int hotelNumber);
    void visitNewHotel(int hotelNumber);
    void openChest(Button* sender);
    void closeChest();
    void showCollection();

    // ==== Bet choice, plain buttons and the reel sound (SlotGameScene_Buttons.cpp)
    // The neighbouring bet, wrapping; entries equal to the current bet are stepped over, so
    // repeats never hold the buttons on one value. A bet not in the list stays.
    static int stepBet(const std::vector<int>& bets, int current, bool up);
    void menuActionBetDown(Button* sender);
    void menuActionBetUp(Button* sender);
    void menuActionShop(Button* sender);
    void menuActionShopKeys();
    void menuActionLobby(Button* sender);
    void menuActionPayout(Button* sender);
    void menuActionSetting(Button* sender);
    void playReelSound();

    // ==== Result display and win lines (SlotGameScene_Result.cpp)
    void showResult();
    void nextWinAnimation(float dt);
    void stopWinAnimation();
    void refreshTotalWin();
    void startExpParticle();
    // The presentation a winning result gets, by kind and size.
    using WinShow = SlotRules::WinShow;
    static WinShow chooseWinShow(const Model::SlotResultPacket& result, long long totalBet);
    // The winning lines of an answer. The three lists are walked to the shortest; cells outside a
    // grid of that many columns are skipped and a line's count is held to its cells.
    static std::vector<WinData> buildWinDatas(const Model::SlotResultPacket& result, int columns);
    // Scale of the win label for a win: 1 below 1,000,000, else 6 / (1.2 x (digits - 1)).
    static float winLabelScale(long long totalScore);
    // Reel-sprite index (column x 3 + row) of an answer's cell (row x columns + column); -1 when
    // the cell lies outside the grid.
    static int spriteIndexOfCell(int cell, int columns);

    // ==== Free spins, auto spin and the next spin (SlotGameScene_Modes.cpp)
    void checkFreeSpin();
    void finishFreeSpin();
    void showFreeSpinResult();
    void closeFreeSpinResult();
    void startFreeSpinEffect();
    void getReadyToSpin();
    void menuActionSpin(Button* sender);
    void menuActionAutoSpin(Button* sender);
    // The player's free spins left on this machine (0 without an entry).
    int freeSpinsLeft() const;
    // The pause before a spin that the machine starts by itself, by what the last result shows.
    float pauseBeforeNextSpin() const;

    // ==== Celebrations and share posts (SlotGameScene_Celebrations.cpp)
    void showJackpotResult();
    void showMegaWin();
    void showFiveOfAKind();
    void startBigWinEffect();
    void closeJackpot();
    void closeMegaWin();
    void closeFiveOfAKind();
    void menuActionJackpotShare(Button* sender);
    void menuActionMegaWinShare(Button* sender);
    void menuAction5ofakindShare(Button* sender);
    void changeRecentWinner();

    // ==== Bonus and double-up hand-off (SlotGameScene_Bonus.cpp)
    long long getTotalBet() const;
    long long getTotalWin() const;
    // The bet per line.
    int getBet() const;
    void doubleOn();
    void doubleOff();
    void startBonusGameEffect();
    void startBonusGame();
    // The theme's bonus game, made for this machine; null for a type outside 1 to 4.
    engine::Node* createBonusGame();
    void endBonusGame(long long win);
    void menuActionDouble(Button* sender);
    void endDoubleGame(long long win);

    // ==== Other players (SlotGameScene_Players.cpp)
    void syncPlayLogs(float dt);
    void onResponse_PlayLogData(WqURLRequest* request);
    void refreshPlayers(float dt);
    void changePicture(WqURLRequest* request);

    // ==== Fields
    int themeId = 0;
    int hotelId = 0;
    int columnCount = 0;
    Model::SlotResultPacket* slotResult = nullptr; // owned: one reference
    SlotPanel* slotPanel = nullptr;
    Button* payTableButton = nullptr;
    Button* autoSpinButton = nullptr;
    Button* spinButton = nullptr;
    Button* doubleButton = nullptr;
    engine::Sprite* winBar = nullptr;
    engine::Sprite* jackpotPanel = nullptr;
    engine::Label* totalBetLabel = nullptr;
    NumberLabel* jackpotLabel = nullptr;
    NumberLabel* winLabel = nullptr;
    Button* betUpButton = nullptr;
    Button* betDownButton = nullptr;
    long long totalWin = 0;
    int freeSpinTotalWin = 0;
    int freeSpinPlayed = 0;
    bool isFreeSpin = false;
    bool isAutoSpin = false;
    bool isBonusGame = false;
    int reelSoundIndex = 0;
    int totalBet = 0;
    int lineCount = 0;
    std::vector<int> bets;
    int winLineIndex = -1;
    std::vector<WinData> winDatas;
    std::vector<int> gemCells;
    engine::Label* recentWinnerLabel = nullptr;
    TopBar* topBar = nullptr;
    int playRetryCount = 0;
    std::vector<engine::Sprite*> playerSlots;
    std::vector<engine::Label*> playerNameLabels;
    std::vector<engine::Label*> playerCoinLabels;
    std::vector<Player> players;
    // The number the free-spin counter shows, kept here rather than read back from its label.
    int freeSpinsShown = 0;
    // The picture address each profile slot last asked for; a late picture of another address is
    // only cached.
    std::vector<std::string> shownPictures;

    // The back button: off while the reels turn, so the machine is never left mid-spin.
    Button* backButton = nullptr;
    // The chest popup's two buttons; both go off once either was pressed.
    Button* chestOpenButton = nullptr;
    Button* chestBackButton = nullptr;

protected:
    SlotGameScene() = default;
    friend struct game::Construct;

private:
    // SlotGameScene.cpp
    void buildLayout();
    void runSpinIdleAnimation();
    void buildJackpotPanel(float a, float b);
    void buildProfileSlots();
    void enterFreeSpinsWaiting();

    // SlotGameScene_Spin.cpp
    void sendPlayRequest();
    void jackpotFountain();

    // SlotGameScene_Stop.cpp
    void popIn(engine::Node* node);
    void levelUp();
    void flyGems(int cell);
    void buildChestPopup();

    // SlotGameScene_Modes.cpp
    void scheduleNextSpin(float delay);
    void buildFreeSpinBar(int count, const engine::Vec2& start);
    void showTitleEffect(const std::string& file);

    // SlotGameScene_Celebrations.cpp
    engine::Node* buildWinBox(int tag, const std::string& title, bool sparkleOverBox);
    void addWinButtons(engine::Node* holder, const std::function<void(Button*)>& share,
                       const std::function<void(Button*)>& back);
    void addTwinkles(engine::Node* target, unsigned cycles);
    void shareWin(const std::string& title, const std::string& message);

    // SlotGameScene_Bonus.cpp
    void slideOut(engine::Node* game);
    void slideBackIn(const std::function<void()>& then);

    // SlotGameScene_Players.cpp
    void showPlayer(int slot, const PlayLogEntity& log, bool isNew, float g);
    void showPlayerPicture(int slot);
};
