/*
 * Plays the reward screen as a state machine: play() is called again and again, does at most one
 * small step and returns Wait until the round is over. The phases run Counters, Opening, Continue,
 * Report, and begin() must reset them for each round. Two sources drive it: the game's own nodes
 * say what is on screen, and the proxy says whether the round's report has gone out and been
 * answered. The figures printed for the report are copied from StaticVars beforehand and frozen
 * once the request is seen.
 */
#include "RewardPlayer.h"

#include "BingoPlayer.h"
#include "ObservingProxy.h"
#include "Output.h"
#include "ScreenDriver.h"

#include "BingoGameScene.h"
#include "Button.h"
#include "CollectionDetailLayer.h"
#include "GameConstants.h"
#include "Model.h"
#include "NumberLabel.h"
#include "RewardLayer.h"
#include "StaticVars.h"

#include "2d/Label.h"

#include <algorithm>
#include <vector>

using engine::Node;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Frames a screen stays before the player answers it: it has popped in and been read.
const long kReadFrames = 45;

std::string rewardName(RewardType type) {
    switch (type) {
    case REWARD_XP: return "xp";
    case REWARD_COINS: return "coins";
    case REWARD_CHIPS: return "chips";
    case REWARD_KEYS: return "keys";
    default: return "reward " + std::to_string(static_cast<int>(type));
    }
}

// The counter has counted up to the round's figure (it starts 0.8 s after the screen).
bool counted(const NumberLabel* label, RewardType type) {
    // A label the screen does not have counts as done, so it cannot hold the player up. Otherwise
    // both the target and the text shown must agree: the target alone would pass while the digits
    // are still running.
    return !label || (label->targetNumber == StaticVars::getReward(type) &&
                      NumberLabel::parseShown(label->getString()) == label->targetNumber);
}
long long shown(const NumberLabel* label) { return label ? NumberLabel::parseShown(label->getString()) : 0; }

// Counts requests, answered or not, whereas answersTo() gives only answers. The gap between the
// two is the time a report is on its way.
std::size_t reportsSent(const ObservingProxy& proxy) {
    const std::vector<std::string> seen = proxy.requestsSeen();
    return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), "BINGO_FINISH_GAME"));
}

} // namespace

RewardLayer* RewardPlayer::rewardOn(BingoGameScene* round) {
    if (!round) return nullptr;
    for (Node* child : round->getChildren())
        if (auto* reward = dynamic_cast<RewardLayer*>(child)) return reward;
    return nullptr;
}

// Both report figures are baselines, since the proxy's records go on growing over the rounds. With
// two reports already sent, this round's is noticed when the count reaches 3.
void RewardPlayer::begin() {
    _round = nullptr;
    _phase = Phase::Counters;
    _frames = 0;
    _itemShown = _reportShown = false;
    _reportsAtStart = _proxy->answersTo("BINGO_FINISH_GAME").size();
    _reportsSent = reportsSent(*_proxy);
}

void RewardPlayer::watchCounters() {
    if (reportsSent(*_proxy) > _reportsSent) return;
    _xp = StaticVars::getReward(REWARD_XP);
    _coins = StaticVars::getReward(REWARD_COINS);
    _chipsWon = StaticVars::getReward(REWARD_CHIPS);
    _cardChanges = StaticVars::getReward(REWARD_USED_CHIPS);
    _keys = StaticVars::getReward(REWARD_KEYS);
    _itemsUsed = 0;
    // Relies on the item types having consecutive enum values. Used items are subtracted because
    // they are held as negative amounts: stored values of -1 and -2 give 3 items used.
    for (int type = REWARD_ITEM_COINS; type <= REWARD_ITEM_INSTANTX2; ++type)
        _itemsUsed -= StaticVars::getReward(static_cast<RewardType>(type));
}

void RewardPlayer::chestPhase(RewardLayer* reward) {
    // Looked at before keysSpent, since a popup with no key spent would otherwise leave this phase
    // waiting. If its label is not there yet, the next call tries again.
    if (reward->needKeysPopup) {
        if (engine::Label* cancel = ScreenDriver::label("CANCLE", reward->needKeysPopup)) {
            const Model::UserPacket* user = StaticVars::s_userPacket;
            printFormat("rewards: not enough keys (%d) for the chests: CANCLE", user ? user->keys : 0);
            ScreenDriver::tap(cancel->getParent());
            printLine("keys spent: 0");
            _phase = Phase::Continue;
            _frames = 0;
        }
        return;
    }
    if (reward->keysSpent == 0) return; // OPEN ALL takes a key a chest as it opens them
    for (std::size_t i = 0; i < reward->chests.size(); ++i)
        printFormat("chest %d: %d %s", static_cast<int>(i + 1), reward->chests[i].amount,
                    rewardName(reward->chests[i].type).c_str());
    if (reward->collectionFound) printLine("a chest holds a collection item");
    printFormat("keys spent: %d", reward->keysSpent);
    _phase = Phase::Continue;
    _frames = 0;
}

// The answer and the end of the round may come in either order. Answers from _reportsAtStart on
// belong to this round, and _reportShown keeps the first one from being printed or counted twice.
RewardPlayer::Progress RewardPlayer::playReport(BingoGameScene* round, std::string& error) {
    const std::vector<std::string> reports = _proxy->answersTo("BINGO_FINISH_GAME", _reportsAtStart);
    if (!reports.empty() && !_reportShown) {
        _reportShown = true;
        ++_roundsReported;
        printFormat("report: xp %d, coins %d, chips won %d, card changes %d chips, keys %d, power items used %d, "
                    "round cost %d chips",
                    _xp, _coins, _chipsWon, _cardChanges, _keys, _itemsUsed, _roundCost);
        printLine("report answered: " + ObservingProxy::describeAnswer(200, reports.front()));
    }
    // The old round may be destroyed by now, so _round is only compared here, not dereferenced.
    // Without a running scene a transition is still on, hence Wait instead of Done.
    if (round != _round) {
        // The round has gone (to its card selection, or a transition on the way).
        if (_reportShown) return ScreenDriver::scene() ? Progress::Done : Progress::Wait;
        if (!ScreenDriver::scene()) return Progress::Wait;
        error = "the round left its screen without a report";
        return Progress::Fail;
    }
    // After the report: the level-up popup's "Back to Game".
    if (Node* levelUp = ScreenDriver::popup(TAG_LEVEL_UP_POPUP, round)) {
        if (++_frames < kReadFrames) return Progress::Wait;
        Button* back = ScreenDriver::button(levelUp, "ui/btn_grey.png");
        if (ScreenDriver::pressable(back)) {
            ScreenDriver::tap(back);
            _frames = 0;
        }
    }
    return Progress::Wait;
}

RewardPlayer::Progress RewardPlayer::play(std::string& error) {
    BingoGameScene* round = BingoPlayer::runningRound();
    if (!_round) {
        if (!round) return Progress::Wait;
        _round = round;
        // Copied while the round exists, because the report is printed later, when the round may
        // have gone.
        _roundCost = round->_roundCost;
    }
    watchCounters();
    // Comes before the search for the reward layer: in this phase a missing layer or round is
    // expected, while below it is a failure.
    if (_phase == Phase::Report) return playReport(round, error);
    RewardLayer* reward = round == _round ? rewardOn(round) : nullptr;
    if (!reward) {
        if (round != _round || round->_isFinished) {
            error = "no reward screen over the round";
            return Progress::Fail;
        }
        return Progress::Wait; // the round is still on
    }
    switch (_phase) {
    case Phase::Counters:
        if (!counted(reward->xpLabel, REWARD_XP) || !counted(reward->coinLabel, REWARD_COINS) ||
            !counted(reward->chipLabel, REWARD_CHIPS) || !counted(reward->keyLabel, REWARD_KEYS) ||
            !ScreenDriver::pressable(reward->openAllButton))
            return Progress::Wait;
        // The first call with all counters settled finds 0 and prints them; each such call adds
        // one, and the 45th presses OPEN ALL.
        if (_frames++ == 0) {
            const Model::UserPacket* user = StaticVars::s_userPacket;
            printFormat("rewards: xp %lld, coins %lld, chips %lld, keys %lld; chests %s, keys in hand %d",
                        shown(reward->xpLabel), shown(reward->coinLabel), shown(reward->chipLabel),
                        shown(reward->keyLabel), reward->chestCountLabel ? reward->chestCountLabel->getString().c_str() : "",
                        user ? user->keys : 0);
        }
        if (_frames < kReadFrames) return Progress::Wait;
        printLine("rewards: OPEN ALL");
        ScreenDriver::tap(reward->openAllButton);
        _phase = Phase::Opening;
        return Progress::Wait;
    case Phase::Opening:
        chestPhase(reward);
        return Progress::Wait;
    case Phase::Continue:
        break;
    case Phase::Report:
        return Progress::Wait;
    }
    // A chest's collection item shows over the screen with CONTINUE: its popup is closed first.
    if (auto* item = dynamic_cast<CollectionDetailLayer*>(reward->getChildByTag(TAG_COLLECTION_DETAIL_LAYER))) {
        if (!_itemShown) {
            _itemShown = true;
            printFormat("chest: collection item %d of hotel %d", item->itemIndex, item->hotelId);
        }
        // The reset after the tap gives the screen beneath its own 45 frames before CONTINUE is
        // pressed.
        if (++_frames >= kReadFrames && ScreenDriver::pressable(item->closeButton)) {
            ScreenDriver::tap(item->closeButton);
            printLine("collection item closed");
            _frames = 0;
        }
        return Progress::Wait;
    }
    if (++_frames < kReadFrames || !ScreenDriver::pressable(reward->continueButton)) return Progress::Wait;
    printLine("rewards: CONTINUE");
    ScreenDriver::tap(reward->continueButton);
    // CONTINUE has taken the keys spent off the round's keys; the report goes out with the next
    // frame, maybe before this player reads again.
    watchCounters();
    _phase = Phase::Report;
    _frames = 0;
    return Progress::Wait;
}

} // namespace host
