#pragma once
// The high-low bonus game of a slot theme (bonus game type 4). Opened by the slot machine over
// itself; reports its win with the report code 4 and hands it back when it closes. Its board
// and rules are still to come: until then START ends the game with nothing won.
#include "BonusGameLayer.h"

class HighLowGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made.
    static HighLowGameLayer* create(SlotGameScene* scene, int themeId);
    ~HighLowGameLayer() override;

protected:
    HighLowGameLayer();
    friend struct game::Construct;
};
