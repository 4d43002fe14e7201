#pragma once
#include "2d/Node.h"
#include "media/SpriteFrame.h"
#include "media/Texture2D.h"

#include <string>

namespace engine {

// A picture: a whole image, a rectangle of one, or a sprite frame. An empty sprite (create())
// has no texture, size (0, 0), and draws nothing but still visits its children.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the file is missing or not a decodable image.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // Null when the frame is not in the frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // Shows the whole new image; content size = its size. A missing file changes nothing (logged).
    virtual void setTexture(const std::string& file);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // Shows that rectangle of the current texture; content size = its size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }

    // Shows the frame; content size = its original size. An unknown name changes nothing.
    virtual void setSpriteFrame(const std::string& name);
    virtual void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == _spriteFrame; }

    // Mirror the picture; the bounding box does not change.
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // One sprite entry per draw (texture key, frame name, flips, blend); nothing when empty.
    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

    ~Sprite() override;

protected:
    Sprite();

    void showFrame(SpriteFrame* frame);

    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    Rect _rect;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend;

private:
    // The frame name the last draw recorded, read again only when the frame or a name changed.
    SharedString _drawnFrameName;
    const SpriteFrame* _drawnFrame = nullptr;
    uint64_t _drawnNameChanges = 0;
};

} // namespace engine
