/*
 * Steps through the game one frame per call: Open, Start, then Guess and Flip in turn, Take if a
 * win is to be collected, End and Back. _frames counts the calls since the last phase change and
 * serves both the pause before a press and the time-out, so each change of phase has to zero it.
 * The game layer is looked up afresh each frame because it comes and goes during the run. begin()
 * sets up a new run.
 */
#include "DoublePlayer.h"

#include "Button.h"
#include "DoubleGameLayer.h"
#include "GameConstants.h"
#include "NodeLookup.h"
#include "NumberLabel.h"
#include "Output.h"
#include "ScreenDriver.h"
#include "ScriptPlayer.h"
#include "SlotGameScene.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"

#include <algorithm>

using engine::Node;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Frames the player looks at the screen before each press.
const long kLookFrames = 30;
// Frames a phase may take before the step fails (the flip takes 2 s, the report a round trip).
const long kPhaseFrames = 60 * 20;

SlotGameScene* machine() { return ScreenDriver::screen<SlotGameScene>(); }

// Null without a scene, without the popup, or when the node under that tag is of another type.
DoubleGameLayer* game() {
    engine::Scene* scene = ScreenDriver::scene();
    return scene ? dynamic_cast<DoubleGameLayer*>(ScreenDriver::popup(TAG_DOUBLE_GAME_LAYER, scene)) : nullptr;
}

// The amount shown by the first label of a node that shows one ("12,500"), "" without one.
std::string amountIn(Node* root) {
    // Text with other characters, such as a caption, is passed over, and so is an empty label.
    for (engine::Label* label : testsupport::all<engine::Label>(root)) {
        const std::string& text = label->getString();
        if (!text.empty() && text.find_first_not_of("0123456789,") == std::string::npos) return text;
    }
    return "";
}

// The card drawn last: the face-up card stacked highest.
std::string drawnCard(DoubleGameLayer* layer) {
    // On equal heights the first child found stays on top. The picture's folder is cut off, so
    // "a/b/card.png" is printed as "card.png", and "?" stands for no card at all.
    const DoubleGameCard* top = nullptr;
    for (Node* child : layer->rootNode->getChildren())
        if (auto* card = dynamic_cast<DoubleGameCard*>(child))
            if (!top || card->getLocalZOrder() > top->getLocalZOrder()) top = card;
    if (!top) return "?";
    const std::string face = testsupport::textureOf(top);
    const std::size_t slash = face.rfind('/');
    return slash == std::string::npos ? face : face.substr(slash + 1);
}

// The amount a counting label is on its way to: its target while it counts up, else its text.
long long amountShown(const NumberLabel* label) {
    // A label running from 0 to 500 that reads 120 counts as 500. Going down, the text itself is
    // returned, so a loss is seen as 0 only once the label reads 0. A null label also gives 0.
    if (!label) return 0;
    const long long shown = NumberLabel::parseShown(label->getString());
    return shown < label->targetNumber && label->getNumberOfRunningActions() > 0 ? label->targetNumber : shown;
}

Button* guessButton(DoubleGameLayer* layer, int tag) { return dynamic_cast<Button*>(layer->rootNode->getChildByTag(tag)); }

// The end popup: the one modal layer on the game once the intro has gone.
Node* endPopup(DoubleGameLayer* layer) {
    // The popup is known by its back button; the intro is left out by its tag.
    for (Node* child : layer->getChildren())
        if (child->getTag() != TAG_DOUBLE_INTRO_POPUP && ScreenDriver::button(child, "ui/bonus/btn_bonus_back.png")) return child;
    return nullptr;
}

} // namespace

void DoublePlayer::begin(int guesses) {
    *this = DoublePlayer();
    // Keeps the number between 1 and 5: 0 becomes 1 and 9 becomes 5.
    _guesses = std::max(1, std::min(guesses, 5));
}

DoublePlayer::Progress DoublePlayer::advance(std::string& error) {
    // The limit is 1200 calls within one phase, not for the whole game.
    if (++_frames > kPhaseFrames) {
        error = "the double-up game stood still";
        return Progress::Fail;
    }
    DoubleGameLayer* layer = game();
    switch (_phase) {
    case Phase::Open: {
        SlotGameScene* slot = machine();
        Button* button = slot ? ScreenDriver::button(slot, "ui/game/btn_double.png") : nullptr;
        if (!ScreenDriver::pressable(button)) {
            // After 120 frames without a pressable button the offer is taken as absent, well
            // before the general time-out, so a spin without a double-up fails quickly.
            if (_frames > kLookFrames * 4) {
                error = "no double-up offered";
                return Progress::Fail;
            }
            return Progress::Wait;
        }
        if (_frames < kLookFrames) return Progress::Wait;
        ScriptPlayer::tapCentre(button);
        _phase = Phase::Start;
        _frames = 0;
        return Progress::Wait;
    }
    case Phase::Start: {
        if (!layer || _frames < kLookFrames) return Progress::Wait;
        Node* intro = layer->getChildByTag(TAG_DOUBLE_INTRO_POPUP);
        Button* start = intro ? ScreenDriver::button(intro, "ui/bonus/btn_bonus_start.png") : nullptr;
        if (!ScreenDriver::pressable(start)) return Progress::Wait;
        printLine("double-up: stake " + (layer->winLabel ? layer->winLabel->getString() : std::string("?")));
        ScriptPlayer::tapCentre(start);
        _phase = Phase::Guess;
        _frames = 0;
        return Progress::Wait;
    }
    case Phase::Guess: {
        if (!layer) return Progress::Wait;
        // _made holds the guesses already made, so 0 and 2 pick red, 1 and 3 black.
        const int tag = _made % 2 == 0 ? TAG_DOUBLE_BET_RED : TAG_DOUBLE_BET_BLACK;
        Button* button = guessButton(layer, tag);
        if (!ScreenDriver::pressable(button) || _frames < kLookFrames) return Progress::Wait;
        // Counted before the flip, so in the Flip phase an odd _made means the guess was red.
        ++_made;
        ScriptPlayer::tapCentre(button);
        _phase = Phase::Flip;
        _frames = 0;
        return Progress::Wait;
    }
    case Phase::Flip: {
        if (!layer) return Progress::Wait;
        // The flip has ended when the buttons are back, or when the game went to its report.
        // A lost guess shows 0 as its flip ends.
        const bool back = ScreenDriver::pressable(guessButton(layer, TAG_DOUBLE_BET_RED));
        // Any one of three signs ends the wait: the red button is pressable again, the end popup
        // is up, or the win reads 0.
        const bool over = endPopup(layer) != nullptr;
        const long long shown = amountShown(layer->winLabel);
        if (!back && !over && shown != 0) return Progress::Wait;
        // A win above 0 is what marks the guess as right; the card itself is only printed, not
        // judged.
        const bool right = shown > 0;
        printFormat("guess %d: %s, drew %s: %s, win %s", _made, _made % 2 == 1 ? "RED" : "BLACK", drawnCard(layer).c_str(),
                    right ? "right" : "wrong", toScoreString(right ? shown : 0).c_str());
        _frames = 0;
        // Checked before the guess count: after a loss, or once the end popup is up, there is no
        // win to take, so Take is skipped even when the last wanted guess has been made.
        if (!right || over)
            _phase = Phase::End;
        else if (_made >= _guesses)
            _phase = Phase::Take;
        else
            _phase = Phase::Guess;
        return Progress::Wait;
    }
    case Phase::Take: {
        if (!layer) return Progress::Wait;
        auto* take = dynamic_cast<Button*>(layer->rootNode->getChildByTag(TAG_DOUBLE_TAKE_WIN));
        // TAKE WIN pops in over half a second once the guess is shown.
        if (!ScreenDriver::pressable(take) || take->getScale() < 1.0f || _frames < kLookFrames) return Progress::Wait;
        ScriptPlayer::tapCentre(take);
        printLine("double-up: win taken");
        _phase = Phase::End;
        _frames = 0;
        return Progress::Wait;
    }
    case Phase::End: {
        if (!layer) return Progress::Wait;
        Node* popup = endPopup(layer);
        if (!popup || _frames < kLookFrames) return Progress::Wait;
        Button* back = ScreenDriver::button(popup, "ui/bonus/btn_bonus_back.png");
        if (!ScreenDriver::pressable(back) || back->getScale() < 1.0f) return Progress::Wait;
        // The amount is read before the tap, as the tap closes the popup that shows it.
        const std::string won = amountIn(popup);
        ScriptPlayer::tapCentre(back);
        printLine("double-up over: won " + (won.empty() ? std::string("0") : won));
        _phase = Phase::Back;
        _frames = 0;
        return Progress::Wait;
    }
    case Phase::Back: {
        SlotGameScene* slot = machine();
        // The layer must be gone and the machine visible again before its win is read.
        if (layer || !slot || !ScreenDriver::visibleOnStage(slot) || _frames < kLookFrames) return Progress::Wait;
        auto* win = dynamic_cast<NumberLabel*>(ScreenDriver::labelOnPicture(slot, "ui/game/bar_score"));
        // Waits for the count to finish, so the printed total is the final one and not a value on
        // the way. Without the label the total is printed as 0.
        if (win && win->getNumberOfRunningActions() > 0) return Progress::Wait;
        const long long shown = win ? NumberLabel::parseShown(win->getString()) : 0;
        printLine("back at the machine: total win " + toScoreString(shown));
        return Progress::Done;
    }
    }
    return Progress::Wait;
}

} // namespace host
