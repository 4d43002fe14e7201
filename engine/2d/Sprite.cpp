/*
 * Creates sprites from files, textures or sprite frames and records them for drawing. The
 * factories pass an init method to build, and a plain texture is first wrapped in a SpriteFrame,
 * so every picture arrives through showFrame. That method updates frame, texture, rectangle and
 * content size together, which keeps them consistent. Later changes take the same path, and draw
 * reads the result.
 */
#include "2d/Sprite.h"

#include "base/Log.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include <new>

namespace engine {

namespace {

// Returns an autoreleased sprite or null. When init fails, the delete runs the destructor, which
// releases whatever frame or texture was already retained.
template <class Init>
Sprite* build(Sprite* sprite, Init init) {
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

} // namespace

// Gives a sprite with no picture; draw skips it until a frame or texture is set.
Sprite* Sprite::create() {
    return build(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return build(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return build(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return build(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return build(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    // The sprite holds separate references to the frame and its texture, both taken in showFrame,
    // so both are released.
    if (_spriteFrame) _spriteFrame->release();
    if (_texture) _texture->release();
}

// The init... functions call the plain Node step (not the virtual init) so a subclass's own init
// may call them without recursing.
bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: image missing or not decodable: %s", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: image missing or not decodable: %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // The frame is checked first because showFrame uses it without a null check.
    if (!frame || !Node::init()) return false;
    showFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->getContentSize();
    // Covers the whole texture, with the rectangle taken from its content size.
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !Node::init()) return false;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, Vec2::ZERO, rect.size);
    if (!frame) return false;
    showFrame(frame);
    return true;
}

// The frame must not be null. Its texture may be, in which case the sprite's old texture is
// released and none is held.
void Sprite::showFrame(SpriteFrame* frame) {
    // Showing the same frame again leaves the reference count alone, but texture, rectangle and
    // size are still read again, so changes made to the frame since then take effect.
    if (frame != _spriteFrame) {
        frame->retain();
        if (_spriteFrame) _spriteFrame->release();
        _spriteFrame = frame;
    }
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        // Retained before the old texture is released, so the new one is held throughout the swap.
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    _rect = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite::setTexture: image missing or not decodable: %s", file.c_str());
        // A failed load leaves the current picture in place.
        return;
    }
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    // Null is ignored and does not clear the picture.
    if (!texture) return;
    Size size = texture->getContentSize();
    // The new frame spans the full texture, so a part chosen earlier with setTextureRect is lost.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
    if (frame) showFrame(frame);
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!_texture) return;
    // Builds a new frame over the current texture and leaves the old frame unmodified, since other
    // sprites may share it. Without a texture there is nothing to cut from, and the call does
    // nothing.
    SpriteFrame* frame = SpriteFrame::createWithTexture(_texture, rect);
    if (frame) showFrame(frame);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite::setSpriteFrame: no sprite frame named %s", name.c_str());
        return;
    }
    // Once the name is found, the pointer overload does the switch. An unknown name is logged and
    // the old frame stays.
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame) showFrame(frame);
}

void Sprite::draw(Renderer* renderer, const Transform& transform, uint32_t) {
    // Either a texture or a frame is enough to record an entry; with neither, the sprite is empty.
    if (!renderer || (!_texture && !_spriteFrame)) return;
    FrameEntry& entry = renderer->addDraw(this, transform, DrawKind::Sprite);
    if (_texture) entry.texture = _texture->getPathShared();
    // The frame name is kept between draws and fetched again only when the sprite has another
    // frame or the value of SpriteFrame::nameChanges() differs. Without the second test, a frame
    // renamed while on show would keep its old name in the record.
    if (_spriteFrame != _drawnFrame || SpriteFrame::nameChanges() != _drawnNameChanges) {
        _drawnFrame = _spriteFrame;
        _drawnNameChanges = SpriteFrame::nameChanges();
        // A sprite without a frame records an empty name, replacing the one left from an earlier
        // frame.
        _drawnFrameName = _spriteFrame ? _spriteFrame->getNameShared() : SharedString();
    }
    entry.frameName = _drawnFrameName;
    entry.flippedX = _flippedX;
    entry.flippedY = _flippedY;
    entry.blend = _blend;
}

} // namespace engine
