#include "TreasureGameLayer.h"

#include <new>

TreasureGameLayer::TreasureGameLayer() : BonusGameLayer(3, 1.5f, true) {}

TreasureGameLayer::~TreasureGameLayer() = default;

TreasureGameLayer* TreasureGameLayer::create(SlotGameScene* scene, int themeId) {
    TreasureGameLayer* layer = new (std::nothrow) TreasureGameLayer();
    if (layer && layer->init(scene, themeId)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
