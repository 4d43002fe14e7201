/*
 * Creates autoreleased frames; the shorter creators end in the five-argument one. A frame retains
 * its texture until setTexture or the destructor releases it. One process-wide counter rises with
 * each setName call and each destruction, so a holder compares counts to learn whether a name it
 * saved may be stale.
 */
#include "media/SpriteFrame.h"

#include "media/TextureCache.h"

#include <new>

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: not rotated, no offset, and an original size equal to the rectangle's.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->setTexture(texture);
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

namespace {
uint64_t g_nameChanges = 0;
} // namespace

void SpriteFrame::setName(const std::string& name) {
    _name = SharedString::intern(name); // frame names are few and every draw records the name
    ++g_nameChanges;
}

uint64_t SpriteFrame::nameChanges() { return g_nameChanges; }

SpriteFrame::~SpriteFrame() {
    ++g_nameChanges; // a new frame may take this address
    if (_texture) _texture->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, so the swap can't drop the new
    // one midway.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

} // namespace engine
