/*
 * Plays a parsed list of script steps against the running game, a little on each frame.
 * afterFrame() is the heart: it first calls observe(), which prints what has changed and queues
 * native alerts, then hands the current step to play() until a step has to wait. play() keeps no
 * state of its own between frames: it is called again with the same step, and the begun flags and
 * the helper players remember how far that step has come. An outcome of Next moves to the
 * following step, Wait tries again next frame, and Fail leaves a message built from the step's
 * line and the popup on screen.
 */
#include "ScriptPlayer.h"

#include "CardSelectPlayer.h"

#include "ActivityLink.h"
#include "Button.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "LobbyPlayer.h"
#include "LobbyScene.h"
#include "ObservingProxy.h"
#include "Output.h"
#include "ScreenDriver.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

using engine::Director;
using engine::Node;
using testsupport::ScreenDriver;

namespace host {

namespace {

// In seconds. It is also the unit for longer limits: "open bingo" gets three times this (30 s) and
// "bingo reward" four times (40 s).
const double kDefaultTimeout = 10;

// Splits a recorded call at each "|": "purchase|coins1" gives "purchase" and "coins1". An empty
// string still gives one empty field, so the caller may read the first field without a check.
// Empty fields in the middle or at the end are kept, which keeps the argument positions fixed.
std::vector<std::string> fields(const std::string& call) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = call.find('|', start);
        out.push_back(call.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// Whatever is none of the four operators tested here is treated as "<=", so an operator added to
// the script language needs its own line above the last return.
bool compare(long long value, const std::string& op, long long wanted) {
    if (op == "=") return value == wanted;
    if (op == ">") return value > wanted;
    if (op == ">=") return value >= wanted;
    if (op == "<") return value < wanted;
    return value <= wanted;
}

} // namespace

// The slot, reward and wheel players get the same proxy that the "expect request" step and the
// summary read.
ScriptPlayer::ScriptPlayer(std::vector<Step> steps, ActivityLink& java, ObservingProxy& proxy, engine::App& app,
                           bool fast)
    : _steps(std::move(steps)), _java(java), _proxy(proxy), _app(app), _fast(fast), _slot(proxy), _reward(proxy), _wheel(proxy) {}

std::string ScriptPlayer::runningScreen() { return ScreenDriver::screenName(); }

Node* ScriptPlayer::findLabel(Node* root, const std::string& text) { return ScreenDriver::label(text, root); }

Node* ScriptPlayer::findTagPath(Node* root, const std::string& path) { return ScreenDriver::node(path, root); }

// The centre is read before the tap and the node is not touched afterwards, because the tap can
// set off game code that moves or removes it.
void ScriptPlayer::tapCentre(Node* node) {
    engine::Vec2 at = testsupport::TouchInjector::centreOf(node);
    ScreenDriver::tap(node);
    printFormat("tap at (%.0f, %.0f)", at.x, at.y);
}

// Prints each popup once, when it first appears, by comparing this frame's popups with the last
// frame's by address. A popup that stays up is read again each frame, but only for its title.
void ScriptPlayer::observePopups() {
    std::vector<Node*> now = ScreenDriver::popups();
    std::vector<const Node*> shown;
    // Rebuilt every frame, so fail() names only a popup that is up now. With several titled popups
    // the last one in the list wins; an untitled one does not replace the title before it.
    _lastPopup.clear();
    for (Node* popup : now) {
        shown.push_back(popup);
        ScreenDriver::PopupText text = ScreenDriver::readPopup(popup);
        if (!text.title.empty()) _lastPopup = text.title;
        if (std::find(_popupsShown.begin(), _popupsShown.end(), popup) != _popupsShown.end()) continue;
        std::string line = "popup";
        if (popup->getTag() > 0) line += " " + std::to_string(popup->getTag());
        if (!text.title.empty()) line += " \"" + text.title + "\"";
        if (!text.text.empty()) line += " \"" + text.text + "\"";
        for (const std::string& button : text.buttons) line += " [" + button + "]";
        printLine(line);
    }
    // Replaces the old list rather than adding to it: a popup that has gone is forgotten, and one
    // that opens later is announced again.
    _popupsShown = shown;
}

// Called once a frame before any step is played, so the steps find the alert queue and the popup
// title up to date.
void ScriptPlayer::observe() {
    std::string screen = runningScreen();
    // An empty name, as between two screens, is skipped and does not overwrite _screen. Going from
    // a screen to no name and back to the same screen therefore prints nothing.
    if (!screen.empty() && screen != _screen) {
        _screen = screen;
        printLine("scene " + screen);
    }
    observePopups();
    // Comes after observePopups() so that a popup has been printed before it can be closed in the
    // same frame.
    _wheel.closeStreetPopups(_frames);

    std::vector<std::string> calls = _java.calls();
    bool alertsArrived = false;
    // _callsSeen carries on from the previous frame, so a call is handled once. This relies on the
    // list only growing: if it were ever shortened, the index would have to be set back with it.
    for (; _callsSeen < calls.size(); ++_callsSeen) {
        std::vector<std::string> f = fields(calls[_callsSeen]);
        const std::string& name = f[0];
        // A call with fewer arguments than expected reads as empty strings here instead of running
        // past the end of the fields.
        auto arg = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
        if (name == "showAlert") {
            printLine("alert \"" + arg(1) + "\" \"" + arg(2) + "\" [" + arg(3) + "] [" + arg(4) + "]");
            // Only noted here; the handles are fetched once after the loop, since one frame may
            // bring several alerts.
            alertsArrived = true;
        } else if (name == "addLocalNotification") {
            printLine("notification \"" + arg(1) + "\" in " + arg(2) + " s");
        } else if (name == "cancelAllLocalNotifications") {
            printLine("notifications cancelled");
        } else if (name == "openUrl") {
            printLine("open link " + arg(1) + (arg(2) == "true" ? " (forced update)" : ""));
        } else if (name == "runApplication") {
            printLine("run application " + arg(1));
        } else if (name == "endApplication") {
            printLine("end application");
        } else if (name == "FBLogin") {
            printLine(std::string("facebook login") + (arg(1) == "true" ? "" : " (automatic)"));
        } else if (name == "FBLogout") {
            printLine("facebook logout");
        } else if (name == "purchase") {
            ++_purchases;
            printLine("purchase " + arg(1));
        }
    }
    if (alertsArrived) {
        // The activity keeps both handles of every unanswered alert, in order.
        std::vector<long long> held = _java.takeHeldHandles();
        // The handles come two to an alert, first button then second: 11, 12, 21, 22 become the
        // pairs (11, 12) and (21, 22). The bound i + 1 keeps the second read inside the list.
        for (std::size_t i = 0; i + 1 < held.size(); i += 2) _alerts.emplace_back(held[i], held[i + 1]);
    }
    while (_alertAnswer != 0 && !_alerts.empty()) answerAlert(_alertAnswer == 1);
}

// Answers the oldest waiting alert. The queue must not be empty, which each caller checks first.
// The pair is taken off the queue before its callback runs, so the same handles cannot be used
// twice; the handle of the button not chosen goes along as the second argument.
void ScriptPlayer::answerAlert(bool first) {
    std::pair<long long, long long> handles = _alerts.front();
    _alerts.pop_front();
    printLine(std::string("alert answered with the ") + (first ? "first" : "second") + " button");
    _java.runAndFree(first ? handles.first : handles.second, first ? handles.second : handles.first);
}

// Names the step at _next, so for a failure it must be called before _next moves on.
std::string ScriptPlayer::where() const {
    if (_next >= _steps.size()) return "the end";
    return "line " + std::to_string(_steps[_next].line) + " (" + _steps[_next].text + ")";
}

// The player's balance is read from the game's own packet, which is null until a player is known.
// In fast mode the simulated time is the frame count over 60: 600 frames print as 10.0 s. Time
// skipped by a "background" step is not in it, as that adds no frames.
std::string ScriptPlayer::summary(double realSeconds) const {
    std::string line = "summary:";
    if (const Model::UserPacket* user = StaticVars::s_userPacket)
        line += " coins " + std::to_string(user->coins) + " chips " + std::to_string(user->chips) + " keys " +
                std::to_string(user->keys) + ";";
    else
        line += " no player;";
    line += " " + std::to_string(_slot.spinsSeen()) + " spins, " + std::to_string(_slot.winsSeen()) + " wins; " +
            std::to_string(_proxy.answersTo("BINGO_FINISH_GAME").size()) + " bingo rounds; " +
            std::to_string(_purchases) + " purchases; ";
    char time[96];
    if (_fast)
        std::snprintf(time, sizeof time, "%.1f s (%.1f s simulated)", realSeconds, _frames / 60.0);
    else
        std::snprintf(time, sizeof time, "%.1f s", realSeconds);
    return line + time;
}

// To be called once per frame, because _frames and _stepFrames serve as the simulated clock.
// Several steps can finish in one call: a "set" followed by an "alerts" and a "tap" may all run in
// the same frame, and the loop leaves only at a Wait, a failure, a street popup or the end.
ScriptPlayer::State ScriptPlayer::afterFrame() {
    ++_frames;
    observe();
    while (_next < _steps.size()) {
        // A news or event popup opens on the street at its own time and takes every touch: the
        // steps go on once it has been closed (within half a second).
        if (_wheel.streetPopupUp()) return State::Running;
        const Step& step = _steps[_next];
        // Runs once per step, before its first play(). Everything a step may have begun is put
        // back here, because the flags are shared: _slotBegun by "spin" and "double", _bingoBegun
        // by "open bingo", "bingo reward", "bingo play" and "bingo home". Without this a second
        // "spin" would carry on the finished one. _roomSeed is left alone on purpose of the later
        // "bingo cards" step, which reads it.
        if (!_started) {
            _started = true;
            _stepStart = std::chrono::steady_clock::now();
            _stepFrames = 0;
            _slotBegun = false;
            _bingoBegun = false;
            _cards.reset();
            _level.reset();
            _machineTapped = false;
            _street = StreetPlayer();
            _collections = CollectionPlayer();
            _wheel.reset();
            _social.reset();
            _shop.reset();
            printLine("step " + step.text);
        } else {
            // Not reached while a street popup is up, so in fast mode the step's time-out stands
            // still meanwhile; in real time the wall clock runs on.
            ++_stepFrames;
        }
        Outcome outcome = play(step);
        if (outcome == Outcome::Wait) return State::Running;
        // _next and _started stay as they are, so where() goes on naming the failed step.
        if (outcome == Outcome::Fail) return State::Failed;
        _started = false;
        ++_next;
        // The reference still points at the step just finished, although _next is already one
        // further.
        if (step.words[0] == "stop") return State::Done;
    }
    return State::Done;
}

double ScriptPlayer::stepSeconds() const {
    // The simulated clock moves 1/60 s a frame: a failing fast run fails fast.
    if (_fast) return _stepFrames / 60.0;
    // The steady clock is used because it does not jump when the system time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _stepStart).count();
}

// Takes the position of the optional SECONDS word, which differs by step: "wait node 1001/20 15"
// has it at index 3, "back 15" at index 1. When the word is absent the caller's default holds.
double ScriptPlayer::timeoutOf(const Step& step, std::size_t at, double otherwise) const {
    return step.words.size() > at ? std::atof(step.words[at].c_str()) : otherwise;
}

// Returns Outcome::Fail so that play() can store the message and leave in one statement.
ScriptPlayer::Outcome ScriptPlayer::fail(const std::string& why) {
    _failure = where() + ": " + why;
    if (!_lastPopup.empty()) _failure += " (on screen: \"" + _lastPopup + "\")";
    return Outcome::Fail;
}

// Null means not there yet, and the callers keep asking each frame until their time-out. The scene
// is only searched once the running screen has a name. Any kind other than "button" and "label" is
// looked up as a tag path.
Node* ScriptPlayer::target(const Step& step) const {
    if (!runningScreen().size()) return nullptr;
    Node* scene = Director::getInstance()->getRunningScene();
    if (step.words[1] == "button") return ScreenDriver::button(scene, step.words[2]);
    return step.words[1] == "label" ? findLabel(scene, step.words[2]) : findTagPath(scene, step.words[2]);
}

// One branch per verb, and the order matters: "open bingo", "enter machine", "bingo cards", "bingo
// reward" and "spin wheel" must be tested before the plain "open", "enter", "bingo" and "spin"
// branches, which would otherwise take them with the wrong meaning of their words.
ScriptPlayer::Outcome ScriptPlayer::play(const Step& step) {
    const std::vector<std::string>& w = step.words;
    const std::string& verb = w[0];

    if (verb == "wait") {
        // A scene matches by its name or, if the word is a positive number, by a direct child with
        // that tag: "1001" looks for the tag 1001, while a class name reads as 0 and skips the tag
        // search.
        bool reached = w[1] == "scene" ? runningScreen() == w[2] ||
                                             (runningScreen().size() && std::atoi(w[2].c_str()) > 0 &&
                                              Director::getInstance()->getRunningScene()->getChildByTag(
                                                  std::atoi(w[2].c_str())))
                                       : target(step) != nullptr;
        if (reached) return Outcome::Next;
        return stepSeconds() > timeoutOf(step, 3, kDefaultTimeout) ? fail("not reached in time") : Outcome::Wait;
    }
    if (verb == "tap") {
        Node* node = target(step);
        // A node that is present is still not tapped while the event dispatcher is switched off;
        // both cases wait under the same time-out.
        if (!node || !Director::getInstance()->getEventDispatcher()->isEnabled())
            return stepSeconds() > timeoutOf(step, 3, kDefaultTimeout) ? fail("nothing to tap") : Outcome::Wait;
        tapCentre(node);
        return Outcome::Next;
    }
    if (verb == "open" && w[1] == "bingo") {
        // open bingo THEME [seed N]
        if (!_bingoBegun) {
            // Five words mean the seed was given: "open bingo 3 seed 7" has 7 at index 4. The
            // value outlives this step, as "bingo cards" passes it on for the round.
            _roomSeed = w.size() == 5 ? std::strtoull(w[4].c_str(), nullptr, 10) : _deviceSeed;
            _bingo.beginEnter();
            _bingoBegun = true;
        }
        std::string error;
        const BingoPlayer::Progress progress = _bingo.enter(std::atoi(w[2].c_str()), _roomSeed, error);
        if (progress == BingoPlayer::Progress::Fail) return fail(error);
        if (progress == BingoPlayer::Progress::Done) return Outcome::Next;
        return stepSeconds() > kDefaultTimeout * 3 ? fail("no player or no such room yet") : Outcome::Wait;
    }
    if (verb == "bingo" && w[1] == "cards") {
        std::string error;
        const CardSelectPlayer::Progress progress = _cards.play(w, _roomSeed, error);
        if (progress == CardSelectPlayer::Progress::Fail) return fail(error);
        if (progress == CardSelectPlayer::Progress::Done) return Outcome::Next;
        // The start answer, the sound preload and a countdown of at most 9 s.
        return stepSeconds() > 40 ? fail("the round did not start from the card selection") : Outcome::Wait;
    }
    if (verb == "bingo" && w[1] == "reward") {
        if (!_bingoBegun) {
            _reward.begin();
            _bingoBegun = true;
        }
        // The chests fly for a few seconds; then the report's round trip.
        if (stepSeconds() > kDefaultTimeout * 4) return fail("the reward screen did not end in a report");
        std::string error;
        const RewardPlayer::Progress progress = _reward.play(error);
        if (progress == RewardPlayer::Progress::Fail) return fail(error);
        return progress == RewardPlayer::Progress::Done ? Outcome::Next : Outcome::Wait;
    }
    // A key count of -1 stands for no "keys K" in the step, which keeps it apart from an explicit
    // 0.
    if (verb == "player") {
        std::string error;
        const int keys = w.size() == 5 ? std::atoi(w[4].c_str()) : -1;
        const LevelPlayer::Progress progress = _level.raise(std::atoi(w[2].c_str()), keys, error);
        if (progress == LevelPlayer::Progress::Fail) return fail(error);
        if (progress == LevelPlayer::Progress::Done) return Outcome::Next;
        return stepSeconds() > kDefaultTimeout ? fail("the player was not reloaded in time") : Outcome::Wait;
    }
    if (verb == "bingo") {
        const bool home = w[1] == "home";
        // "bingo play 20" has its ball limit at index 2. The limit also sets the time allowed: 75
        // balls give 3 + 5 * 76 + 30 = 413 s. "bingo home" ignores the number and gets 10 s.
        const int maxBalls = w.size() > 2 ? std::atoi(w[2].c_str()) : 75;
        if (!_bingoBegun) {
            if (home) _bingo.beginHome();
            else _bingo.beginPlay(maxBalls);
            _bingoBegun = true;
        }
        // A round lasts 3 s + 5 s a ball, then its end and summary.
        const double limit = home ? kDefaultTimeout : 3 + 5.0 * (maxBalls + 1) + kDefaultTimeout * 3;
        // Tested before the round is advanced, so a round still going past the limit fails even if
        // this frame would have ended it.
        if (stepSeconds() > limit) return fail(home ? "the round was not left" : "the round stood still");
        std::string error;
        const BingoPlayer::Progress progress = home ? _bingo.home(error) : _bingo.play(error);
        if (progress == BingoPlayer::Progress::Fail) return fail(error);
        return progress == BingoPlayer::Progress::Done ? Outcome::Next : Outcome::Wait;
    }
    if (verb == "open") {
        // The machine's scene replaces the running one on the next frame: the step ends once it
        // runs, so that the next step finds the new machine and not the screen it replaces.
        if (_replacing) {
            if (Director::getInstance()->getRunningScene() == _replacing)
                return stepSeconds() > timeoutOf(step, 3, kDefaultTimeout) ? fail("the machine did not open") : Outcome::Wait;
            _replacing = nullptr;
            return Outcome::Next;
        }
        std::string error;
        engine::Scene* before = Director::getInstance()->getRunningScene();
        // Tried again each frame. False with an empty error means the player or theme is not ready
        // yet; false with a message is final. With no scene running before, there is nothing to
        // wait for and the step ends at once.
        if (SlotPlayer::open(std::atoi(w[2].c_str()), error)) {
            if (!before) return Outcome::Next;
            _replacing = before;
            return Outcome::Wait;
        }
        if (!error.empty()) return fail(error);
        return stepSeconds() > timeoutOf(step, 3, kDefaultTimeout) ? fail("no player or no such theme yet") : Outcome::Wait;
    }
    if (verb == "enter" && w[1] == "machine") {
        const int theme = std::atoi(w[2].c_str());
        // The seed moves the time-out along: "enter machine 12 60" has it at index 3, "enter
        // machine 12 seed 7 60" at index 5. Without one, 30 s are allowed for the pack.
        const bool seeded = w.size() >= 5 && w[3] == "seed";
        const double timeout = timeoutOf(step, seeded ? 5 : 3, 30);
        // The step has two phases. Until the tap it waits for a button that can be pressed; after
        // it, the button is not looked up again and only the screen and the lobby's busy flag
        // decide.
        if (!_machineTapped) {
            Button* play = LobbyPlayer::playButton(theme);
            if (!play || !ScreenDriver::pressable(play) || !Director::getInstance()->getEventDispatcher()->isEnabled()) {
                if (stepSeconds() <= timeout) return Outcome::Wait;
                return fail(LobbyPlayer::runningLobby() ? "no machine to enter in this lobby" : "no lobby on screen");
            }
            if (seeded) {
                // Seeded directly before the tap, so that random numbers drawn while waiting for
                // the button do not shift the machine's sequence.
                _roomSeed = std::strtoull(w[4].c_str(), nullptr, 10);
                engine::Random::seed(_roomSeed);
            }
            printLine(LobbyPlayer::describe(theme));
            tapCentre(play);
            _machineTapped = true;
            return Outcome::Wait;
        }
        const std::string screen = runningScreen();
        // An empty name is not taken as arrival, since it says nothing about which screen comes
        // next.
        if (!screen.empty() && screen != "LobbyScene") return Outcome::Next;
        // Back to idle in the lobby: the pack or the machine could not be had.
        LobbyScene* lobby = LobbyPlayer::runningLobby();
        // An idle lobby ends the step at once instead of waiting out the time-out. This needs the
        // lobby to be busy by the frame after the tap.
        if (lobby && !lobby->busy) {
            // Until the bingo rooms' card selection exists, a room's play button leads nowhere.
            if (LobbyPlayer::isBingoRoom(theme) && !GameLinks::get().cardSelectScene) {
                printLine("no card selection yet: still in the lobby");
                return Outcome::Next;
            }
            return fail("the machine did not open");
        }
        return stepSeconds() > timeout ? fail("the machine did not open in time") : Outcome::Wait;
    }
    if (verb == "shop" || verb == "buy" || verb == "close") {
        std::string error;
        ShopPlayer::Progress progress = verb == "shop"  ? _shop.open(w[1], error)
                                        : verb == "buy" ? _shop.buy(std::atoi(w[1].c_str()), error)
                                                        : _shop.close(error);
        if (progress == ShopPlayer::Progress::Fail) return fail(error);
        if (progress == ShopPlayer::Progress::Done) return Outcome::Next;
        return stepSeconds() > timeoutOf(step, 2, kDefaultTimeout) ? fail("the shop did not answer in time")
                                                                   : Outcome::Wait;
    }
    if (verb == "back") {
        Button* back = LobbyPlayer::backButton();
        if (!back || !ScreenDriver::pressable(back) || !Director::getInstance()->getEventDispatcher()->isEnabled())
            return stepSeconds() > timeoutOf(step, 1, kDefaultTimeout) ? fail("no back button to tap") : Outcome::Wait;
        tapCentre(back);
        return Outcome::Next;
    }
    if (verb == "street") {
        std::string error;
        // Called anew each frame, moving the street on until the building is on screen.
        StreetPlayer::Progress progress = StreetPlayer::scrollTo(std::atoi(w[1].c_str()), error);
        if (progress == StreetPlayer::Progress::Fail) return fail(error);
        if (progress == StreetPlayer::Progress::Done) return Outcome::Next;
        return stepSeconds() > kDefaultTimeout ? fail("the building did not come on screen") : Outcome::Wait;
    }
    if (verb == "enter") {
        std::string error;
        StreetPlayer::Progress progress = _street.enter(std::atoi(w[2].c_str()), error);
        if (progress == StreetPlayer::Progress::Fail) return fail(error);
        if (progress == StreetPlayer::Progress::Done) return Outcome::Next;
        return stepSeconds() > timeoutOf(step, 3, 30) ? fail("the lobby did not open") : Outcome::Wait;
    }
    if (verb == "collections" || verb == "board") {
        std::string error;
        const CollectionPlayer::Progress progress = verb == "collections" ? _collections.overview(error)
                                                                          : _collections.board(std::atoi(w[1].c_str()), error);
        if (progress == CollectionPlayer::Progress::Fail) return fail(error);
        if (progress == CollectionPlayer::Progress::Done) return Outcome::Next;
        // "collections" has no argument before SECONDS, "board" has the hotel, hence index 1 or 2.
        return stepSeconds() > timeoutOf(step, verb == "collections" ? 1 : 2, 30)
                   ? fail(verb == "collections" ? "the collection overview did not open" : "the board did not open")
                   : Outcome::Wait;
    }
    if (verb == "social" || verb == "collect" || verb == "gift" || verb == "invite" || verb == "leaderboard") {
        std::string error;
        SocialPlayer::Progress progress = verb == "social"    ? _social.social(w[1], error)
                                          : verb == "collect" ? _social.collect(error)
                                          : verb == "gift"    ? _social.gift(std::atoi(w[1].c_str()), error)
                                          : verb == "invite"  ? _social.inviteAll(error)
                                                              : _social.leaderboard(std::atoi(w[1].c_str()), error);
        if (progress == SocialPlayer::Progress::Fail) return fail(error);
        if (progress == SocialPlayer::Progress::Done) return Outcome::Next;
        return stepSeconds() > kDefaultTimeout ? fail(verb + " did not finish in time") : Outcome::Wait;
    }
    if (verb == "bet") {
        // Waits for a machine to be on screen, but a press that is then refused fails at once.
        if (!SlotPlayer::runningMachine())
            return stepSeconds() > kDefaultTimeout ? fail("no slot machine on screen") : Outcome::Wait;
        std::string error;
        return SlotPlayer::bet(w[1] == "up", error) ? Outcome::Next : fail(error);
    }
    if (verb == "new" || (verb == "spin" && w.size() > 1 && w[1] == "wheel")) {
        std::string error;
        WheelPlayer::Progress progress = verb == "new" ? _wheel.newDay(error) : _wheel.spin(error);
        if (progress == WheelPlayer::Progress::Fail) return fail(error);
        if (progress == WheelPlayer::Progress::Done) return Outcome::Next;
        // Both "new day" and "spin wheel" are two words, so SECONDS is at index 2. A new day gets
        // much longer by default because it may take several syncs.
        return stepSeconds() > timeoutOf(step, 2, verb == "new" ? 250 : 30)
                   ? fail(verb == "new" ? "no lobby sync brought the wheel" : "the wheel did not come or finish")
                   : Outcome::Wait;
    }
    if (verb == "spin") {
        // "spin win 50" allows 50 spins, and the time limit grows with it: 10 * (3 + 50) = 530 s.
        // A bare "spin" counts as 1 and gets 40 s.
        const int spins = w.size() > 2 ? std::atoi(w[2].c_str()) : 1;
        // begin() must run once only; calling it on later frames would start the goal over. It
        // waits until a machine is running.
        if (!_slotBegun) {
            if (!SlotPlayer::runningMachine())
                return stepSeconds() > kDefaultTimeout ? fail("no slot machine on screen") : Outcome::Wait;
            SlotPlayer::Goal goal = SlotPlayer::Goal::Spin;
            if (w.size() > 1) SlotPlayer::parseGoal(w[1], goal);
            _slot.begin(goal, spins);
            _slotBegun = true;
        }
        if (stepSeconds() > kDefaultTimeout * (3 + spins)) return fail("the machine stood still");
        std::string error;
        SlotPlayer::Progress progress = _slot.advance(error);
        if (progress == SlotPlayer::Progress::Fail) return fail(error);
        return progress == SlotPlayer::Progress::Done ? Outcome::Next : Outcome::Wait;
    }
    if (verb == "double") {
        if (!_slotBegun) {
            if (!SlotPlayer::runningMachine())
                return stepSeconds() > kDefaultTimeout ? fail("no slot machine on screen") : Outcome::Wait;
            _double.begin(w.size() > 1 ? std::atoi(w[1].c_str()) : 1);
            _slotBegun = true;
        }
        std::string error;
        DoublePlayer::Progress progress = _double.advance(error);
        if (progress == DoublePlayer::Progress::Fail) return fail(error);
        return progress == DoublePlayer::Progress::Done ? Outcome::Next : Outcome::Wait;
    }
    if (verb == "alert") {
        // While a standing answer from "alerts" is set, observe() empties the queue before any
        // step runs, so an "alert" step then finds nothing and times out.
        if (_alerts.empty())
            return stepSeconds() > timeoutOf(step, 2, kDefaultTimeout) ? fail("no alert came") : Outcome::Wait;
        answerAlert(w[1] == "first");
        return Outcome::Next;
    }
    if (verb == "alerts") {
        // 1 and 2 are the buttons, 0 leaves alerts queued. The choice lasts until the next
        // "alerts" step, and alerts already waiting are answered right away by the loop below.
        _alertAnswer = w[1] == "first" ? 1 : w[1] == "second" ? 2 : 0;
        while (_alertAnswer != 0 && !_alerts.empty()) answerAlert(_alertAnswer == 1);
        return Outcome::Next;
    }
    if (verb == "set") {
        // Only the exact word "on" opens the session. In the same way "run" selects hand-back mode
        // 1 and any other word mode 2.
        if (w[1] == "fbsession") _java.setBool("fbSessionOpened", w[2] == "on");
        else if (w[1] == "token") _java.setString("facebookToken", w[2]);
        else if (w[1] == "reachable") _java.setInt("reachable", std::atoi(w[2].c_str()));
        else if (w[1] == "purchase") _java.setString("purchaseAnswer", w[2]);
        else if (w[1] == "handback") _java.setInt("handBackMode", w[2] == "run" ? 1 : 2);
        return Outcome::Next;
    }
    if (verb == "background") {
        double seconds = std::atof(w[1].c_str());
        // The whole trip happens inside this one call, so the game gets no frame between going
        // away and coming back. In real time the thread sleeps; in fast mode the clock is moved on
        // instead.
        _app.onBackground();
        printFormat("background for %.1f s", seconds);
        if (_fast)
            engine::Clock::advance(seconds);
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        _app.onForeground();
        if (Model::UserPacket* user = StaticVars::s_userPacket)
            printFormat("foreground: timed bonus in %.0f s", static_cast<double>(user->bonusDate));
        else
            printLine("foreground");
        return Outcome::Next;
    }
    if (verb == "pause") {
        double seconds = std::atof(w[1].c_str());
        // Counted in frames in both modes: 2 s are 120 frames, however long they really take. The
        // product is cut to a whole number, so less than 1/60 s ends at once.
        return _stepFrames >= static_cast<long>(seconds * 60) ? Outcome::Next : Outcome::Wait;
    }
    if (verb == "expect") {
        if (w[1] == "request") {
            std::vector<std::string> seen = _proxy.requestsSeen();
            // The whole list is searched without regard to when this step began, so a request sent
            // during an earlier step counts too.
            if (std::find(seen.begin(), seen.end(), w[2]) != seen.end()) return Outcome::Next;
            return stepSeconds() > timeoutOf(step, 3, kDefaultTimeout) ? fail("request not sent") : Outcome::Wait;
        }
        Model::UserPacket* user = StaticVars::s_userPacket;
        // Balance checks do not wait: a missing player or a wrong value fails in the first frame.
        // A step that changes the balance must therefore have finished, or be followed by a "wait"
        // or "pause".
        if (!user) return fail("no player yet");
        long long value = w[1] == "coins" ? user->coins : w[1] == "chips" ? user->chips : user->keys;
        if (!compare(value, w[2], std::atoll(w[3].c_str())))
            return fail(w[1] + " is " + std::to_string(value));
        printFormat("%s %lld", w[1].c_str(), value);
        return Outcome::Next;
    }
    return Outcome::Next;  // stop
}

} // namespace host
