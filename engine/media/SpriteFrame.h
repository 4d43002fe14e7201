#pragma once
#include "base/Ref.h"
#include "base/Types.h"
#include "media/Texture2D.h"

#include <cstdint>
#include <string>

namespace engine {

// A rectangle of a texture with its trim offset, rotation and original (untrimmed) size.
// A frame registered by a test may have no texture at all.
class SpriteFrame : public Ref {
public:
    // A rectangle of an image file; null when the file is missing or not decodable.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Vec2& getOffset() const { return _offset; }
    bool isRotated() const { return _rotated; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    // The name it has in the frame cache (recorded with each draw); empty for file frames.
    const std::string& getName() const { return _name.str(); }
    const SharedString& getNameShared() const { return _name; }
    void setName(const std::string& name);
    // Counts name changes and frame destructions, so a holder can keep the name it last read.
    static uint64_t nameChanges();

protected:
    SpriteFrame() = default;

private:
    Texture2D* _texture = nullptr;
    Rect _rect;
    Vec2 _offset;
    bool _rotated = false;
    Size _originalSize;
    SharedString _name;
};

} // namespace engine
