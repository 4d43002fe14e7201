/*
 * Shows part of a sprite according to a percentage. The setters clamp their input, so
 * getVisibleRect can work with shares between 0 and 1 without further checks. draw takes texture,
 * frame name, flips and blend from the sprite, but the geometry from that rectangle and this
 * node's transform. The sprite is retained, not added as a child.
 */
#include "2d/ProgressTimer.h"

#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Visible range [lo, hi] of one axis, as shares of the size.
void axisRange(float midpoint, float rate, float share, float* lo, float* hi) {
    // g is the visible share of this axis. Rate 0 keeps it at 1, the full range; rate 1 makes it
    // follow share. Midpoint 0.5, rate 1 and share 0.25 give 0.375 to 0.625.
    float g = (1 - rate) + rate * share;
    *lo = midpoint - midpoint * g;
    *hi = midpoint + (1 - midpoint) * g;
}
} // namespace

ProgressTimer::ProgressTimer() { _anchorPoint = Vec2(0.5f, 0.5f); }

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new (std::nothrow) ProgressTimer();
    if (timer && timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

void ProgressTimer::setPercentage(float percentage) {
    // NaN counts as 0.
    _percentage = percentage > 0 ? std::min(100.0f, percentage) : 0.0f;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    // Without a sprite the size drops to zero, and draw records nothing.
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

Rect ProgressTimer::getVisibleRect() const {
    const Size& size = _contentSize;
    if (_type != Type::BAR) return Rect(0, 0, size.width, size.height);
    float f = _percentage / 100.0f;
    float x0, x1, y0, y1;
    axisRange(_midpoint.x, _barChangeRate.x, f, &x0, &x1);
    axisRange(_midpoint.y, _barChangeRate.y, f, &y0, &y1);
    // At 25 percent with midpoint (0, 0) and rate (1, 0), a 200 by 20 timer gives a rectangle 50
    // wide and 20 high at the origin.
    return Rect(x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height);
}

void ProgressTimer::draw(Renderer* renderer, const Transform& transform, uint32_t) {
    if (!renderer || !_sprite) return;
    FrameEntry& entry = renderer->addDraw(this, transform, DrawKind::ProgressTimer);
    if (Texture2D* texture = _sprite->getTexture()) entry.texture = texture->getPathShared();
    if (SpriteFrame* frame = _sprite->getSpriteFrame()) entry.frameName = frame->getNameShared();
    entry.flippedX = _sprite->isFlippedX();
    entry.flippedY = _sprite->isFlippedY();
    entry.blend = _sprite->getBlendFunc();
    // The recorded geometry is the filled part only.
    Rect visible = getVisibleRect();
    // The corners go round the rectangle from minimum x and y, each transformed separately so
    // rotation is kept.
    entry.quad[0] = transform.apply(Vec2(visible.getMinX(), visible.getMinY()));
    entry.quad[1] = transform.apply(Vec2(visible.getMaxX(), visible.getMinY()));
    entry.quad[2] = transform.apply(Vec2(visible.getMaxX(), visible.getMaxY()));
    entry.quad[3] = transform.apply(Vec2(visible.getMinX(), visible.getMaxY()));
    entry.worldRect = transform.apply(visible);
    entry.visibleRect = entry.worldRect;
}

} // namespace engine
