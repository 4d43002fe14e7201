#pragma once
// The treasure bonus game of a slot theme (bonus game type 3). Opened by the slot machine over
// itself; reports its win with the report code 3 and hands it back when it closes. Its board
// and rules are still to come: until then START ends the game with nothing won.
#include "BonusGameLayer.h"

class TreasureGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made.
    static TreasureGameLayer* create(SlotGameScene* scene, int themeId);
    ~TreasureGameLayer() override;

protected:
    TreasureGameLayer();
    friend struct game::Construct;
};
