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
// whatever the names and texts it records. The fields every draw writes come first; those that
// only some kinds use (text style, line rects, clip rect, segment and particle fields) come last,
// so that a big frame of sprites writes a few lines of each entry, not all of it.
struct FrameEntry {
    WeakNodeRef node;
    SharedString className;
    SharedString tagPath;
    int tag = -1;
    DrawKind kind = DrawKind::Sprite;

    // Source: texture key or frame name; label text and font.
    SharedString texture;
    SharedString frameName;
    SharedString text;
    SharedString font;

    // Geometry: world quad corners (bl, br, tr, tl) and its axis-aligned rect; the world rect
    // intersected with the scissor when on.
    Vec2 quad[4];
    Rect worldRect;
    Rect visibleRect;

    Color3B color;
    uint8_t opacity = 255;
    bool flippedX = false, flippedY = false;
    bool scissorEnabled = false; // the clip in force at execution

private:
    // False only while the fields below are known to hold their defaults (see assign).
    bool _extrasSet = true;

public:
    BlendFunc blend;
    float globalZ = 0;
    int order = 0; // order of execution within the frame
    uint64_t frameNumber = 0;

    // Labels: text style, and with a box each line's world rect.
    float fontSize = 0;
    int outlineWidth = 0;
    Color4B textColor;
    std::vector<Rect> lineRects;

    Rect scissorRect; // when the scissor is on

    // Draw segments: end points in the world, radius, colour.
    Vec2 from, to;
    float radius = 0;
    Color4F segmentColor;
    Color4F startColor, endColor; // particles

    // An entry for a node's draw: node handle, class name, tag and tag path, the quad of its content
    // rect (0, 0, w, h) through the world transform, displayed colour and opacity, global z.
    static FrameEntry make(const Node* node, const Transform& worldTransform, DrawKind kind);
    // Makes this entry what make() returns, in place: strings already held stay untouched, the
    // line rects keep their room. The kind-specific fields at the end are reset only when this
    // entry may have set them: after this, a draw of a kind other than Label, Particles and
    // DrawSegment sets none of them (Renderer::addDraw's callers keep to that).
    void assign(const Node* node, const Transform& worldTransform, DrawKind kind);
    // The same with the text and font given: a label drawn again over its own last entry touches
    // no string count at all.
    void assign(const Node* node, const Transform& worldTransform, DrawKind kind, const SharedString& text,
                const SharedString& font);
    // Records the clip in force: whether the scissor is on, its rect, and the visible part of the
    // world rect.
    void setClip(bool enabled, const Rect& scissor);

private:
    friend class Renderer;
    friend class DrawCommand;
    // Entries made or changed outside assign may hold anything below.
    void markExtrasSet() { _extrasSet = true; }
    bool extrasAtDefaults() const;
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
