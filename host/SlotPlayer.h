#pragma once
// The host's player at a slot machine: opens a theme's machine, presses its bet and spin buttons,
// answers the popups a spin brings (chest, level-up, celebrations, the free-spin result, the bonus
// game) and prints one line per spin and per popup, until the goal of the step is reached.
#include <string>

class SlotGameScene;

namespace host {

class SlotPlayer {
public:
    enum class Goal { Spin, Win, FreeSpins, Bonus };
    enum class Progress { Wait, Done, Fail };

    // "spin", "win", "freespins" or "bonus"; false for any other word.
    static bool parseGoal(const std::string& word, Goal& goal);
    // The machine on the running screen, null without one (or while a transition runs).
    static SlotGameScene* runningMachine();
    // Replaces the running screen with theme `themeId`'s machine. Waits (false, no error) until
    // the player and the theme list are known; false with an error when the machine is refused.
    static bool open(int themeId, std::string& error);
    // Presses the bet up or down button; false with an error without a machine or button.
    static bool bet(bool up, std::string& error);

    // Starts a series of spins that ends when the goal is reached: one spin stopped, a winning
    // spin, a free-spin series closed at its result popup, a bonus game handed back.
    void begin(Goal goal, int maxSpins);
    // One frame of the series; `error` says why on Fail.
    Progress advance(std::string& error);

private:
    // Answers a popup or the bonus game when one waits; true when one was answered or is on its way.
    bool answerPopups(SlotGameScene* machine);
    void reportSpin(SlotGameScene* machine);
    bool goalReached() const;

    Goal _goal = Goal::Spin;
    int _maxSpins = 1;
    int _spins = 0;  // results seen, free spins included
    int _taps = 0;   // spins the player started
    long _popupFrames = 0;
    long _framesSinceTap = 0;
    bool _tapped = false;
    bool _won = false;
    bool _seriesClosed = false;
    bool _bonusBack = false;
    bool _inSeries = false;
    bool _inBonus = false;
    bool _bonusClosed = false;
    int _seriesSpins = 0;
    long long _seriesWin = 0;
    const void* _lastResult = nullptr;
};

} // namespace host
