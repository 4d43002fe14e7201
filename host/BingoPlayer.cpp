#include "BingoPlayer.h"

#include "RewardLayer.h"
#include "SummaryLayer.h"

#include "BingoGameScene.h"
#include "BingoReportSender.h"
#include "Button.h"
#include "CardObject.h"
#include "CellObject.h"
#include "CollectionDetailLayer.h"
#include "GameConstants.h"
#include "HttpUtil.h"
#include "Model.h"
#include "ObservingProxy.h"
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
    return static_cast<int>(i) < round->_cardCount && !round->_cards[i]->isAuto;
}

// The caller's voice of the round, as the card selection picks it: at random the first time,
// then the other one.
void pickVoice() {
    std::string& prefix = StaticVars::s_sound_prefix;
    if (prefix.empty()) prefix = engine::Random::arc4random() % 2 ? "m_" : "w_";
    else prefix = prefix == "w_" ? "m_" : "w_";
}

} // namespace

BingoGameScene* BingoPlayer::runningRound() { return ScreenDriver::screen<BingoGameScene>(); }

BingoPlayer::Progress BingoPlayer::open(int theme, int cards, int autos, unsigned long long seed, std::string& error) {
    if (_start == Start::None) {
        Model::UserPacket* user = StaticVars::s_userPacket;
        if (!user || !ScreenDriver::scene()) return Progress::Wait;
        if (theme < 1 || theme > static_cast<int>(StaticVars::s_themePacket.size())) return Progress::Wait;
        const Model::ThemePacket* room = StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1));
        if (room->category != "bingo") {
            error = "theme " + std::to_string(theme) + " is no bingo room";
            return Progress::Fail;
        }
        _theme = theme;
        _cards = cards;
        _autos = std::min(autos, cards);
        _seed = seed;
        _cost = room->fixedCost * (cards + StaticVars::s_autodaub_base_cost * _autos);
        if (user->chips < _cost) {
            error = "the round costs " + std::to_string(_cost) + " chips, the player has " + std::to_string(user->chips);
            return Progress::Fail;
        }
        printFormat("open bingo %d \"%s\": %d cards, %d auto, cost %d chips", theme, room->name.c_str(), cards, _autos,
                    _cost);
        // A round left unreported goes first: the server charges an open round at the next start.
        _start = Start::Kept;
        if (BingoReportSender::get().hasKept()) printLine("kept bingo report sent");
        BingoReportSender::get().sendKept([this] { _start = Start::KeptDone; });
        return Progress::Wait;
    }
    if (_start == Start::Kept) return Progress::Wait;
    if (_start == Start::KeptDone) {
        Model::UserPacket* user = StaticVars::s_userPacket;
        if (!user) return Progress::Wait;
        _start = Start::Sent;
        char params[96];
        std::snprintf(params, sizeof params, "%d::%d::%d", user->userId, _cost, _theme);
        HttpUtil::SharedUtil()->requestData(
            [this](Model::ResponseData* answer) {
                if (isResponseOK(answer)) {
                    StaticVars::updatePacket(answer);
                    if (Model::UserPacket* player = StaticVars::s_userPacket) player->chips -= _cost;
                    _start = Start::Answered;
                } else {
                    _start = Start::Failed;
                }
                releaseResponseData(answer);
            },
            params, REQUEST::BINGO_START_GAME);
        return Progress::Wait;
    }
    if (_start == Start::Sent) return Progress::Wait;
    if (_start == Start::Failed) {
        _start = Start::None;
        error = "the start request was refused";
        return Progress::Fail;
    }
    // The screen under the round may still draw from the random source in the frame that changes
    // scenes: an empty scene stands between them, so that the seeded round draws the same every run.
    Director* director = Director::getInstance();
    if (!_between) {
        engine::Scene* empty = engine::Scene::create();
        _between = empty;
        director->replaceScene(empty);
        return Progress::Wait;
    }
    if (director->getRunningScene() != _between) return Progress::Wait;
    _between = nullptr;
    _start = Start::None;
    pickVoice();
    engine::Random::seed(_seed);
    const Model::ThemePacket* room = StaticVars::s_themePacket.at(static_cast<std::size_t>(_theme - 1));
    engine::Scene* scene = BingoGameScene::scene(room->hotelId, _theme, _cards, _autos);
    if (!scene) {
        error = "the round could not be made";
        return Progress::Fail;
    }
    director->replaceScene(scene);
    return Progress::Done;
}

void BingoPlayer::beginPlay(int maxBalls) {
    _round = nullptr;
    _maxBalls = maxBalls;
    _reportsAtStart = _proxy->answersTo("BINGO_FINISH_GAME").size();
    _bingoShown.clear();
    _endShown = _reportShown = _summaryShown = _chestsTried = false;
    _waitFrames = _popupFrames = 0;
    const std::vector<std::string> seen = _proxy->requestsSeen();
    _reportsSent = static_cast<std::size_t>(std::count(seen.begin(), seen.end(), "BINGO_FINISH_GAME"));
}

void BingoPlayer::reportBingos(BingoGameScene* round) {
    _bingoShown.resize(round->_cards.size(), false);
    for (std::size_t i = 0; i < round->_cards.size(); ++i) {
        const CardObject* card = round->_cards[i];
        if (static_cast<int>(i) >= round->_cardCount || !card->isBingo || _bingoShown[i]) continue;
        _bingoShown[i] = true;
        const int ball = round->_calledNumbers.empty() ? 0 : round->_calledNumbers.back();
        printFormat("bingo card %d%s at ball %d (%d), place %d", card->cardNumber, card->isAuto ? " (auto)" : "",
                    static_cast<int>(round->_calledNumbers.size()), ball, card->place);
    }
}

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
            Node* arrow = round->rowCount() == 2 ? round->_arrowButton
                                                 : round->rootNode->getChildByTag(row > round->_currentRow
                                                                                      ? TAG_ROW_DOWN_BUTTON
                                                                                      : TAG_ROW_UP_BUTTON);
            if (arrow && ScreenDriver::pressable(dynamic_cast<Button*>(arrow))) {
                ScreenDriver::tap(arrow);
                _waitFrames = kPageFrames;
                return true;
            }
            break;
        }
    }
    return false;
}

bool BingoPlayer::playResultScreens(BingoGameScene* round) {
    SummaryLayer* summary = nullptr;
    RewardLayer* reward = nullptr;
    for (Node* child : round->getChildren()) {
        if (!summary) summary = dynamic_cast<SummaryLayer*>(child);
        if (!reward) reward = dynamic_cast<RewardLayer*>(child);
    }
    if (!summary && !reward) return false;
    if (++_popupFrames < kReadFrames) return true;
    if (summary) {
        if (!_summaryShown) {
            _summaryShown = true;
            printLine("summary shown: CONTINUE");
        }
        if (ScreenDriver::pressable(summary->continueButton)) {
            ScreenDriver::tap(summary->continueButton);
            _popupFrames = 0;
        }
        return true;
    }
    if (reward->needKeysPopup) {
        if (engine::Label* cancel = ScreenDriver::label("CANCLE", reward->needKeysPopup)) {
            printLine("rewards: not enough keys for the chests, CANCLE");
            ScreenDriver::tap(cancel->getParent());
            _popupFrames = 0;
        }
        return true;
    }
    if (auto* item = dynamic_cast<CollectionDetailLayer*>(reward->getChildByTag(TAG_COLLECTION_DETAIL_LAYER))) {
        // A chest's collection item: its popup is closed first.
        if (ScreenDriver::pressable(item->closeButton)) {
            printLine("rewards: collection item found, closed");
            ScreenDriver::tap(item->closeButton);
            _popupFrames = 0;
        }
        return true;
    }
    if (!_chestsTried && ScreenDriver::pressable(reward->openAllButton)) {
        _chestsTried = true;
        printLine("rewards: OPEN ALL");
        ScreenDriver::tap(reward->openAllButton);
        _popupFrames = 0;
        return true;
    }
    if (ScreenDriver::pressable(reward->continueButton)) {
        printLine("rewards: CONTINUE");
        ScreenDriver::tap(reward->continueButton);
        _popupFrames = 0;
    }
    return true;
}

BingoPlayer::Progress BingoPlayer::play(std::string& error) {
    BingoGameScene* round = runningRound();
    if (!_round) {
        if (!round) return Progress::Wait;
        _round = round;
    }
    const std::vector<std::string> seen = _proxy->requestsSeen();
    if (static_cast<std::size_t>(std::count(seen.begin(), seen.end(), "BINGO_FINISH_GAME")) <= _reportsSent) {
        _xp = StaticVars::getReward(REWARD_XP);
        _coins = StaticVars::getReward(REWARD_COINS);
        _chipsWon = StaticVars::getReward(REWARD_CHIPS);
        _cardChanges = StaticVars::getReward(REWARD_USED_CHIPS);
        _keys = StaticVars::getReward(REWARD_KEYS);
        _itemsUsed = 0;
        for (int type = REWARD_ITEM_COINS; type <= REWARD_ITEM_INSTANTX2; ++type)
            _itemsUsed -= StaticVars::getReward(static_cast<RewardType>(type));
    }
    std::vector<std::string> reports = _proxy->answersTo("BINGO_FINISH_GAME", _reportsAtStart);
    if (!reports.empty() && !_reportShown) {
        _reportShown = true;
        ++_roundsPlayed;
        printFormat("report: xp %d, coins %d, chips won %d, card changes %d chips, keys %d, power items used %d", _xp,
                    _coins, _chipsWon, _cardChanges, _keys, _itemsUsed);
        printLine("report answered: " + ObservingProxy::describeAnswer(200, reports.front()));
    }
    if (round != _round) {
        // The round has gone (back to the main screen, or a transition on the way).
        if (_reportShown) return round || ScreenDriver::scene() ? Progress::Done : Progress::Wait;
        if (!ScreenDriver::scene()) return Progress::Wait;
        error = "the round left its screen without a report";
        return Progress::Fail;
    }
    reportBingos(round);
    if (!round->_isFinished) {
        const int balls = static_cast<int>(round->_calledNumbers.size());
        if (balls > _maxBalls || (!round->isScheduled(&BingoGameScene::callNumber) && round->_ballPool.empty())) {
            error = "no end of the round in " + std::to_string(std::min(balls, _maxBalls)) + " balls";
            return Progress::Fail;
        }
        act(round);
        return Progress::Wait;
    }
    if (!_endShown) {
        _endShown = true;
        int bingos = 0;
        int daubs = 0;
        for (std::size_t i = 0; i < round->_cards.size(); ++i) {
            if (static_cast<int>(i) >= round->_cardCount) continue;
            bingos += round->_cards[i]->isBingo;
            for (const CellObject* cell : round->_cards[i]->cells) daubs += cell->isDaubed && !cell->isFreeDaub;
        }
        printFormat("round over after %d balls: %d daubs, %d of %d cards with a bingo, %d bingos left to the opponents",
                    static_cast<int>(round->_calledNumbers.size()), daubs, bingos, round->_cardCount,
                    std::max(0, round->_bingosLeft));
    }
    // The summary's CONTINUE, then the reward screen: OPEN ALL (CANCLE when the keys fall short),
    // then CONTINUE, which sends the report.
    if (playResultScreens(round)) return Progress::Wait;
    // After the report: the level-up popup's "Back to Game".
    if (Node* levelUp = ScreenDriver::popup(TAG_LEVEL_UP_POPUP, round)) {
        if (++_popupFrames < kReadFrames) return Progress::Wait;
        Button* back = ScreenDriver::button(levelUp, "ui/btn_grey.png");
        if (ScreenDriver::pressable(back)) {
            ScreenDriver::tap(back);
            _popupFrames = 0;
        }
    }
    return Progress::Wait;
}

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
        _popupFrames = 1;
        return Progress::Wait;
    }
    if (++_popupFrames < kReadFrames) return Progress::Wait;
    Button* ok = ScreenDriver::button(popup, "ui/btn_g.png");
    if (ScreenDriver::pressable(ok)) ScriptPlayer::tapCentre(ok);
    return Progress::Wait;
}

} // namespace host
