#include "BonusPlayer.h"

#include "BonusGameLayer.h"
#include "Button.h"
#include "HighLowGameLayer.h"
#include "LadderGameLayer.h"
#include "MatchGameLayer.h"
#include "NodeLookup.h"
#include "Number.h"
#include "NumberLabel.h"
#include "Output.h"
#include "ScreenDriver.h"
#include "ScriptPlayer.h"
#include "TreasureGameLayer.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "media/SpriteFrame.h"

#include <cstdlib>

using engine::Label;
using engine::Node;
using engine::Sprite;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Frames between two picks, as a person looks at the board before the next tap.
const long kPickFrames = 20;

std::string frameOf(const Sprite* sprite) {
    const engine::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    return frame ? frame->getName() : std::string();
}

// The number a "bonus_big_number_N.png" picture shows; 0 for any other.
int bigNumberOf(const Sprite* sprite) {
    const std::string name = frameOf(sprite);
    const std::string head = "bonus_big_number_";
    return name.rfind(head, 0) == 0 ? std::atoi(name.c_str() + head.size()) : 0;
}

std::string labelWin(Node* root, int tag) {
    auto* label = dynamic_cast<NumberLabel*>(root->getChildByTag(tag));
    return label ? toScoreString(label->targetNumber) : "?";
}

// What a picked item or card shows: its amount, or its icon or mark.
std::string revealedOn(Node* item) {
    for (Node* child : item->getChildren()) {
        if (auto* digits = dynamic_cast<Number*>(child)) return "coins " + digits->getString();
        if (auto* label = dynamic_cast<Label*>(child)) return "coins " + label->getString();
    }
    for (Sprite* sprite : testsupport::all<Sprite>(item)) {
        if (sprite == item) continue;
        const std::string picture = testsupport::textureOf(sprite) + frameOf(sprite);
        if (picture.find("lucky_coin") != std::string::npos) return "the lucky coin";
        if (picture.find("skull") != std::string::npos) return "the bomb";
        if (picture.find("num_fail") != std::string::npos) return "FAIL";
    }
    return "nothing";
}

} // namespace

void BonusPlayer::reset() { *this = BonusPlayer(); }

void BonusPlayer::report(BonusGameLayer* game) {
    Node* root = game->rootNode;
    if (dynamic_cast<LadderGameLayer*>(game)) {
        printFormat("pick %d: %s, win %s", _picks, revealedOn(_picked).c_str(), labelWin(root, TAG_LADDER_WIN_LABEL).c_str());
    } else if (dynamic_cast<MatchGameLayer*>(game)) {
        auto* face = dynamic_cast<Sprite*>(_picked->getChildByTag(TAG_MATCH_TILE_FACE));
        std::string digits;
        if (face)
            for (Node* child : face->getChildren())
                if (auto* n = dynamic_cast<Number*>(child)) digits = n->getString();
        // The face is named by the theme and the kind: "bonus_item_T_K.png".
        const std::string name = frameOf(face);
        const std::size_t bar = name.rfind('_');
        const int kind = bar == std::string::npos ? 0 : std::atoi(name.c_str() + bar + 1);
        printFormat("pick %d: kind %d, coins %s", _picks, kind, digits.empty() ? "?" : digits.c_str());
    } else if (dynamic_cast<TreasureGameLayer*>(game)) {
        printFormat("pick %d: %s, win %s", _picks, revealedOn(_picked).c_str(), labelWin(root, TAG_TREASURE_WIN_LABEL).c_str());
    }
}

Button* BonusPlayer::nextPick(BonusGameLayer* game, std::string& what) {
    Node* root = game->rootNode;
    if (dynamic_cast<HighLowGameLayer*>(game)) {
        auto* higher = dynamic_cast<Button*>(root->getChildByTag(TAG_HIGHLOW_HIGHER));
        auto* lower = dynamic_cast<Button*>(root->getChildByTag(TAG_HIGHLOW_LOWER));
        if (!ScreenDriver::pressable(higher) || !ScreenDriver::pressable(lower)) return nullptr;
        // The kept number flew beside the buttons: the one big number on the board itself.
        int kept = 0;
        for (Node* child : root->getChildren())
            if (int n = bigNumberOf(dynamic_cast<Sprite*>(child))) kept = n;
        _kept = kept;
        // Four numbers lie above 5 and four below: either way is as good for a kept 5.
        const bool up = kept <= 5;
        what = std::string(up ? "HIGHER" : "LOWER");
        return up ? higher : lower;
    }
    for (Node* child : root->getChildren()) {
        auto* button = dynamic_cast<Button*>(child);
        if (ScreenDriver::pressable(button)) return button;
    }
    return nullptr;
}

void BonusPlayer::advance(BonusGameLayer* game) {
    if (!game) return;
    if (dynamic_cast<HighLowGameLayer*>(game)) {
        // A guess's line waits for the reel to stop: the message under it says how it went.
        if (!_guess.empty()) {
            Node* window = game->rootNode->getChildByTag(TAG_HIGHLOW_REEL_WINDOW);
            const bool right = ScreenDriver::label("Great! You guess right!", game) != nullptr;
            const bool wrong = ScreenDriver::label("Uh-oh. You guess wrong.", game) != nullptr;
            if (!right && !wrong) return;
            int drawn = 0;
            for (Sprite* sprite : testsupport::all<Sprite>(window))
                if (int n = bigNumberOf(sprite)) drawn = n;
            std::string reached = _reached;
            if (Node* table = game->rootNode->getChildByTag(TAG_HIGHLOW_TABLE))
                for (Label* row : testsupport::all<Label>(table)) {
                    const engine::Color4B c = row->getTextColor();
                    if (row->getTag() >= TAG_HIGHLOW_ROW_LABEL && c.r == 255 && c.g == 255 && c.b == 0) reached = row->getString();
                }
            _reached = reached;
            printFormat("guess %d: kept %d, %s, drew %d: %s, win %s", _picks, _kept, _guess.c_str(), drawn,
                        right ? "right" : "wrong", reached.empty() ? "?" : reached.c_str());
            _guess.clear();
        }
    } else if (_picked) {
        report(game);
        _picked = nullptr;
    }
    if (++_frames < kPickFrames) return;
    std::string what;
    Button* pick = nextPick(game, what);
    if (!pick) return;
    // Before the first guess the first row's prize is held: its label is the win so far.
    if (_picks == 0)
        if (Node* table = game->rootNode->getChildByTag(TAG_HIGHLOW_TABLE))
            if (auto* first = dynamic_cast<Label*>(table->getChildByTag(TAG_HIGHLOW_ROW_LABEL))) _reached = first->getString();
    _frames = 0;
    ++_picks;
    ScriptPlayer::tapCentre(pick);
    if (dynamic_cast<HighLowGameLayer*>(game))
        _guess = what;
    else
        _picked = pick;
}

} // namespace host
