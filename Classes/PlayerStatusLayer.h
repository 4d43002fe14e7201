#pragma once
// The player status panel at the right of a bingo round: how many bingos are left, how many
// opponents play, and the list of the round's winners in the order of their bingos (avatar,
// place and "Bingo!"), the first at the top. A plain display that the round screen and the
// player's cards tell what to show; it also holds the count of the player's own bingos.
#include "GameCreate.h"

#include "2d/LayerColor.h"

#include <string>

namespace engine {
class Label;
}

class WqScrollView;

class PlayerStatusLayer : public engine::LayerColor {
public:
    // The full panel's height; a shorter one raises its bottom piece and shortens the list.
    static constexpr float kFullHeight = 318;
    // The flashing of the bingos left, and the white it ends in (node colours).
    static constexpr engine::Color3B kFlashRed{255, 71, 16};
    static constexpr engine::Color3B kWhite{255, 255, 255};
    static constexpr engine::Color3B kCountColour{247, 252, 93};
    static constexpr engine::Color3B kRowTextColour{59, 26, 9};
    // From this many bingos left down to 1 the count flashes.
    static constexpr int kFlashFrom = 15;
    // Action tags on the count label.
    static constexpr int kBumpActionTag = 1;
    static constexpr int kFlashActionTag = 2;
    // Node tags of a winner row's children.
    static constexpr int kRowAvatarTag = 1;
    static constexpr int kRowPlaceTag = 2;
    static constexpr int kRowSuffixTag = 3;
    static constexpr int kRowBingoTag = 4;

    // The panel at the rectangle's origin, as large as the rectangle; null when it cannot be made.
    static PlayerStatusLayer* create(const engine::Rect& rect);
    using engine::LayerColor::init;
    virtual bool init(const engine::Rect& rect);
    ~PlayerStatusLayer() override = default;

    // Shows the bingos left with a bump. At exactly 15 the count starts flashing red and white
    // and keeps on through 14 to 1; at 0 every action of the count stops and it turns white.
    void setRemainingCount(int count);
    // The number of opponents.
    void setPlayerCount(int count);
    // Appends a winner row and returns its place, counted over every row of the round (from 1).
    // avatarId 0 or more is an opponent's avatar (taken mod 601, 0 the default picture); a
    // negative one is the player, shown with the own cached picture when there is one.
    int addWinner(int avatarId);
    // Dragging of the winner list, and the buttons in its rows, on or off.
    void setEnable(bool enable);

    // The two steps of the flashing; nothing for null.
    void setFontColorRed(engine::Node* node);
    void setFontColorWhite(engine::Node* node);

    // The picture of an opponent's avatar: "ui/profile/00.png" for avatarId mod 601 = 0, else
    // "ui/profile/%02d.jpg" of that remainder.
    static std::string avatarFile(int avatarId);

    // The player's bingos in the round: 0 when built; the player's cards raise it, the round
    // screen reads it. The panel itself never changes it.
    int bingoCount = 0;
    engine::Label* remainingLabel = nullptr;
    engine::Label* playerCountLabel = nullptr;
    WqScrollView* winnerList = nullptr;

protected:
    PlayerStatusLayer() = default;
    friend struct game::Construct;

private:
    // The avatar of a row: an opponent's picture fading in as if arriving, or the player's.
    engine::Node* makeAvatar(int avatarId);
};
