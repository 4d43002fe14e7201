#pragma once
// The host's player of a bingo round: enters a room's card selection (the device's random source
// seeded), then plays the round as a person would, through the screen driver: taps the called
// numbers on its hand cards, presses BINGO on a card with a line, uses a loaded power item, and
// after the round's end passes the summary with CONTINUE. It prints each of the player's bingos,
// the end and the summary; the reward screen that follows is the reward player's.
#include <cstddef>
#include <string>
#include <vector>

class BingoGameScene;
class SummaryLayer;

namespace host {

class BingoPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // The round on the running screen, null without one (or while a transition runs).
    static BingoGameScene* runningRound();

    // Enters theme `theme`'s card selection: waits (Wait, no error) until the player and the
    // theme list are known, seeds the device's random source and opens the screen; Done once it runs.
    void beginEnter() { _entering = nullptr; }
    Progress enter(int theme, unsigned long long seed, std::string& error);

    // Plays the round on screen through its summary; Done on the reward screen; fails when no end
    // comes within `maxBalls` balls.
    void beginPlay(int maxBalls);
    Progress play(std::string& error);

    // Leaves the round through the home popup.
    void beginHome();
    Progress home(std::string& error);

private:
    // One act of the player on the running round; true when it tapped something.
    bool act(BingoGameScene* round);
    void reportBingos(BingoGameScene* round);
    void reportEnd(BingoGameScene* round);
    static void reportSummary(const SummaryLayer* summary);

    // The scene the room's card selection replaces (compared only, never used).
    const void* _entering = nullptr;

    // The round being played.
    BingoGameScene* _round = nullptr;
    int _maxBalls = 75;
    std::vector<bool> _bingoShown;
    bool _endShown = false;
    bool _summaryShown = false;
    bool _summaryContinued = false;
    long _waitFrames = 0;
    long _popupFrames = 0;
};

} // namespace host
