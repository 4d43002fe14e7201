/*
 * Plays the card selection as a small state machine that is stepped by repeated calls: phase 0
 * taps the card button, phase 1 settles the auto-daub overlay, phase 2 waits for the countdown,
 * and phase 3 only waits for the screen to change. Wait means "call again"; Done comes once the
 * selection is gone and BingoGameScene is running. The phase is all that is kept between calls,
 * while the words are parsed anew each time, so a run needs the same words throughout and a
 * reset() before the next one.
 */
#include "CardSelectPlayer.h"

#include "Output.h"
#include "ScreenDriver.h"
#include "ScriptPlayer.h"

#include "Button.h"
#include "CardSelectScene.h"
#include "DauberLayer.h"

#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <cmath>
#include <cstdlib>

using testsupport::ScreenDriver;

namespace host {

namespace {

// Needs both the button's own state and the dispatcher that delivers touches; a null button is not
// tappable.
bool tappable(const Button* button) {
    return button && ScreenDriver::pressable(button) && engine::Director::getInstance()->getEventDispatcher()->isEnabled();
}

// The network error box is up over the screen.
bool errorShown() {
    // The box is recognised by its exact title, so a change to that text would leave a refused
    // start waiting.
    for (engine::Node* popup : ScreenDriver::popups())
        if (ScreenDriver::readPopup(popup).title == "Connection Error!") return true;
    return false;
}

} // namespace

CardSelectScene* CardSelectPlayer::runningCardSelect() { return ScreenDriver::screen<CardSelectScene>(); }

CardSelectPlayer::Progress CardSelectPlayer::play(const std::vector<std::string>& w, unsigned long long seed,
                                                   std::string& error) {
    // "bingo cards 4 auto 2" gives 4 cards and 2 autos. A missing or unreadable number becomes 0,
    // which the range checks below turn into an error.
    const int cards = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
    const bool skip = w.size() > 3 && w[3] == "skip";
    const int autos = w.size() > 4 && w[3] == "auto" ? std::atoi(w[4].c_str()) : 0;
    CardSelectScene* select = runningCardSelect();

    if (_phase == 0) {
        if (!select) return Progress::Wait;
        // Button N sits at index N - 1, so both 0 and a number above the button count are refused
        // before indexing.
        if (cards < 1 || static_cast<std::size_t>(cards) > select->cardButtons.size()) {
            error = "no card button " + std::to_string(cards) + " in this room";
            return Progress::Fail;
        }
        Button* card = select->cardButtons[static_cast<std::size_t>(cards - 1)];
        if (card->getScale() < 1 || !engine::Director::getInstance()->getEventDispatcher()->isEnabled())
            return Progress::Wait; // still popping in, or a fade runs
        // Read only once the card is at full scale with touches on: from then on a disabled card
        // is a final failure, not something to wait for.
        if (!card->getEnable()) {
            error = "card " + std::to_string(cards) + " is locked for this player";
            return Progress::Fail;
        }
        if (!tappable(card)) return Progress::Wait;
        ScriptPlayer::tapCentre(card);
        // The effect is read back within the same call, so the tap must have set cardCount by the
        // time tapCentre returns.
        if (select->cardCount != cards) {
            error = "the card button did not answer";
            return Progress::Fail;
        }
        if (select->getChildByTag(CardSelectScene::kNoChipsPopupTag)) {
            error = "not enough bingo chips for " + std::to_string(cards) + " cards";
            return Progress::Fail;
        }
        printFormat("cards %d: %d chips", cards, select->roundCost);
        // Whether the tap brought up the overlay decides the path. Without one the auto or skip
        // words go unused and the start answer is awaited directly.
        _phase = select->dauberLayer ? 1 : 2;
        return Progress::Wait;
    }
    if (!select) {
        // The fade into the round has begun.
        return ScriptPlayer::runningScreen() == "BingoGameScene" ? Progress::Done : Progress::Wait;
    }
    if (_phase == 1) {
        DauberLayer* overlay = select->dauberLayer;
        // The overlay has arrived when its y is no longer negative and no action moves it; its
        // buttons are not tried before that.
        if (!overlay || overlay->getPositionY() < 0 || overlay->getNumberOfRunningActions() > 0) return Progress::Wait;
        if (skip) {
            Button* button = overlay->buttons.back();
            if (!tappable(button)) return Progress::Wait;
            ScriptPlayer::tapCentre(button);
            printLine("auto-daub skipped");
        } else {
            // With a cardCount of 4, choices 1 to 4 are buttons 0 to 3 and the start button is
            // index 4.
            if (autos < 1 || autos > overlay->cardCount) {
                error = "an auto-daub room: auto 1 to " + std::to_string(overlay->cardCount) + " or skip";
                return Progress::Fail;
            }
            Button* choice = overlay->buttons[static_cast<std::size_t>(autos - 1)];
            Button* start = overlay->buttons[static_cast<std::size_t>(overlay->cardCount)];
            // Both buttons must be ready before either is tapped, since the choice and the start
            // go out in the same call.
            if (!tappable(choice) || !tappable(start)) return Progress::Wait;
            // A number that is already selected is left alone, and only the start is tapped.
            if (overlay->selectedCount != autos) ScriptPlayer::tapCentre(choice);
            ScriptPlayer::tapCentre(start);
            if (select->getChildByTag(CardSelectScene::kNoChipsPopupTag)) {
                error = "not enough bingo chips for " + std::to_string(autos) + " auto-daub cards";
                return Progress::Fail;
            }
            printFormat("auto-daub %d: %d chips in all", autos, select->roundCost);
        }
        _phase = 2;
        return Progress::Wait;
    }
    if (_phase == 2) {
        if (errorShown()) {
            error = "the start was refused";
            return Progress::Fail;
        }
        // A negative countdown means it has not begun. The number printed is one higher than the
        // field, so 9 reads as "countdown from 10".
        if (select->countdown < 0) return Progress::Wait;
        printFormat("countdown from %d", select->countdown + 1);
        // From here to the round nothing waits on the network: seeded now, and with a simulated
        // clock moved on to a whole second (the opponents count whole seconds), the round plays
        // the same every run, however long the start answer and the sounds took.
        engine::Random::seed(seed);
        if (engine::Clock::isFake()) {
            // At 12.3 seconds the clock moves on by 0.7 to 13; at exactly 13 it moves by 0.
            const double now = engine::Clock::monotonicSeconds();
            engine::Clock::advance(std::ceil(now) - now);
        }
        // No branch handles phase 3, which keeps the seeding and the clock step from running again
        // while the selection is still on screen.
        _phase = 3;
    }
    return Progress::Wait;
}

} // namespace host
