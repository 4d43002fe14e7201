#include "MatchGameLayer.h"

#include <new>

MatchGameLayer::MatchGameLayer() : BonusGameLayer(2, 1.8f, false) {}

MatchGameLayer::~MatchGameLayer() = default;

MatchGameLayer* MatchGameLayer::create(SlotGameScene* scene, int themeId) { return game::create<MatchGameLayer>(scene, themeId); }
