#pragma once
// The simulated opponents of a bingo round: a node on the round screen that, every 0.5 s, lets
// each opponent daub the last called ball (with a chance of missing it), use an item now and then,
// and reports each opponent card that reaches a bingo to the screen after 0 to 4.99 s.
#include "2d/Node.h"

#include <vector>

class BingoGameScene;
class WqAutoBotElement;

class WqAutoBotManager : public engine::Node {
public:
    // Adds itself to the screen as a child and creates `botCount` opponents for the screen's
    // theme, with avatars from a shuffled pool of 1 to 600 (0 for about one in three, and for
    // every opponent once the pool has run out).
    static WqAutoBotManager* create(BingoGameScene* scene, int botCount);
    ~WqAutoBotManager() override;

    // Ticks every 0.5 s from now on; stopBot ends the ticks (reports on their way still come).
    void startBot();
    void stopBot();
    // The ball the opponents daub from the next tick on.
    void checkBallNum(int ball);
    int getBotCount() const { return botCount; }
    int getTotalCardCount() const { return totalCardCount; }

    // One tick; the elapsed time is not read.
    void updateBot(float dt);
    // One item use of the opponent: one item drawn and placed on every one of its cards.
    void useItem(WqAutoBotElement* bot);

    BingoGameScene* gameScene = nullptr;
    int botCount = 0;
    // Retained; released with the manager.
    std::vector<WqAutoBotElement*> bots;
    int totalCardCount = 0;
    // 0 before the first ball.
    int lastBall = 0;

private:
    WqAutoBotManager() = default;
    bool init(BingoGameScene* scene, int botCount);
    void reportBingo(WqAutoBotElement* bot);
};
