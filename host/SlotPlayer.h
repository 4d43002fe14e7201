#pragma once
// The host's player at a slot machine: opens a theme's machine, presses its bet and spin buttons,
// answers the popups a spin brings (chest, level-up, celebrations, the free-spin result, the bonus
// game, played to its end) and prints one line per spin, per popup and per bonus pick, until the goal of the step is reached.
//
// It plays through the screen driver as a person would: it reads the machine through its node
// tree (buttons by their picture, the bet and win bars' labels, popups by their tags) and learns
// each spin's result from the play answers the relay saw, never from the machine's fields.
#include "BonusPlayer.h"

#include <cstddef>
#include <string>

class SlotGameScene;

namespace host {

class ObservingProxy;

class SlotPlayer {
public:
    enum class Goal { Spin, Win, FreeSpins, Bonus };
    enum class Progress { Wait, Done, Fail };

    explicit SlotPlayer(const ObservingProxy& proxy) : _proxy(&proxy) {}

    // "spin", "win", "freespins" or "bonus"; false for any other word.
    static bool parseGoal(const std::string& word, Goal& goal);
    // The machine on the running screen, null without one (or while a transition runs).
    static SlotGameScene* runningMachine();
    // Replaces the running screen with theme `themeId`'s machine. Waits (false, no error) until
    // the player and the theme list are known; false with an error when the machine is refused.
    static bool open(int themeId, std::string& error);
    // Presses the bet up or down button; false with an error without a machine or button.
    static bool bet(bool up, std::string& error);
    // "1,200" for the amount the machine's total bet bar shows ("" without one).
    static std::string totalBetShown();

    // Starts a series of spins that ends when the goal is reached: one spin stopped, a winning
    // spin, a free-spin series closed at its result popup, a bonus game handed back. Spin numbers
    // go on counting from the last series.
    void begin(Goal goal, int maxSpins);
    // One frame of the series; `error` says why on Fail.
    Progress advance(std::string& error);

    int spinsSeen() const { return _spinNumber; }
    int winsSeen() const { return _winsSeen; }

private:
    // Answers a popup or the bonus game when one waits; true when one was answered or is on its way.
    bool answerPopups(SlotGameScene* machine);
    // Reports the play answers that came since the last frame.
    void reportAnswers();
    bool readyToSpin(SlotGameScene* machine) const;
    bool goalReached() const;

    const ObservingProxy* _proxy;
    // Over the whole run.
    int _spinNumber = 0;
    int _winsSeen = 0;
    std::size_t _answersSeen = 0;
    // Per series of spins.
    Goal _goal = Goal::Spin;
    int _maxSpins = 1;
    int _spins = 0;  // results seen, free spins included
    int _taps = 0;   // spins the player started
    long _popupFrames = 0;
    long _framesSinceTap = 0;
    int _spinsAtTap = 0;
    long _framesBack = 0;
    bool _tapped = false;
    bool _won = false;
    bool _seriesClosed = false;
    bool _bonusBack = false;
    bool _inSeries = false;
    bool _barShown = false;
    bool _inBonus = false;
    bool _bonusClosed = false;
    int _seriesSpins = 0;
    long long _seriesWin = 0;
    BonusPlayer _bonus;
};

} // namespace host
