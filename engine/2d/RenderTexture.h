#pragma once
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "render/FrameRecord.h"

namespace engine {

// An off-screen target. Draws made between begin() and end() (sprites visited by hand) are executed
// at end() into this texture's own record, each with its blend function, so the texture can be used
// at once. The texture has exactly the requested size.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    virtual bool initWithWidthAndHeight(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Forgets what was drawn.
    void clear(float r, float g, float b, float a);
    bool isCapturing() const { return _capturing; }

    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const { return _texture; }
    // What was drawn into the texture, in execution order.
    const FrameRecord& getRecord() const { return _record; }
    const Color4F& getClearColor() const { return _clearColor; }

    // Shows the texture through its sprite.
    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

protected:
    RenderTexture() = default;

private:
    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    FrameRecord _record;
    Color4F _clearColor{0, 0, 0, 0};
    bool _capturing = false;
};

} // namespace engine
