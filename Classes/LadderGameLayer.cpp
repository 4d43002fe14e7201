#include "LadderGameLayer.h"

#include <new>

LadderGameLayer::LadderGameLayer() : BonusGameLayer(1, 1.5f, true) {}

LadderGameLayer::~LadderGameLayer() = default;

LadderGameLayer* LadderGameLayer::create(SlotGameScene* scene, int themeId) { return game::create<LadderGameLayer>(scene, themeId); }
