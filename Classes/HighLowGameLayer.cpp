#include "HighLowGameLayer.h"

#include <new>

HighLowGameLayer::HighLowGameLayer() : BonusGameLayer(4, 0.5f, true) {}

HighLowGameLayer::~HighLowGameLayer() = default;

HighLowGameLayer* HighLowGameLayer::create(SlotGameScene* scene, int themeId) {
    HighLowGameLayer* layer = new (std::nothrow) HighLowGameLayer();
    if (layer && layer->init(scene, themeId)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
