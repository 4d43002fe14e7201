#include "HighLowGameLayer.h"

#include <new>

HighLowGameLayer::HighLowGameLayer() : BonusGameLayer(4, 0.5f, true) {}

HighLowGameLayer::~HighLowGameLayer() = default;

HighLowGameLayer* HighLowGameLayer::create(SlotGameScene* scene, int themeId) { return game::create<HighLowGameLayer>(scene, themeId); }
