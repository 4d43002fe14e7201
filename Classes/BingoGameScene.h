#pragma once
// The screen on which one bingo round is played: numbers 1 to 75 drawn on the device, one every
// 5 s. This part holds the round's ball pool and called numbers, the buttons that go off and on
// together, the cards' freeze countdowns and the round-finished flag that the app shell reads
// when it drives the catch-up after a return from the background.
#include "CommonLayer.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
}

class Button;

class BingoGameScene : public CommonLayer {
public:
    static engine::Scene* scene(int hotel, int theme, int cardCount, int autoCount);
    static BingoGameScene* create(int hotel, int theme, int cardCount, int autoCount);
    using CommonLayer::init;
    virtual bool init(int hotel, int theme, int cardCount, int autoCount);
    ~BingoGameScene() override = default;

    void onEnter() override;
    void onExit() override;

    // One ball: nothing once the round has finished; no ball and the network error popup when the
    // network is not reachable; the schedule stops when no ball is left. The frame time is not read.
    void callNumber(float dt);
    // Every button of the round on or off together.
    void enableButtons(bool enable);
    // Lowers the freeze countdown of every card by that many seconds (no lower bound).
    void adjustTimer(int seconds);

    // Set when the round ends, before the result shows; true for the rest of the screen's life.
    bool _isFinished = false;
    int _hotel = 0;
    int _theme = -1;
    int _cardCount = 0;
    int _autoCount = 0;
    // Numbers not called yet, and the called ones in call order.
    std::vector<int> _ballPool;
    std::vector<int> _calledNumbers;
    // Home, shop, all numbers, power item and the row arrows, in that order.
    std::vector<Button*> _buttons;
    // Per card, the seconds a frozen card still shows as "00:%02d".
    std::vector<int> _freezeCountdowns;
    // The platform writes its reachability answer here (1 = reachable).
    int _networkState = 1;

protected:
    BingoGameScene() = default;
    friend struct game::Construct;
};
