#include "2d/LayerColor.h"

#include "base/Director.h"
#include "render/FrameRecord.h"
#include "render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Qualified call: a subclass's init() usually calls initWithColor, never the other way round.
    if (!Layer::init()) return false;
    _realColor = Color3B(color.r, color.g, color.b);
    _realOpacity = color.a;
    updateDisplayedColor(Color3B::WHITE);
    updateDisplayedOpacity(255);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const Transform& transform, uint32_t) {
    // Recorded even when fully transparent: tests read the opacity of the screens' base layers.
    renderer->addDraw(this, transform, DrawKind::ColorLayer);
}

} // namespace engine
