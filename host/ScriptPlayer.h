#pragma once
// Plays a script against the running game between frames, and prints what the player would see
// change: the screen, every popup and message box (title and text), the native alerts and
// notifications the activity received. In fast mode a step's time-out counts simulated time.
#include "BingoPlayer.h"
#include "CardSelectPlayer.h"
#include "CollectionPlayer.h"
#include "DoublePlayer.h"
#include "LevelPlayer.h"
#include "RewardPlayer.h"
#include "Script.h"
#include "SlotPlayer.h"
#include "StreetPlayer.h"
#include "SocialPlayer.h"
#include "ShopPlayer.h"
#include "WheelPlayer.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class App;
class Node;
} // namespace engine

namespace host {

class ActivityLink;
class ObservingProxy;

class ScriptPlayer {
public:
    enum class State { Running, Done, Failed };

    ScriptPlayer(std::vector<Step> steps, ActivityLink& java, ObservingProxy& proxy, engine::App& app, bool fast);
    // The device's random seed of a bingo round opened without a seed of its own.
    void setDeviceSeed(unsigned long long seed) { _deviceSeed = _roomSeed = seed; }

    // Called after every frame: reports changes, then plays steps until one has to wait.
    State afterFrame();
    const std::string& failure() const { return _failure; }
    // The local server's base address, for the steps that use its test controls.
    void setLocalServer(const std::string& baseURL) {
        _wheel.setLocalServer(baseURL);
        _level.setLocalServer(baseURL);
    }
    // "line N (step)" of the step being played, or "the end".
    std::string where() const;
    // The end-of-run line: balances, spins, wins, bingo rounds, purchases, elapsed time.
    std::string summary(double realSeconds) const;

    // The class name of the running screen, "" while a transition runs or without a screen.
    static std::string runningScreen();
    static engine::Node* findLabel(engine::Node* root, const std::string& text);
    static engine::Node* findTagPath(engine::Node* root, const std::string& path);
    // A tap (touch down and up) on the node's centre, as the player's finger would.
    static void tapCentre(engine::Node* node);

private:
    enum class Outcome { Wait, Next, Fail };
    void observe();
    Outcome play(const Step& step);
    Outcome fail(const std::string& why);
    double stepSeconds() const;
    double timeoutOf(const Step& step, std::size_t at, double otherwise) const;
    engine::Node* target(const Step& step) const;

    std::vector<Step> _steps;
    ActivityLink& _java;
    ObservingProxy& _proxy;
    engine::App& _app;
    bool _fast;

    std::size_t _next = 0;
    bool _started = false;
    std::chrono::steady_clock::time_point _stepStart;
    long _stepFrames = 0;
    std::string _failure;

    SlotPlayer _slot;
    bool _slotBegun = false;
    BingoPlayer _bingo;
    bool _bingoBegun = false;
    CardSelectPlayer _cards;
    RewardPlayer _reward;
    LevelPlayer _level;
    unsigned long long _deviceSeed = 0;
    // The seed of the bingo room entered last ("open bingo ... seed N", "enter machine ... seed N").
    unsigned long long _roomSeed = 0;
    DoublePlayer _double;
    // The scene an "open" step is replacing, until it has gone.
    const engine::Node* _replacing = nullptr;
    // "enter machine": the cabinet has been tapped, the step waits for the machine.
    bool _machineTapped = false;
    StreetPlayer _street;
    CollectionPlayer _collections;
    WheelPlayer _wheel;
    SocialPlayer _social;
    ShopPlayer _shop;

    std::string _screen;
    std::size_t _callsSeen = 0;
    std::deque<std::pair<long long, long long>> _alerts;  // handles of unanswered alerts
    // 0: alerts wait for an "alert" step; 1 or 2: each is answered with that button as it comes.
    int _alertAnswer = 0;
    std::vector<const engine::Node*> _popupsShown;  // the popups on screen at the last frame
    std::string _lastPopup;                         // title of the latest popup still on screen
    long _frames = 0;
    int _purchases = 0;

    void answerAlert(bool first);
    void observePopups();
};

} // namespace host
