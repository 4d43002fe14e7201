#pragma once
// The screen on which one bingo round is played: numbers 1 to 75 drawn on the device, one every
// 5 s, the player's cards (two to a row, paged by arrows and swipes), the simulated opponents, the
// power item button with its gauge, the called-numbers board and the players' status panel.
//
// Split by concern, one header:
//   BingoGameScene.cpp        the screen: building, the timeline, balls, crediting a daub, rows
//   BingoGameScene_Items.cpp  the power items, the gauge and the shop over the round
//   BingoGameScene_End.cpp    the round's end: opponents' bingos, banner, summary, rewards, report,
//                             level-up, new hotel, leaving
// BingoGameScene_Private.h holds what only those files share.
#include "CommonLayer.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class ProgressTimer;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace engine

namespace Model {
class ResponseData;
}

class AllNumbersLayer;
class Button;
class CardObject;
class CellObject;
class PlayerStatusLayer;
class WqAutoBotManager;

class BingoGameScene : public CommonLayer {
public:
    static engine::Scene* scene(int hotel, int theme, int cardCount, int autoCount);
    static BingoGameScene* create(int hotel, int theme, int cardCount, int autoCount);
    ~BingoGameScene() override;

    // Makes the screen's touch listener, the opponents, the start pictures and the schedules.
    void onEnter() override;
    // Drops the hotel's collection sheet, the idle-timer switch and the touch listener.
    void onExit() override;
    // Claims a touch inside the screen but outside the status panel (the vertical swipe).
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // A vertical move of 200 design units or more pages the card rows.
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    using CommonLayer::init;
    // Builds the screen; false only when the base layer cannot be made.
    virtual bool init(int hotel, int theme, int cardCount, int autoCount);

    // ==== The screen (BingoGameScene.cpp)

    // 3 s after entering the stage: the opponents start, the auto cards spin.
    void startGame(float dt);
    // One ball: nothing once the round has finished; no ball and the network error popup when the
    // network is not reachable; the schedule stops when no ball is left. The frame time is not read.
    void callNumber(float dt);
    // Credits a daub of `cell` on `card`: nothing unless its number was called; the first credit
    // of a cell pays xpDaub[0] and a gauge step; the cell's item is paid (or gives the bingo) once.
    void isCalledNumber(CardObject* card, CellObject* cell);
    // Every button of the round on or off together.
    void enableButtons(bool enable);
    // Lowers every card's running bad-bingo freeze count by that many seconds (the time away).
    void adjustTimer(int seconds);
    // The all-numbers button: swaps the status panel and the called-numbers board.
    void menuActionAll();
    // The row arrows and the swipe (a plain node tagged 2000 up, 2001 down).
    void moveCardButton(engine::Node* sender);
    // Node callbacks for actions: a card on (unless auto) or off; a node removed with cleanup.
    void setCardActive(engine::Node* card);
    void setCardInactive(engine::Node* card);
    void removeSprite(engine::Node* node);
    // The number of card rows on the screen (the filler card counts).
    int rowCount() const;

    // The player's side of the status panel: the player's bingos so far, and one more bingo
    // entered in the winners' list, which returns the place it got.
    int playerBingoCount() const;
    int addPlayerBingo();

    // ==== Power items and the gauge (BingoGameScene_Items.cpp)

    // One credited daub: the gauge rises by 34 (to 100 at most) unless it cools or is full; a
    // full gauge loads an item.
    void powerGaugeStep();
    // Loads one of the owned power items at random, each owned unit alike, or the shop picture.
    void loadPowerItem();
    void menuActionItem();
    void itemCoolFinish();
    void setPowerButtonAnimation(bool itemReady);
    // Opens the shop over the round on the tab of the sender's tag (the coins tab without one).
    void menuActionShop(engine::Node* sender);
    void didShopClosed();
    // The gauge, its frame, the count badge, the title and the item-ready looks on the power
    // item button (init, once the button is made).
    void buildPowerButton();
    // Run on a player packet merged from the server while the round is on screen (a shop order):
    // takes this round's cost, card changes and power item uses back out of it, as the server
    // learns of them only from the round's report.
    void correctMergedPlayer();

    // ==== The round's end (BingoGameScene_End.cpp)

    // An opponent's bingo; `bot` is its WqAutoBotElement.
    void autoBotCallBack(engine::Ref* bot);
    // Ends the round once: the flag, the buttons and cards off, the balls and opponents stopped.
    void finishGame();
    void showResult();
    void showReward();
    void sendResult();
    void onResponse_FinishGame(Model::ResponseData* response);
    void showUnlockHotel(int hotel);
    void visitNewHotel(int hotel);
    void menuActionBack(engine::Node* sender);
    void onResponse_ExitGame(Model::ResponseData* response);
    void menuActionHome();
    void goLobby();
    // The report of the round as it would go were it left now (its costs and items used), kept
    // in the settings store until a later one replaces it: every power item use and card change
    // calls it. Nothing once the round has finished (its full report is kept then).
    void keepRoundReport();
    // The way out of a running round: its report of a round left now, kept and sent at once.
    void sendLeftReport();

    // ==== What the round holds (the cards, cells, opponents and app shell read these)

    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    PlayerStatusLayer* _playerStatusLayer = nullptr;
    // Numbers not called yet (1 to 75 after init), and the called ones in call order.
    std::vector<int> _ballPool;
    std::vector<int> _calledNumbers;
    // Set when the round ends, before the result shows; true for the rest of the screen's life.
    bool _isFinished = false;
    int _hotel = 0;
    int _cardCount = 0;
    int _theme = -1;
    // fixedCost x (cards + auto-daub base cost x auto cards); reported, and held back by the shop.
    int _roundCost = 0;
    // The last _autoCount cards daub themselves.
    int _autoCount = 0;
    int _currentRow = 0;
    int _playerCount = 0;
    int _bingosLeft = 0;
    // The bingo item id on the power item button (3 to 11), 0 for none.
    int _powerItem = 0;
    bool _isNumbersBoardShown = false;
    bool _isPowerCooling = false;
    // The gauge, 0 to 100, as a protected number.
    std::string _powerGauge;
    // The player's cards in card order, then the filler card when the count is odd.
    std::vector<CardObject*> _cards;
    // The called balls on the tray, oldest first, at most 5.
    std::vector<engine::Sprite*> _ballSprites;
    // Home, shop, all numbers, power item and the row arrows, in that order.
    std::vector<Button*> _buttons;
    Button* _powerButton = nullptr;
    // The arrow made last: the only one when the cards fill two rows.
    Button* _arrowButton = nullptr;
    WqAutoBotManager* _botManager = nullptr;
    engine::Sprite* _ballTray = nullptr;
    engine::Sprite* _powerItemSprite = nullptr;
    engine::Sprite* _powerGaugeBg = nullptr;
    engine::Sprite* _powerHighlight = nullptr;
    engine::Sprite* _powerRays = nullptr;
    engine::Sprite* _powerArrow = nullptr;
    engine::Label* _powerCountLabel = nullptr;
    engine::Label* _powerTitleLabel = nullptr;
    engine::ProgressTimer* _powerGaugeBar = nullptr;
    AllNumbersLayer* _allNumbersLayer = nullptr;
    // The platform writes its reachability answer here (1 = reachable).
    int _networkState = 1;
    // The tab the shop was last opened on over the round (SHOP_TAB_NONE before).
    int _shopTab = SHOP_TAB_NONE;

protected:
    BingoGameScene() = default;
    friend struct game::Construct;

private:
    // Puts row `row` (1-based) on view.
    void showRow(int row);
    // The player's bingos while the round has no status panel (a round built without one).
    int _bingosWithoutPanel = 0;
};
