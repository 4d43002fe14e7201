#include "LadderGameLayer.h"

#include <new>

LadderGameLayer::LadderGameLayer() : BonusGameLayer(1, 1.5f, true) {}

LadderGameLayer::~LadderGameLayer() = default;

LadderGameLayer* LadderGameLayer::create(SlotGameScene* scene, int themeId) {
    LadderGameLayer* layer = new (std::nothrow) LadderGameLayer();
    if (layer && layer->init(scene, themeId)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
