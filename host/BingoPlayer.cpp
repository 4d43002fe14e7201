/*
 * Plays a bingo round in small steps: enter, play and home are called over and over, once a frame
 * by their counters, and return Wait until they are Done or Fail. Each has a begin method that
 * clears its state and must run before it. play and home hold on to the first round they see and
 * judge by its leaving the screen; they share that pointer and the popup counter. While the round
 * runs, play reports new bingos and lets act make at most one tap, then it reports the end and
 * passes the summary.
 */
#include "BingoPlayer.h"

#include "BingoGameScene.h"
#include "Button.h"
#include "CardObject.h"
#include "CellObject.h"
#include "GameConstants.h"
#include "GameLinks.h"
#include "Model.h"
#include "Output.h"
#include "RewardLayer.h"
#include "ScreenDriver.h"
#include "ScriptPlayer.h"
#include "StaticVars.h"
#include "SummaryLayer.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdio>

using engine::Director;
using engine::Node;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Frames between two taps of the player, and frames a popup stays before it is answered.
const long kTapFrames = 6;
const long kReadFrames = 45;
// Frames the cards take to move to another row.
const long kPageFrames = 24;

bool called(const BingoGameScene* round, int number) {
    return std::find(round->_calledNumbers.begin(), round->_calledNumbers.end(), number) != round->_calledNumbers.end();
}

// The player's own cards: not the filler, not the auto cards.
bool handCard(const BingoGameScene* round, std::size_t i) {
    // The card list can be longer than _cardCount; the entries from that index on are filler.
    return static_cast<int>(i) < round->_cardCount && !round->_cards[i]->isAuto;
}

} // namespace

BingoGameScene* BingoPlayer::runningRound() { return ScreenDriver::screen<BingoGameScene>(); }

BingoPlayer::Progress BingoPlayer::enter(int theme, unsigned long long seed, std::string& error) {
    Director* director = Director::getInstance();
    if (_entering) {
        // The card selection replaces the running scene on the next frame.
        const bool shown = director->getRunningScene() != _entering && ScriptPlayer::runningScreen() == "CardSelectScene";
        return shown ? Progress::Done : Progress::Wait;
    }
    if (!StaticVars::s_userPacket || !ScreenDriver::scene()) return Progress::Wait;
    // Themes count from 1, so theme 3 is read at index 2. A number outside the list waits instead
    // of failing, because the list may not have arrived yet.
    if (theme < 1 || theme > static_cast<int>(StaticVars::s_themePacket.size())) return Progress::Wait;
    const Model::ThemePacket* room = StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1));
    if (room->category != "bingo") {
        error = "theme " + std::to_string(theme) + " is no bingo room";
        return Progress::Fail;
    }
    const GameLinks& links = GameLinks::get();
    engine::Scene* scene = links.cardSelectScene ? links.cardSelectScene(room->hotelId, theme) : nullptr;
    if (!scene) {
        error = "the card selection could not be made";
        return Progress::Fail;
    }
    printFormat("open bingo %d \"%s\": card selection (hotel %d)", theme, room->name.c_str(), room->hotelId);
    // Seeded after the scene is built but before it runs, so the seed fixes the draws from here
    // on, not any made while building.
    engine::Random::seed(seed);
    // Remembering the outgoing scene marks the request as made, and later calls compare against it
    // to see the replacement happen.
    _entering = director->getRunningScene();
    director->replaceScene(scene);
    return Progress::Wait;
}

// Dropping the old round lets play adopt the next one on screen, and clearing the flags lets each
// report print again.
void BingoPlayer::beginPlay(int maxBalls) {
    _round = nullptr;
    _maxBalls = maxBalls;
    _bingoShown.clear();
    _endShown = _summaryShown = _summaryContinued = false;
    _waitFrames = _popupFrames = 0;
}

void BingoPlayer::reportBingos(BingoGameScene* round) {
    // Resizing keeps the marks already set, so a bingo is printed only on the call that first sees
    // it.
    _bingoShown.resize(round->_cards.size(), false);
    for (std::size_t i = 0; i < round->_cards.size(); ++i) {
        const CardObject* card = round->_cards[i];
        if (static_cast<int>(i) >= round->_cardCount || !card->isBingo || _bingoShown[i]) continue;
        _bingoShown[i] = true;
        // The last called number is printed beside the count: if the fifth ball is 42, the line
        // says "at ball 5 (42)". Without any ball it is 0.
        const int ball = round->_calledNumbers.empty() ? 0 : round->_calledNumbers.back();
        printFormat("bingo card %d%s at ball %d (%d), place %d", card->cardNumber, card->isAuto ? " (auto)" : "",
                    static_cast<int>(round->_calledNumbers.size()), ball, card->place);
    }
}

// Tries the acts in order of urgency: power item, BINGO, daub, then paging. It returns after the
// first tap, and the pause that follows keeps the next act off. After a tap with 6 frames, six
// calls only count down and the seventh may tap.
bool BingoPlayer::act(BingoGameScene* round) {
    if (_waitFrames > 0) {
        --_waitFrames;
        return false;
    }
    // A loaded power item is used at once.
    if (round->_powerItem != 0 && ScreenDriver::pressable(round->_powerButton)) {
        printFormat("power item %d", round->_powerItem);
        ScreenDriver::tap(round->_powerButton);
        _waitFrames = kTapFrames;
        return true;
    }
    const std::size_t count = round->_cards.size();
    // BINGO on a card of the row on view with a line.
    for (std::size_t i = 0; i < count; ++i) {
        CardObject* card = round->_cards[i];
        if (!handCard(round, i) || card->isBingo || card->isFrozen) continue;
        // Rows hold two cards and count from 1: indexes 0 and 1 are row 1, and index 3 gives 3 / 2
        // + 1 = 2.
        if (static_cast<int>(i / 2) + 1 == round->_currentRow && card->checkPattern() > 0 &&
            ScreenDriver::pressable(card->bingoButton)) {
            ScreenDriver::tap(card->bingoButton);
            _waitFrames = kTapFrames;
            return true;
        }
    }
    // A called number not yet daubed: on the row on view, else the row is paged to.
    for (std::size_t i = 0; i < count; ++i) {
        CardObject* card = round->_cards[i];
        if (!handCard(round, i) || card->isBingo || card->isFrozen) continue;
        for (CellObject* cell : card->cells) {
            if (cell->isDaubed || !called(round, cell->number)) continue;
            const int row = static_cast<int>(i / 2) + 1;
            if (row == round->_currentRow) {
                ScreenDriver::tap(cell);
                _waitFrames = kTapFrames;
                return true;
            }
            // With two rows a single arrow serves both directions; otherwise the up or down button
            // is chosen by where the card lies. After the paging pause, act decides afresh from
            // the row then on view.
            Node* arrow = round->rowCount() == 2 ? round->_arrowButton
                                                 : round->rootNode->getChildByTag(row > round->_currentRow
                                                                                      ? TAG_ROW_DOWN_BUTTON
                                                                                      : TAG_ROW_UP_BUTTON);
            if (arrow && ScreenDriver::pressable(dynamic_cast<Button*>(arrow))) {
                ScreenDriver::tap(arrow);
                _waitFrames = kPageFrames;
                return true;
            }
            // The card's other cells lie on the same row and need the same arrow, so the search
            // moves on to the next card.
            break;
        }
    }
    return false;
}

void BingoPlayer::reportEnd(BingoGameScene* round) {
    if (_endShown) return;
    _endShown = true;
    int bingos = 0;
    int daubs = 0;
    for (std::size_t i = 0; i < round->_cards.size(); ++i) {
        if (static_cast<int>(i) >= round->_cardCount) continue;
        bingos += round->_cards[i]->isBingo;
        // Cells daubed for free are left out of the count.
        for (const CellObject* cell : round->_cards[i]->cells) daubs += cell->isDaubed && !cell->isFreeDaub;
    }
    printFormat("round over after %d balls: %d daubs, %d of %d cards with a bingo, %d bingos left to the opponents",
                static_cast<int>(round->_calledNumbers.size()), daubs, bingos, round->_cardCount,
                std::max(0, round->_bingosLeft));
}

void BingoPlayer::reportSummary(const SummaryLayer* summary) {
    if (!summary) {
        printLine("summary: none (no bingo placed 20th or better)");
        return;
    }
    auto text = [](const engine::Label* label) { return label ? label->getString() : std::string(); };
    const std::string bingos = text(summary->bingoCountLabel);
    printLine("summary: place " + text(summary->placeLabel) + text(summary->suffixLabel) + ", " + bingos +
              (bingos == "1" ? " bingo" : " bingos") + (summary->perfectText ? ", perfect" : ""));
}

BingoPlayer::Progress BingoPlayer::play(std::string& error) {
    BingoGameScene* round = runningRound();
    if (!_round) {
        if (!round) return Progress::Wait;
        _round = round;
    }
    if (round != _round) {
        // No scene at all means a transition is running, so only a different screen counts as
        // leaving the round.
        if (!ScreenDriver::scene()) return Progress::Wait;
        error = "the round left its screen before its rewards";
        return Progress::Fail;
    }
    reportBingos(round);
    if (!round->_isFinished) {
        const int balls = static_cast<int>(round->_calledNumbers.size());
        // Gives up when more balls than allowed were called, or when no further call is scheduled
        // and the pool is empty. With a limit of 75, the 76th ball fails and the message says 75.
        if (balls > _maxBalls || (!round->isScheduled(&BingoGameScene::callNumber) && round->_ballPool.empty())) {
            error = "no end of the round in " + std::to_string(std::min(balls, _maxBalls)) + " balls";
            return Progress::Fail;
        }
        act(round);
        return Progress::Wait;
    }
    // Reached on every call after the finish; reportEnd prints on the first one only.
    reportEnd(round);
    SummaryLayer* summary = nullptr;
    RewardLayer* reward = nullptr;
    for (Node* child : round->getChildren()) {
        if (!summary) summary = dynamic_cast<SummaryLayer*>(child);
        if (!reward) reward = dynamic_cast<RewardLayer*>(child);
    }
    // The reward layer decides the end, whether or not a summary came before it. If none was seen,
    // that is reported here.
    if (reward) {
        if (!_summaryShown) reportSummary(nullptr);
        return Progress::Done;
    }
    if (!summary) return Progress::Wait; // the end's banner and the opponents' last bingos
    if (!_summaryShown) {
        _summaryShown = true;
        reportSummary(summary);
    }
    // Read for a moment, then CONTINUE.
    if (!_summaryContinued && ++_popupFrames >= kReadFrames && ScreenDriver::pressable(summary->continueButton)) {
        printLine("summary: CONTINUE");
        ScreenDriver::tap(summary->continueButton);
        // Keeps CONTINUE from being tapped again while the summary is still a child of the round.
        _summaryContinued = true;
    }
    return Progress::Wait;
}

// The popup counter must return to 0, since play leaves it raised and home would take that as the
// home button already pressed.
void BingoPlayer::beginHome() {
    _round = nullptr;
    _popupFrames = 0;
}

BingoPlayer::Progress BingoPlayer::home(std::string& error) {
    BingoGameScene* round = runningRound();
    if (!_round) {
        if (!round) return Progress::Wait;
        _round = round;
    }
    // Here another screen is the goal, while in play it is a failure.
    if (round != _round) return ScreenDriver::scene() ? Progress::Done : Progress::Wait;
    Node* popup = round->getChildByTag(TAG_HOME_POPUP);
    if (!popup) {
        // Once pressed, the popup comes, then goes with OK: the round's screen then fades out.
        if (_popupFrames > 0) return Progress::Wait;
        Button* homeButton = ScreenDriver::button(round, "ui/bingo/bt_home.png");
        if (!ScreenDriver::pressable(homeButton)) {
            error = "no home button to press";
            return Progress::Fail;
        }
        ScriptPlayer::tapCentre(homeButton);
        // A value of 1 records the press, so later calls wait for the popup instead of pressing
        // again. Counting goes on from there, so OK is first tried on the 44th call that finds the
        // popup.
        _popupFrames = 1;
        return Progress::Wait;
    }
    if (++_popupFrames < kReadFrames) return Progress::Wait;
    Button* ok = ScreenDriver::button(popup, "ui/btn_g.png");
    if (ScreenDriver::pressable(ok)) ScriptPlayer::tapCentre(ok);
    return Progress::Wait;
}

} // namespace host
