#include "MatchGameLayer.h"

#include <new>

MatchGameLayer::MatchGameLayer() : BonusGameLayer(2, 1.8f, false) {}

MatchGameLayer::~MatchGameLayer() = default;

MatchGameLayer* MatchGameLayer::create(SlotGameScene* scene, int themeId) {
    MatchGameLayer* layer = new (std::nothrow) MatchGameLayer();
    if (layer && layer->init(scene, themeId)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
