#pragma once
// The match bonus game of a slot theme (bonus game type 1). Opened by the slot machine over
// itself; reports its win with the report code 2 and hands it back when it closes. Its board
// and rules are still to come: until then START ends the game with nothing won.
#include "BonusGameLayer.h"

class MatchGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made.
    static MatchGameLayer* create(SlotGameScene* scene, int themeId);
    ~MatchGameLayer() override;

protected:
    MatchGameLayer();
    friend struct game::Construct;
};
