#pragma once
// The host's player of a bingo round: starts a round as the card selection does (the start
// request, the chips, the caller's voice, the device's seed), then plays it as a person would,
// through the screen driver: taps the called numbers on its hand cards, presses BINGO on a card
// with a line, uses a loaded power item, and after the round's end waits for the report's answer
// and closes the level-up popup. It prints each of the player's bingos, the end and the report.
#include <cstddef>
#include <string>
#include <vector>

class BingoGameScene;

namespace host {

class ObservingProxy;

class BingoPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    explicit BingoPlayer(const ObservingProxy& proxy) : _proxy(&proxy) {}

    // The round on the running screen, null without one (or while a transition runs).
    static BingoGameScene* runningRound();

    // Starts a round of `cards` cards (the last `autos` auto-daubed) in theme `theme`: waits
    // (Wait, no error) until the player and the theme list are known, sends the start request,
    // and once it is answered lowers the chips, seeds the device and opens the round.
    Progress open(int theme, int cards, int autos, unsigned long long seed, std::string& error);

    // Plays the round on screen to its report; fails when no end comes within `maxBalls` balls.
    void beginPlay(int maxBalls);
    Progress play(std::string& error);

    // Leaves the round through the home popup.
    void beginHome();
    Progress home(std::string& error);

    int roundsPlayed() const { return _roundsPlayed; }

private:
    enum class Start { None, Kept, KeptDone, Sent, Answered, Failed };
    // One act of the player on the running round; true when it tapped something.
    bool act(BingoGameScene* round);
    void reportBingos(BingoGameScene* round);
    // The summary and the reward screen after the round's end; true while one is up.
    bool playResultScreens(BingoGameScene* round);

    const ObservingProxy* _proxy;
    int _roundsPlayed = 0;

    // The start of a round.
    Start _start = Start::None;
    int _theme = 0;
    int _cards = 0;
    int _autos = 0;
    int _cost = 0;
    unsigned long long _seed = 0;
    // The empty scene the round's start passes through (compared only, never used).
    const void* _between = nullptr;

    // The round being played.
    BingoGameScene* _round = nullptr;
    int _maxBalls = 75;
    std::size_t _reportsAtStart = 0;
    std::vector<bool> _bingoShown;
    bool _endShown = false;
    bool _reportShown = false;
    bool _summaryShown = false;
    // OPEN ALL is pressed once; a shortage of keys is answered with CANCLE.
    bool _chestsTried = false;
    long _waitFrames = 0;
    long _popupFrames = 0;
    // The round's counters as the report takes them: read every frame until the report is sent.
    std::size_t _reportsSent = 0;
    int _xp = 0, _coins = 0, _chipsWon = 0, _cardChanges = 0, _keys = 0, _itemsUsed = 0;
};

} // namespace host
