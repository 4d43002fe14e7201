#pragma once
#include "2d/Layer.h"

namespace engine {

// A layer that draws one rectangle of its colour at its opacity (the colour's alpha).
class LayerColor : public Layer {
public:
    // Transparent black, window size.
    ENGINE_CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    // Window size.
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
    void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
};

} // namespace engine
