/*
 * Plays the daily wheel in two steps, newDay and spin, each called frame by frame until it is Done
 * or Fail. newDay moves the server's clock and waits for a fresh lobby sync, repeating until the
 * user packet shows the wheel due; spin taps, compares the coins with the bonus shown and closes
 * the wheel. Both use _phase, so reset() must come between them. closeStreetPopups runs beside
 * them with a record of its own.
 */
#include "WheelPlayer.h"

#include "Button.h"
#include "MainScene.h"
#include "ModalLayer.h"
#include "ObservingProxy.h"
#include "Output.h"
#include "PopupLayer.h"
#include "RouletteLayer.h"
#include "ScreenDriver.h"
#include "StaticVars.h"
#include "TestControl.h"

#include <vector>

using testsupport::ScreenDriver;

namespace host {

namespace {

const long long kDaySeconds = 86400;
const int kMaxDays = 7;
// Half a second of frames: a popup has popped in and a player has read it.
const long kPopupFrames = 30;

// A null node counts as not settled, so callers go on waiting for it.
bool settled(const engine::Node* node) { return node && node->getNumberOfRunningActions() == 0; }

} // namespace

// _popupsSeen is left alone: it follows the street's popups from frame to frame, not the step.
void WheelPlayer::reset() {
    _phase = 0;
    _syncs = 0;
    _days = 0;
    _coinsBefore = 0;
}

RouletteLayer* WheelPlayer::runningWheel() {
    MainScene* street = ScreenDriver::screen<MainScene>();
    return street ? dynamic_cast<RouletteLayer*>(street->getChildByTag(TAG_ROULETTE_LAYER)) : nullptr;
}

WheelPlayer::Progress WheelPlayer::newDay(std::string& error) {
    if (_phase == 0) {
        if (_serverBase.empty()) {
            error = "new day needs the local server (not --server)";
            return Progress::Fail;
        }
        if (!TestControl::post(_serverBase, "/_test/clock", "advance=" + std::to_string(kDaySeconds), error)) {
            error = "the local server did not move its clock: " + error;
            return Progress::Fail;
        }
        printLine("new day: the server's clock moved on a day");
        // Counted after the clock has moved; the next phase waits for the number to grow, so
        // earlier syncs are not taken for the new day's.
        _syncs = _proxy.answersTo("SYNC_LOBBY").size();
        _phase = 1;
        return Progress::Wait;
    }
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (_proxy.answersTo("SYNC_LOBBY").size() <= _syncs || !user) return Progress::Wait;
    // A negative dailyEvent means the wheel is due. Otherwise phase 0 moves the clock again: the
    // first six such syncs each lead to another day, the seventh makes _days 7 and fails.
    if (user->dailyEvent >= 0) {
        // A player kept from an earlier run (--data) may have spun its wheel on a day the clock
        // already moved to: one more day, up to a week.
        if (++_days >= kMaxDays) {
            error = "no lobby sync brought the wheel";
            return Progress::Fail;
        }
        _phase = 0;
        return Progress::Wait;
    }
    printLine("daily wheel due");
    return Progress::Done;
}

WheelPlayer::Progress WheelPlayer::spin(std::string& error) {
    RouletteLayer* wheel = runningWheel();
    const Model::UserPacket* user = StaticVars::s_userPacket;
    switch (_phase) {
    case 0: {
        // Waits for the wheel to drop in.
        if (!wheel || !user || !settled(wheel->wheel)) return Progress::Wait;
        auto* button = dynamic_cast<Button*>(wheel->wheel->getChildByTag(RouletteLayer::TAG_SPIN_BUTTON));
        if (!button || !ScreenDriver::pressable(button)) return Progress::Wait;
        // Read before the tap, as the base for checking the credit.
        _coinsBefore = user->coins;
        printLine("wheel: base bonus " + std::to_string(wheel->bonus) + ", SPIN");
        ScreenDriver::tap(button);
        _phase = 1;
        return Progress::Wait;
    }
    case 1:
        // Here a missing wheel is a failure, because its result can no longer be read; in phase 2
        // it only means there is nothing left to close.
        if (!wheel) {
            error = "the wheel went before its answer";
            return Progress::Fail;
        }
        if (!wheel->answered) return Progress::Wait;
        printLine("wheel stopped on x" + std::to_string(wheel->multiplier) + " (segment " +
                  std::to_string(wheel->segment) + "): bonus " + std::to_string(wheel->bonus));
        // The bonus read after the answer is taken as the whole credit, with no multiplier
        // applied. From 1000 coins and a bonus of 500 exactly 1500 must result, so coins from
        // another source in between fail the step too.
        if (!user || user->coins != _coinsBefore + wheel->bonus) {
            error = "credited " + std::to_string(user ? user->coins - _coinsBefore : 0) + " coins, the wheel showed " +
                    std::to_string(wheel->bonus);
            return Progress::Fail;
        }
        printLine("credited " + std::to_string(wheel->bonus) + " coins (coins " + std::to_string(user->coins) + ")");
        _phase = 2;
        return Progress::Wait;
    case 2: {
        if (!wheel) return Progress::Done;
        // The close button must have finished its own actions before it is tapped.
        auto* close = dynamic_cast<Button*>(wheel->rootNode->getChildByTag(RouletteLayer::TAG_CLOSE_BUTTON));
        if (!close || !settled(close) || !ScreenDriver::pressable(close)) return Progress::Wait;
        ScreenDriver::tap(close);
        _phase = 3;
        return Progress::Wait;
    }
    // Phase 3: the close button was tapped, and the step ends when the wheel has left the street.
    default:
        if (wheel) return Progress::Wait;
        printLine("wheel closed");
        return Progress::Done;
    }
}

void WheelPlayer::closeStreetPopups(long frame) {
    MainScene* street = ScreenDriver::screen<MainScene>();
    // Off the street the record is dropped, so streetPopupUp() does not hold up steps on other
    // screens.
    if (!street) {
        _popupsSeen.clear();
        return;
    }
    // Rebuilt on each call from the children present now, so popups that have gone drop out. The
    // old pointers serve only as keys and are not followed.
    std::map<const engine::Node*, long> seen;
    ModalLayer* toClose = nullptr;
    for (engine::Node* child : street->getChildren()) {
        auto* popup = dynamic_cast<ModalLayer*>(child);
        // Message boxes are left for other steps to answer.
        if (!popup || dynamic_cast<PopupLayer*>(child)) continue;
        if (popup->getTag() != MainScene::TAG_EVENT_POPUP && popup->getLocalZOrder() != ZORDER_PROMOTION_POPUP) continue;
        auto it = _popupsSeen.find(popup);
        const long since = it == _popupsSeen.end() ? frame : it->second;
        seen[popup] = since;
        // A popup first seen at frame 100 is passed over up to frame 129 and may be closed from
        // 130 on. Among equals in z order the later child wins, as it is drawn on top.
        if (frame - since < kPopupFrames) continue;
        // The top one first: a popup takes every touch on it, so one below cannot be tapped.
        if (!toClose || popup->getLocalZOrder() >= toClose->getLocalZOrder()) toClose = popup;
    }
    _popupsSeen = seen;
    // One a frame, after the walk: the tap removes the popup from the street's children.
    if (!toClose) return;
    if (Button* close = ScreenDriver::button(toClose, "ui/btn_close.png")) {
        // The tag is read before the tap, which may remove the popup.
        const bool event = toClose->getTag() == MainScene::TAG_EVENT_POPUP;
        if (ScreenDriver::tap(close)) {
            printLine(event ? "event popup closed" : "news popup closed");
            // Erased at once so that streetPopupUp() can turn false in this same frame. After a
            // tap that did not land the entry stays, and the next call tries again.
            _popupsSeen.erase(toClose);
        }
    }
}

} // namespace host
