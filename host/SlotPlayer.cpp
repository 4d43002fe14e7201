#include "SlotPlayer.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "Model.h"
#include "ModalLayer.h"
#include "Output.h"
#include "ScriptPlayer.h"
#include "SlotGameScene.h"
#include "SlotPanel.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Scene.h"
#include "base/Director.h"

using engine::Director;
using engine::Node;

namespace host {

namespace {

// Frames a popup stays on screen before the player answers it, as a person would read it.
const long kReadFrames = 45;
// Frames a tapped spin may take to start before the step fails.
const long kStartFrames = 600;

// The bonus game the machine has slid in, if any.
BonusGameLayer* bonusGameOf(SlotGameScene* machine) {
    Node* parent = machine->getParent();
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren())
        if (auto* game = dynamic_cast<BonusGameLayer*>(child)) return game;
    return nullptr;
}

std::string describe(const Model::SlotResultPacket& r) {
    std::string text = r.totalScore > 0 ? "won " + toScoreString(r.totalScore) : "no win";
    for (int count : r.winImageCount)
        if (count == 5) {
            text += ", five of a kind";
            break;
        }
    if (r.scatterPoint.size() >= 3) text += ", " + itos(static_cast<int>(r.scatterPoint.size())) + " scatters";
    if (r.bonusCount > 0) text += ", bonus game";
    if (r.isJackpot) text += ", jackpot";
    if (r.collectionPosition >= 0) text += ", chest";
    if (r.levelUp) text += ", level up";
    return text;
}

} // namespace

bool SlotPlayer::parseGoal(const std::string& word, Goal& goal) {
    if (word == "spin") goal = Goal::Spin;
    else if (word == "win") goal = Goal::Win;
    else if (word == "freespins") goal = Goal::FreeSpins;
    else if (word == "bonus") goal = Goal::Bonus;
    else return false;
    return true;
}

SlotGameScene* SlotPlayer::runningMachine() {
    Director* director = Director::getInstance();
    if (director->isTransitioning()) return nullptr;
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* machine = dynamic_cast<SlotGameScene*>(child)) return machine;
    return nullptr;
}

bool SlotPlayer::open(int themeId, std::string& error) {
    Director* director = Director::getInstance();
    if (!StaticVars::s_userPacket || director->isTransitioning() || !director->getRunningScene()) return false;
    if (themeId < 1 || themeId > static_cast<int>(StaticVars::s_themePacket.size())) return false;
    const Model::ThemePacket* theme = StaticVars::s_themePacket.at(themeId - 1);
    engine::Scene* scene = SlotGameScene::scene(themeId, theme->columnCount);
    if (!scene) {
        error = "the machine of theme " + itos(themeId) + " could not be made";
        return false;
    }
    printFormat("open slot %d \"%s\": %d reels, %d lines", themeId, theme->name.c_str(), theme->columnCount,
                theme->line);
    director->replaceScene(scene);
    return true;
}

bool SlotPlayer::bet(bool up, std::string& error) {
    SlotGameScene* machine = runningMachine();
    Button* button = machine ? (up ? machine->betUpButton : machine->betDownButton) : nullptr;
    if (!button || !button->getEnable()) {
        error = "no bet button to press";
        return false;
    }
    ScriptPlayer::tapCentre(button);
    printFormat("total bet %s", toScoreString(machine->getTotalBet()).c_str());
    return true;
}

void SlotPlayer::begin(Goal goal, int maxSpins) {
    *this = SlotPlayer();
    _goal = goal;
    _maxSpins = maxSpins;
    if (SlotGameScene* machine = runningMachine()) _lastResult = machine->slotResult;
}

bool SlotPlayer::goalReached() const {
    switch (_goal) {
    case Goal::Spin: return _spins > 0;
    case Goal::Win: return _won;
    case Goal::FreeSpins: return _seriesClosed;
    case Goal::Bonus: return _bonusBack;
    }
    return false;
}

void SlotPlayer::reportSpin(SlotGameScene* machine) {
    _lastResult = machine->slotResult;
    if (!machine->slotResult) return;
    ++_spins;
    const Model::SlotResultPacket& r = *machine->slotResult;
    if (r.totalScore > 0) _won = true;
    if (_inSeries) {
        ++_seriesSpins;
        _seriesWin += r.totalScore;
    }
    printFormat("%s %d: %s", _inSeries ? "free spin" : "spin", _spins, describe(r).c_str());
}

bool SlotPlayer::answerPopups(SlotGameScene* machine) {
    if (BonusGameLayer* game = bonusGameOf(machine)) {
        if (!_inBonus) {
            _inBonus = true;
            printLine("bonus game " + game->getDescription() + " slides in");
        }
        if (++_popupFrames < kReadFrames) return true;
        if (game->getChildByTag(TAG_BONUS_INTRO_POPUP)) {
            printLine("bonus game started");
            _popupFrames = 0;
            game->startGame(nullptr);
        } else if (game->getChildByTag(TAG_BONUS_END_POPUP) && !_bonusClosed) {
            printFormat("bonus game over: won %s", toScoreString(game->getWin()).c_str());
            _bonusClosed = true;
            game->close(nullptr);
        }
        return true;
    }
    if (_inBonus) {
        if (machine->isBonusGame) return true;  // sliding back in
        _inBonus = false;
        _bonusClosed = false;
        _bonusBack = true;
        printFormat("back at the machine: total win %s", toScoreString(machine->getTotalWin()).c_str());
    }

    struct Popup {
        int tag;
        const char* name;
        void (*answer)(SlotGameScene*);
    };
    static const Popup popups[] = {
        {TAG_CHEST_POPUP, "chest", [](SlotGameScene* m) { m->closeChest(); }},
        {TAG_LEVEL_UP_POPUP, "level-up", [](SlotGameScene* m) {
             if (auto* popup = dynamic_cast<ModalLayer*>(m->getChildByTag(TAG_LEVEL_UP_POPUP))) popup->menuActionClose();
         }},
        {TAG_JACKPOT_POPUP, "jackpot", [](SlotGameScene* m) { m->closeJackpot(); }},
        {TAG_MEGA_WIN_POPUP, "mega win", [](SlotGameScene* m) { m->closeMegaWin(); }},
        {TAG_FIVE_OF_A_KIND_POPUP, "five of a kind", [](SlotGameScene* m) { m->closeFiveOfAKind(); }},
        {TAG_FREE_SPIN_RESULT, "free-spin result", [](SlotGameScene* m) { m->closeFreeSpinResult(); }},
    };
    for (const Popup& popup : popups) {
        if (!machine->getChildByTag(popup.tag)) continue;
        if (++_popupFrames < kReadFrames) return true;
        _popupFrames = 0;
        if (popup.tag == TAG_FREE_SPIN_RESULT) {
            printFormat("free-spin series over: %d spins, won %s", _seriesSpins, toScoreString(_seriesWin).c_str());
            _seriesClosed = true;
            _inSeries = false;
        }
        printLine(std::string(popup.name) + " popup closed");
        popup.answer(machine);
        return true;
    }
    _popupFrames = 0;
    return false;
}

SlotPlayer::Progress SlotPlayer::advance(std::string& error) {
    SlotGameScene* machine = runningMachine();
    if (!machine) {
        error = "no slot machine on screen";
        return Progress::Fail;
    }
    const bool stopped = !machine->slotPanel->running;
    if (stopped && machine->slotResult != _lastResult) reportSpin(machine);
    if (machine->isFreeSpin && !_inSeries) {
        _inSeries = true;
        _seriesSpins = 0;
        _seriesWin = 0;
        printFormat("free-spin series: %d spins to play", machine->freeSpinsShown);
    }
    if (answerPopups(machine)) return Progress::Wait;

    if (_tapped) {
        if (!stopped || machine->slotResult != _lastResult) {
            _tapped = false;
        } else if (++_framesSinceTap > kStartFrames) {
            error = "the spin did not start";
            return Progress::Fail;
        }
        return Progress::Wait;
    }
    const bool ready = stopped && machine->spinButton && machine->spinButton->getEnable() && !machine->isFreeSpin &&
                       !machine->isBonusGame && !machine->isAutoSpin && machine->isVisible();
    if (!ready) return Progress::Wait;
    if (goalReached()) return Progress::Done;
    if (_taps >= _maxSpins) {
        error = "not reached in " + itos(_maxSpins) + " spins";
        return Progress::Fail;
    }
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (!user || user->coins < machine->getTotalBet()) {
        error = "the coins do not cover the bet";
        return Progress::Fail;
    }
    ++_taps;
    _tapped = true;
    _framesSinceTap = 0;
    ScriptPlayer::tapCentre(machine->spinButton);
    return Progress::Wait;
}

} // namespace host
