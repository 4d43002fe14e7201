/*
 * Collects line segments in node space and, on each draw, turns every one into its own frame entry
 * in world space. Segments stay in the list between draws until clear() empties it.
 */
#include "2d/DrawNode.h"

#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include <algorithm>
#include <new>

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new (std::nothrow) DrawNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    _segments.push_back({from, to, radius, color});
}

void DrawNode::draw(Renderer* renderer, const Transform& transform, uint32_t) {
    if (!renderer) return;
    for (const Segment& s : _segments) {
        FrameEntry& entry = renderer->addDraw(this, transform, DrawKind::DrawSegment);
        entry.from = transform.apply(s.from);
        entry.to = transform.apply(s.to);
        entry.radius = s.radius;
        entry.segmentColor = s.color;
        // The area the stroke covers: the end points' bounds widened by the radius.
        float x0 = std::min(entry.from.x, entry.to.x) - s.radius, x1 = std::max(entry.from.x, entry.to.x) + s.radius;
        float y0 = std::min(entry.from.y, entry.to.y) - s.radius, y1 = std::max(entry.from.y, entry.to.y) + s.radius;
        // A level stroke from (10, 20) to (50, 20) with radius 2 gives Rect(8, 18, 44, 4); without
        // the radius its height would be 0.
        entry.worldRect = Rect(x0, y0, x1 - x0, y1 - y0);
        // The corners go round the rectangle from (x0, y0), along x first.
        entry.quad[0] = Vec2(x0, y0);
        entry.quad[1] = Vec2(x1, y0);
        entry.quad[2] = Vec2(x1, y1);
        entry.quad[3] = Vec2(x0, y1);
    }
}

} // namespace engine
