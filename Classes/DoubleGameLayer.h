#pragma once
// The double-up card game: the player risks the spin's whole win on guesses about the next card
// of a shoe (colour pays x2, suit x4, a wrong guess loses everything), takes the win when he
// likes (after five right guesses it is taken for him), and the machine gets the final win back.
// The result is reported once to the game server. The game never reacts to the back key.
#include "CommonLayer.h"
#include "WqURLRequest.h"

#include "2d/Sprite.h"

#include <string>
#include <vector>

namespace Model {
class ResponseData;
}

class NumberLabel;
class SlotGameScene;

enum {
    TAG_DOUBLE_BET_BLACK = 701,
    TAG_DOUBLE_BET_RED = 702,
    TAG_DOUBLE_BET_DIAMOND = 703,
    TAG_DOUBLE_BET_CLOVER = 704,
    TAG_DOUBLE_BET_HEART = 705,
    TAG_DOUBLE_BET_SPADE = 706,
    TAG_DOUBLE_TAKE_WIN = 707,
    TAG_DOUBLE_INTRO_POPUP = 602,
};

// One card of the shoe: suit 1 spade, 2 diamond, 3 heart, 4 clover; number 1 to 10.
class DoubleGameCard : public engine::Sprite {
public:
    // A card showing the image, with suit and number 0; null when the image cannot be loaded.
    // Not autoreleased: the caller holds the only reference.
    static DoubleGameCard* create(const std::string& file);
    ~DoubleGameCard() override;

    // The face picture of the card's suit and number; "" for a suit outside 1 to 4.
    std::string faceFile() const;
    // Turns the card face up (an unknown suit leaves it as it is).
    void showFace();

    int suit = 0;
    int number = 0;

protected:
    DoubleGameCard() = default;
};

class DoubleGameLayer : public CommonLayer {
public:
    static DoubleGameLayer* create(SlotGameScene* scene);
    ~DoubleGameLayer() override;

    void onEnter() override;
    void onExit() override;
    // The game leaves the back key alone.
    bool wantsBackKey() const override { return false; }
    using CommonLayer::init;
    virtual bool init(SlotGameScene* scene);

    void startGame(Button* start);
    void menuActionBet(Button* sender);
    // Null is the automatic take after the fifth right guess.
    void menuActionTakeWin(Button* sender);
    void touchOn();
    void touchOff();
    void changeCard(engine::Node* card);
    void reorderCard(DoubleGameCard* card);
    void animateMoney();
    void gameFailed();
    void playRewardSound();
    void sendResult();
    void onResponse_SendResult(Model::ResponseData* response);
    void close(Button* sender);
    // The guess buttons' attract animation, run every 5 s from START.
    void startAnimateButton();
    // Whether a guess is taken now.
    bool guessOpen() const { return _guessOpen; }

    // The win after a guess on a drawn card: x2 for a right colour, x4 for a right suit, else 0.
    static long long winAfterGuess(long long win, int buttonTag, int suit);
    // The report's parameter text.
    std::string resultParams() const;
    long long getWin() const;
    long long getStake() const;

    SlotGameScene* scene = nullptr;
    std::string win;   // protected, 64-bit
    std::string stake; // protected, 64-bit
    int guessCount = 0;
    std::vector<DoubleGameCard*> deck;    // face down; the last one is drawn next
    std::vector<DoubleGameCard*> history; // face up, in the order they joined the row
    std::vector<Button*> guessButtons;
    NumberLabel* winLabel = nullptr;

protected:
    DoubleGameLayer() = default;
    friend struct game::Construct;

private:
    void buildDeck();
    void buildIntroPopup();
    void showEndPopup();
    void afterFlip(DoubleGameCard* card, bool right);
    void showTakeWin();

    bool _reported = false;
    bool _closed = false;
    // One guess at a time: closed by a guess, opened again when the buttons come back on.
    bool _guessOpen = false;
};
