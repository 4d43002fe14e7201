#pragma once
#include "base/Ref.h"
#include "base/SharedString.h"
#include "base/Types.h"
#include "base/WeakNodeRef.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Node;

enum class DrawKind { Sprite, Label, ColorLayer, ProgressTimer, Particles, DrawSegment, TransitionQuad };

// One draw of the recorded frame. Its strings are shared, not copied: an entry costs the same
// whatever the names and texts it records.
struct FrameEntry {
    WeakNodeRef node;
    SharedString className;
    int tag = -1;
    SharedString tagPath;
    DrawKind kind = DrawKind::Sprite;

    // Source: texture key or frame name; label text and style.
    SharedString texture;
    SharedString frameName;
    SharedString text;
    SharedString font;
    float fontSize = 0;
    int outlineWidth = 0;
    Color4B textColor;
    std::vector<Rect> lineRects; // labels with a box: each line's world rect

    // Geometry: world quad corners (bl, br, tr, tl) and its axis-aligned rect.
    Vec2 quad[4];
    Rect worldRect;
    bool flippedX = false, flippedY = false;

    Color3B color;
    uint8_t opacity = 255;

    // Clip in force at execution.
    bool scissorEnabled = false;
    Rect scissorRect;
    Rect visibleRect; // world rect intersected with the scissor when on

    // Draw segments: end points in the world, radius, colour.
    Vec2 from, to;
    float radius = 0;
    Color4F segmentColor;
    Color4F startColor, endColor; // particles

    BlendFunc blend;
    float globalZ = 0;
    int order = 0;          // order of execution within the frame
    uint64_t frameNumber = 0;

    // An entry for a node's draw: node handle, class name, tag and tag path, the quad of its content
    // rect (0, 0, w, h) through the world transform, displayed colour and opacity, global z.
    static FrameEntry make(const Node* node, const Transform& worldTransform, DrawKind kind);
    // Makes this entry what make() returns, in place: strings already held stay untouched, the
    // line rects keep their room.
    void assign(const Node* node, const Transform& worldTransform, DrawKind kind);
    // The same with the text and font given: a label drawn again over its own last entry touches
    // no string count at all.
    void assign(const Node* node, const Transform& worldTransform, DrawKind kind, const SharedString& text,
                const SharedString& font);
};

// The draws of one frame (or of one render texture), in execution order.
class FrameRecord {
public:
    std::vector<FrameEntry> entries;
    uint64_t frameNumber = 0;

    void clear() { entries.clear(); }
    std::vector<const FrameEntry*> entriesOf(const Node* node) const;
    bool wasDrawn(const Node* node) const;
    // Union of the visible rects of the node's draws; Rect::ZERO when not drawn.
    Rect visibleArea(const Node* node) const;
    // True when one of the node's draws ran with the scissor on; that draw's rect goes to `scissor`.
    bool clipInForce(const Node* node, Rect* scissor = nullptr) const;
    std::vector<const FrameEntry*> byTagPath(const std::string& path) const;
    std::vector<const FrameEntry*> byKind(DrawKind kind) const;
    std::vector<const FrameEntry*> byText(const std::string& text) const;
};

} // namespace engine
