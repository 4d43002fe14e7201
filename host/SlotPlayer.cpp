/*
 * Plays a slot machine frame by frame until a goal is reached or the allowed spins are used up.
 * After begin has set the goal, advance is called once a frame: it first counts the play answers
 * the proxy has recorded, then deals with free-spin series, bonus games and popups, and taps the
 * spin button only when none of these holds the machine. Results come from the answers, while
 * readiness comes from what the screen shows. A goal is therefore reported only once the machine
 * is idle again, so the next step finds it ready for use.
 */
#include "SlotPlayer.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "Model.h"
#include "NumberLabel.h"
#include "NodeLookup.h"
#include "ObservingProxy.h"
#include "Output.h"
#include "ScreenDriver.h"
#include "ScriptPlayer.h"
#include "SlotGameScene.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "base/Director.h"

#include <rapidjson/document.h>

#include <cstdlib>

using engine::Director;
using engine::Node;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Frames a popup stays on screen before the player answers it, as a person would read it.
const long kReadFrames = 45;
// Frames a tapped spin may take to start before the step fails.
const long kStartFrames = 600;
// Frames after the bonus game has gone before the machine's win bar is read anyway.
const long kBackFrames = 90;

// Buttons are looked up by the picture they show. The spin button's name has no ending because its
// picture changes with its state, which readyToSpin tells from the rest of the name.
const char* const kSpinButton = "ui/game/btn_spin";
const char* const kBackButton = "ui/btn_grey.png";
const char* const kBonusBackButton = "ui/bonus/btn_bonus_back.png";
const char* const kBonusStartButton = "ui/bonus/btn_bonus_start.png";

// The bonus game the machine has slid in, if any.
BonusGameLayer* bonusGameOf(SlotGameScene* machine) {
    // The bonus game is looked for beside the machine, among its parent's children, not below it.
    Node* parent = machine->getParent();
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren())
        if (auto* game = dynamic_cast<BonusGameLayer*>(child)) return game;
    return nullptr;
}

// Takes a number in whatever form the answer carries it: 12, 12.9 and "12" all give 12, true gives
// 1, and null, an object or a text without leading digits gives 0.
long long numberOf(const rapidjson::Value& value) {
    if (value.IsInt64()) return value.GetInt64();
    if (value.IsNumber()) return static_cast<long long>(value.GetDouble());
    if (value.IsString()) return std::atoll(value.GetString());
    if (value.IsBool()) return value.GetBool() ? 1 : 0;
    return 0;
}

// What a play answer brought, as the player hears of it; false for an answer the game refuses
// (its spin is sent again).
struct SpinResult {
    // These defaults are what remains for a field the answer does not carry, so readResult needs a
    // fresh object for each answer.
    long long win = 0;
    bool fiveOfAKind = false;
    int scatters = 0;
    bool bonus = false;
    bool jackpot = false;
    bool chest = false;
    bool levelUp = false;
};

// An answer counts only when it is a JSON object with both packets and a status of 0; a missing
// status is a refusal as well. Past that point the fields are optional, and one that is absent
// keeps its default.
bool readResult(const std::string& body, SpinResult& out) {
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto result = doc.FindMember("result_packet");
    auto slot = doc.FindMember("slot_packet");
    if (result == doc.MemberEnd() || !result->value.IsObject() || slot == doc.MemberEnd() || !slot->value.IsObject())
        return false;
    auto status = result->value.FindMember("status");
    if (status == result->value.MemberEnd() || numberOf(status->value) != 0) return false;
    const rapidjson::Value& s = slot->value;
    auto field = [&s](const char* key) -> const rapidjson::Value* {
        auto it = s.FindMember(key);
        return it == s.MemberEnd() ? nullptr : &it->value;
    };
    // Each entry of result_data stands for three cells, so five entries give 15 cells and valid
    // positions 0 to 14.
    int cells = 0;
    if (const rapidjson::Value* grid = field("result_data"))
        if (grid->IsArray()) cells = static_cast<int>(grid->Size()) * 3;
    if (const rapidjson::Value* v = field("total_score")) out.win = numberOf(*v);
    // One entry of exactly 5 is enough; later entries cannot clear the flag again.
    if (const rapidjson::Value* v = field("win_image_count"))
        if (v->IsArray())
            for (const auto& count : v->GetArray()) out.fiveOfAKind = out.fiveOfAKind || numberOf(count) == 5;
    if (const rapidjson::Value* v = field("scatter_point"))
        if (v->IsArray()) out.scatters = static_cast<int>(v->Size());
    if (const rapidjson::Value* v = field("bonus_count")) out.bonus = numberOf(*v) > 0;
    if (const rapidjson::Value* v = field("is_jackpot")) out.jackpot = numberOf(*v) != 0;
    // The position must be a real number inside the grid. Text is turned down because numberOf
    // would make 0, a valid cell, out of text without digits. Without result_data there are no
    // cells and so no chest.
    if (const rapidjson::Value* v = field("collection_position")) {
        long long position = numberOf(*v);
        out.chest = v->IsNumber() && position >= 0 && position < cells;
    }
    // As text only "1" and "true" count, since numberOf would read "true" as 0. In other forms any
    // value but zero counts.
    if (const rapidjson::Value* v = field("level_up"))
        out.levelUp = v->IsString() ? std::string(v->GetString()) == "1" || std::string(v->GetString()) == "true"
                                    : numberOf(*v) != 0;
    return true;
}

// Scatters are mentioned from three on: no win with three of them reads "no win, 3 scatters",
// while two leave just "no win".
std::string describe(const SpinResult& r) {
    std::string text = r.win > 0 ? "won " + toScoreString(r.win) : "no win";
    if (r.fiveOfAKind) text += ", five of a kind";
    if (r.scatters >= 3) text += ", " + itos(r.scatters) + " scatters";
    if (r.bonus) text += ", bonus game";
    if (r.jackpot) text += ", jackpot";
    if (r.chest) text += ", chest";
    if (r.levelUp) text += ", level up";
    return text;
}

// The amount a label shows ("12,500" of "$12,500"), "" when it shows none.
std::string amountOf(const engine::Label* label) {
    if (!label) return "";
    std::string text = label->getString();
    if (!text.empty() && text[0] == '$') text.erase(0, 1);
    // Any character other than digits and commas disqualifies the label, so a caption or "1.5"
    // gives "". This lets a caller go through a popup's labels and take the first one that is an
    // amount.
    if (text.empty() || text.find_first_not_of("0123456789,") != std::string::npos) return "";
    return text;
}

// Taps the popup's button with that picture; false when it has none to press yet.
bool pressIn(Node* popup, const char* picture) {
    // A false result leaves everything as it was, so the caller can simply try again on a later
    // frame.
    Button* button = ScreenDriver::button(popup, picture);
    if (!ScreenDriver::pressable(button)) return false;
    ScriptPlayer::tapCentre(button);
    return true;
}

} // namespace

// An unknown word leaves the goal untouched.
bool SlotPlayer::parseGoal(const std::string& word, Goal& goal) {
    if (word == "spin") goal = Goal::Spin;
    else if (word == "win") goal = Goal::Win;
    else if (word == "freespins") goal = Goal::FreeSpins;
    else if (word == "bonus") goal = Goal::Bonus;
    else return false;
    return true;
}

SlotGameScene* SlotPlayer::runningMachine() { return ScreenDriver::screen<SlotGameScene>(); }

// False with the error left alone means that the player, the scene or the theme is not there; only
// a scene that could not be made fills in the error. Theme ids count from 1, so theme 1 is element
// 0 of the list.
bool SlotPlayer::open(int themeId, std::string& error) {
    Director* director = Director::getInstance();
    if (!StaticVars::s_userPacket || !ScreenDriver::scene()) return false;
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

std::string SlotPlayer::totalBetShown() {
    SlotGameScene* machine = runningMachine();
    return machine ? amountOf(ScreenDriver::labelOnPicture(machine, "ui/game/bar_totalbet")) : "";
}

bool SlotPlayer::bet(bool up, std::string& error) {
    SlotGameScene* machine = runningMachine();
    // The bet buttons carry a "+" and a dash on the total bet bar.
    engine::Label* sign = machine ? ScreenDriver::label(up ? "+" : "\xE2\x80\x94", machine) : nullptr;
    // The sign is found first, and the button is the node it sits on.
    auto* button = sign ? dynamic_cast<Button*>(sign->getParent()) : nullptr;
    if (!ScreenDriver::pressable(button)) {
        error = "no bet button to press";
        return false;
    }
    ScriptPlayer::tapCentre(button);
    // The total is read back from the bar, so the line shows what the tap led to and not a
    // calculated amount.
    printLine("total bet " + totalBetShown());
    return true;
}

// Starting from a fresh object clears every flag and counter of the previous goal at once. The
// spin number and the count of wins carry on, so after spin 7 the next goal's first spin is 8.
// Answers already recorded are skipped, otherwise an old win could meet the new goal.
void SlotPlayer::begin(Goal goal, int maxSpins) {
    SlotPlayer fresh(*_proxy);
    fresh._spinNumber = _spinNumber;
    fresh._winsSeen = _winsSeen;
    fresh._answersSeen = _proxy->answersTo("PLAY_RESULT").size();
    *this = fresh;
    _goal = goal;
    _maxSpins = maxSpins;
}

// The flags are set at the end of an event, not at its start: free spins count once their result
// popup has been closed, and a bonus once the machine is back. A spin or a win counts from its
// answer.
bool SlotPlayer::goalReached() const {
    switch (_goal) {
    case Goal::Spin: return _spins > 0;
    case Goal::Win: return _won;
    case Goal::FreeSpins: return _seriesClosed;
    case Goal::Bonus: return _bonusBack;
    }
    return false;
}

void SlotPlayer::reportAnswers() {
    // Only answers from _answersSeen on are fetched. Refused ones move the index too, so they are
    // not looked at again, but they count as no spin.
    std::vector<std::string> answers = _proxy->answersTo("PLAY_RESULT", _answersSeen);
    _answersSeen += answers.size();
    for (const std::string& body : answers) {
        SpinResult result;
        if (!readResult(body, result)) continue;  // refused: the machine sends the spin again
        ++_spins;
        ++_spinNumber;
        if (result.win > 0) {
            _won = true;
            ++_winsSeen;
        }
        // Advance reports answers before it looks for the free-spin bar, so the spin that brought
        // the series is still counted as an ordinary one.
        if (_inSeries) {
            ++_seriesSpins;
            _seriesWin += result.win;
        }
        printFormat("%s %d: %s", _inSeries ? "free spin" : "spin", _spinNumber, describe(result).c_str());
    }
}

// Used in two ways by advance: a ready machine may be tapped, and one that stops being ready after
// a tap shows that the spin has started.
bool SlotPlayer::readyToSpin(SlotGameScene* machine) const {
    Button* spin = ScreenDriver::button(machine, kSpinButton);
    if (!ScreenDriver::pressable(spin)) return false;
    const std::string picture = testsupport::textureOf(spin);
    // While the reels turn the button shows "stop" (or is off); a free-spin series plays itself.
    return picture.find("_stop") == std::string::npos && picture.find("_dis") == std::string::npos &&
           !ScreenDriver::popup(TAG_FREE_SPIN_BAR, machine) && ScreenDriver::visibleOnStage(machine);
}

// Returns true while a bonus game, the way back from it or a popup holds the machine, and advance
// then does nothing more in that frame. Each call takes at most one action. _popupFrames counts
// the reading time for both bonus games and popups.
bool SlotPlayer::answerPopups(SlotGameScene* machine) {
    if (BonusGameLayer* game = bonusGameOf(machine)) {
        if (!_inBonus) {
            _inBonus = true;
            _bonus.reset();
            printLine("bonus game " + game->getDescription() + " slides in");
        }
        // Calls 1 to 44 only wait and the 45th acts. The count is not cleared while the game is
        // played, so from then on _bonus.advance gets every frame.
        if (++_popupFrames < kReadFrames) return true;
        if (Node* intro = ScreenDriver::popup(TAG_BONUS_INTRO_POPUP, game)) {
            if (pressIn(intro, kBonusStartButton)) {
                printLine("bonus game started");
                // Starting the count again gives the opened game its own reading time before the
                // first pick.
                _popupFrames = 0;
            }
        } else if (!ScreenDriver::popup(TAG_BONUS_END_POPUP, game)) {
            _bonus.advance(game);
        } else if (Node* end = ScreenDriver::popup(TAG_BONUS_END_POPUP, game)) {
            // The popup may stay on screen for a while after its button was tapped; the flag
            // prevents a second tap and a second report.
            if (!_bonusClosed) {
                std::string won;
                for (engine::Label* label : testsupport::all<engine::Label>(end))
                    if (won.empty()) won = amountOf(label);
                if (pressIn(end, kBonusBackButton)) {
                    printLine("bonus game over: won " + (won.empty() ? std::string("0") : won) + " in " +
                              itos(_bonus.picks()) + " picks");
                    _bonusClosed = true;
                }
            }
        }
        return true;
    }
    if (_inBonus) {
        // Sliding back in: the win bar takes the bonus in once the machine is back, and counts up
        // to a larger amount (a smaller one it shows at once).
        auto* win = dynamic_cast<NumberLabel*>(ScreenDriver::labelOnPicture(machine, "ui/game/bar_score"));
        // The shown amount is compared with the label's target, so with a target of 12,500 and
        // 9,000 on display the machine is not settled yet. Without a win bar, readiness alone
        // decides.
        const long long shown = win ? NumberLabel::parseShown(win->getString()) : 0;
        const bool settled = readyToSpin(machine) && (!win || shown >= win->targetNumber);
        // The limit keeps the step from hanging when the bar never reaches its target: the 90th
        // unsettled frame goes on with whatever is shown.
        if (!settled && ++_framesBack < kBackFrames) return true;
        _inBonus = false;
        _bonusClosed = false;
        // This meets the bonus goal. There is no return here, so a popup already on the machine is
        // handled in the same frame.
        _bonusBack = true;
        _framesBack = 0;
        printLine("back at the machine: total win " + toScoreString(shown));
    }

    struct Popup {
        int tag;
        const char* name;
        const char* button;
    };
    // The order decides which popup is answered first when several are up, since the loop deals
    // with one per call. The middle column is only the name used in the printed line.
    static const Popup popups[] = {
        {TAG_CHEST_POPUP, "chest", kBackButton},
        {TAG_LEVEL_UP_POPUP, "level-up", kBackButton},
        {TAG_JACKPOT_POPUP, "jackpot", kBackButton},
        {TAG_MEGA_WIN_POPUP, "mega win", kBackButton},
        {TAG_FIVE_OF_A_KIND_POPUP, "five of a kind", kBackButton},
        {TAG_FREE_SPIN_RESULT, "free-spin result", kBonusBackButton},
    };
    for (const Popup& popup : popups) {
        Node* shown = machine->getChildByTag(popup.tag);
        if (!shown) continue;
        if (++_popupFrames < kReadFrames) return true;
        // The count stays above the limit while the button cannot be pressed, so the tap is tried
        // again on the next frame without another reading time.
        if (!pressIn(shown, popup.button)) return true;
        _popupFrames = 0;
        if (popup.tag == TAG_FREE_SPIN_RESULT) {
            printFormat("free-spin series over: %d spins, won %s", _seriesSpins, toScoreString(_seriesWin).c_str());
            // The series ends with its result popup, not when the bar goes, so answers that arrive
            // in between still count as free spins.
            _seriesClosed = true;
            _inSeries = false;
        }
        printLine(std::string(popup.name) + " popup closed");
        return true;
    }
    // With nothing on screen the count starts over, so the next popup gets its full reading time.
    _popupFrames = 0;
    return false;
}

SlotPlayer::Progress SlotPlayer::advance(std::string& error) {
    SlotGameScene* machine = runningMachine();
    if (!machine) {
        error = "no slot machine on screen";
        return Progress::Fail;
    }
    reportAnswers();
    // A free-spin series shows its bar with the spins to play for as long as it lasts.
    Node* bar = ScreenDriver::popup(TAG_FREE_SPIN_BAR, machine);
    // Only the bar's appearance opens a series. A bar that outlasts the closed result popup is
    // still marked in _barShown and does not start a second one.
    if (bar && !_barShown && !_inSeries) {
        _inSeries = true;
        _seriesSpins = 0;
        _seriesWin = 0;
        auto* count = dynamic_cast<engine::Label*>(bar->getChildByTag(TAG_FREE_SPIN_COUNT));
        printLine("free-spin series: " + std::string(count ? count->getString() : "?") + " spins to play");
    }
    _barShown = bar != nullptr;
    if (answerPopups(machine)) return Progress::Wait;

    const bool ready = readyToSpin(machine);
    // A tap has taken effect when the machine stops being ready or a new answer has been counted.
    // The second test catches a spin so quick that no frame saw the button change: with 3 spins at
    // the tap and 4 now, it has been played.
    if (_tapped) {
        if (!ready || _spins > _spinsAtTap) {
            _tapped = false;
        } else if (++_framesSinceTap > kStartFrames) {
            error = "the spin did not start";
            return Progress::Fail;
        }
        return Progress::Wait;
    }
    if (!ready) return Progress::Wait;
    // The goal is tested before the limit, so one reached with the last allowed spin still
    // succeeds.
    if (goalReached()) return Progress::Done;
    // Taps are counted here, not answers, so the spins a free-spin series plays by itself do not
    // use up the limit.
    if (_taps >= _maxSpins) {
        error = "not reached in " + itos(_maxSpins) + " spins";
        return Progress::Fail;
    }
    const Model::UserPacket* user = StaticVars::s_userPacket;
    const long long bet = NumberLabel::parseShown(totalBetShown());
    // Checked before the tap, so the step ends with a clear message instead of waiting for a spin
    // that cannot be paid. Coins equal to the bet are enough.
    if (!user || user->coins < bet) {
        error = "the coins do not cover the bet";
        return Progress::Fail;
    }
    ++_taps;
    _tapped = true;
    _framesSinceTap = 0;
    // Keeps the number of spins from before this tap, which the next calls compare with to notice
    // its answer.
    _spinsAtTap = _spins;
    ScriptPlayer::tapCentre(ScreenDriver::button(machine, kSpinButton));
    return Progress::Wait;
}

} // namespace host
