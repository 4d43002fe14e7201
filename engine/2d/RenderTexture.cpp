/*
 * Captures draws into a texture's own record and shows that texture through a sprite. begin pushes
 * the record as the renderer's target and end pops it, so the calls must be paired; _capturing
 * turns a repeated begin or a stray end into a log line.
 */
#include "2d/RenderTexture.h"

#include "base/Director.h"
#include "base/Log.h"
#include "render/Renderer.h"

#include <atomic>
#include <new>
#include <string>

namespace engine {

namespace {
std::atomic<unsigned> g_serial{0};
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* target = new (std::nothrow) RenderTexture();
    if (target && target->initWithWidthAndHeight(width, height)) {
        target->autorelease();
        return target;
    }
    delete target;
    return nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (width <= 0 || height <= 0 || !Node::init()) return false;
    const Size size{float(width), float(height)};
    // The serial number gives each target its own texture name, starting at RenderTexture#1.
    _texture = Texture2D::create("RenderTexture#" + std::to_string(++g_serial), size);
    if (!_texture) return false;
    _texture->retain();
    _sprite = Sprite::createWithTexture(_texture);
    // On failure create deletes the object, and the destructor releases the texture retained
    // above.
    if (!_sprite) return false;
    _sprite->retain();
    // The sprite's anchor is its centre, so half the size puts its corner at this node's origin:
    // (32, 16) for 64 by 32.
    _sprite->setPosition(size.width / 2, size.height / 2);
    setContentSize(size);
    return true;
}

RenderTexture::~RenderTexture() {
    // A capture left open would write into this record after it is gone.
    if (_capturing) end();
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

void RenderTexture::begin() {
    if (_capturing) {
        log("RenderTexture::begin: already capturing");
        return;
    }
    _capturing = true;
    Director::getInstance()->getRenderer()->pushTarget(&_record);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    if (!_capturing) {
        log("RenderTexture::end: begin was not called");
        return;
    }
    _capturing = false;
    Director::getInstance()->getRenderer()->popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    _clearColor = Color4F(r, g, b, a);
    _record.clear();
}

void RenderTexture::draw(Renderer* renderer, const Transform& transform, uint32_t flags) {
    if (_sprite) _sprite->visit(renderer, transform, flags);
}

} // namespace engine
