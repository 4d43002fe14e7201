#include "TreasureGameLayer.h"

#include <new>

TreasureGameLayer::TreasureGameLayer() : BonusGameLayer(3, 1.5f, true) {}

TreasureGameLayer::~TreasureGameLayer() = default;

TreasureGameLayer* TreasureGameLayer::create(SlotGameScene* scene, int themeId) { return game::create<TreasureGameLayer>(scene, themeId); }
