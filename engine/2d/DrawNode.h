#pragma once
#include "2d/Node.h"

#include <vector>

namespace engine {

// Line segments in node space, each recorded with its world end points, radius and colour.
class DrawNode : public Node {
public:
    struct Segment {
        Vec2 from, to;
        float radius;
        Color4F color;
    };

    static DrawNode* create();
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear() { _segments.clear(); }
    const std::vector<Segment>& getSegments() const { return _segments; }

    // One segment entry per segment.
    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

protected:
    DrawNode() = default;

private:
    std::vector<Segment> _segments;
};

} // namespace engine
