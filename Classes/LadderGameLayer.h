#pragma once
// The ladder bonus game of a slot theme (bonus game type 2). Opened by the slot machine over
// itself; reports its win with the report code 1 and hands it back when it closes. Its board
// and rules are still to come: until then START ends the game with nothing won.
#include "BonusGameLayer.h"

class LadderGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made.
    static LadderGameLayer* create(SlotGameScene* scene, int themeId);
    ~LadderGameLayer() override;

protected:
    LadderGameLayer();
    friend struct game::Construct;
};
