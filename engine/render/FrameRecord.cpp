/*
 * Fills draw entries in place and answers questions about a recorded frame. An entry is first
 * assigned from its node, which sets the geometry, and then given its clip, which derives the
 * visible part from that geometry. A flag on the entry tracks whether the rarely used fields may
 * differ from their defaults, so that a reused entry can skip resetting them. The queries scan the
 * entries in execution order and return pointers into that vector, which stop being valid once it
 * is changed.
 */
#include "render/FrameRecord.h"

#include "2d/Node.h"

#include <cmath>

namespace engine {

FrameEntry FrameEntry::make(const Node* node, const Transform& worldTransform, DrawKind kind) {
    FrameEntry e;
    e.assign(node, worldTransform, kind);
    e.markExtrasSet(); // the caller may set anything on it
    return e;
}

namespace {
// The kinds whose draws may write the trailing fields after assign. A kind missing here would
// leave its values behind for the next draw that reuses the entry.
bool usesExtras(DrawKind kind) {
    return kind == DrawKind::Label || kind == DrawKind::Particles || kind == DrawKind::DrawSegment;
}
} // namespace

// Compares with a fresh entry, so the defaults are those of the struct. A trailing field added
// there belongs here and in the reset inside assign as well.
bool FrameEntry::extrasAtDefaults() const {
    const FrameEntry fresh;
    return fontSize == fresh.fontSize && outlineWidth == fresh.outlineWidth && textColor == fresh.textColor &&
           lineRects.empty() && scissorRect == fresh.scissorRect && from == fresh.from && to == fresh.to &&
           radius == fresh.radius && segmentColor == fresh.segmentColor && startColor == fresh.startColor &&
           endColor == fresh.endColor;
}

// Needs worldRect to be set already. With a world rect of (0, 0, 100, 50) and a scissor of (80, 0,
// 100, 100), the visible rect is (80, 0, 20, 50); without overlap it is Rect::ZERO. The scissor
// argument is ignored when the clip is off.
void FrameEntry::setClip(bool enabled, const Rect& scissor) {
    scissorEnabled = enabled;
    if (enabled) {
        scissorRect = scissor;
        // The clip rect is one of the trailing fields, so even a sprite must have it reset at the
        // next assign.
        _extrasSet = true;
        Rect visible = worldRect.intersection(scissor);
        visibleRect = visible.size.width > 0 && visible.size.height > 0 ? visible : Rect::ZERO;
    } else {
        if (_extrasSet) scissorRect = Rect::ZERO; // otherwise it is already
        visibleRect = worldRect;
    }
}

void FrameEntry::assign(const Node* node, const Transform& worldTransform, DrawKind drawKind) {
    static const SharedString none;
    assign(node, worldTransform, drawKind, none, none);
}

void FrameEntry::assign(const Node* node, const Transform& worldTransform, DrawKind drawKind,
                        const SharedString& drawnText, const SharedString& drawnFont) {
    static const SharedString none;
    kind = drawKind;
    texture = none;
    frameName = none;
    text = drawnText;
    font = drawnFont;
    // The kind-specific fields live in lines of their own: touched only when they may differ.
    if (_extrasSet) {
        fontSize = 0;
        outlineWidth = 0;
        textColor = Color4B();
        lineRects.clear();
        scissorRect = Rect();
        from = to = Vec2();
        radius = 0;
        segmentColor = startColor = endColor = Color4F();
    }
    // Must follow the reset above, which depends on what the entry's previous use left. After a
    // label, a sprite resets the fields and clears the flag, and a second unclipped sprite then
    // skips the reset.
    _extrasSet = usesExtras(drawKind);
    flippedX = flippedY = false;
    scissorEnabled = false;
    // Stays empty until setClip computes it.
    visibleRect = Rect();
    blend = BlendFunc();
    order = 0;
    frameNumber = 0;
    // Without a node, the fields taken from it return to their defaults, so nothing of the entry's
    // previous node remains.
    if (!node) {
        this->node.reset(nullptr);
        className = none;
        tag = -1;
        tagPath = none;
        for (Vec2& corner : quad) corner = Vec2();
        worldRect = Rect();
        color = Color3B();
        opacity = 255;
        globalZ = 0;
        return;
    }
    this->node.reset(const_cast<Node*>(node));
    className = node->getDescriptionShared();
    tag = node->getTag();
    tagPath = node->getTagPathShared();
    const Size& size = node->getContentSize();
    // The corners are transformed one by one, so a rotated node keeps its slanted outline here
    // while worldRect is upright.
    quad[0] = worldTransform.apply(Vec2(0, 0));
    quad[1] = worldTransform.apply(Vec2(size.width, 0));
    quad[2] = worldTransform.apply(Vec2(size.width, size.height));
    quad[3] = worldTransform.apply(Vec2(0, size.height));
    worldRect = worldTransform.apply(Rect(0, 0, size.width, size.height));
    color = node->getDisplayedColor();
    opacity = node->getDisplayedOpacity();
    globalZ = node->getGlobalZOrder();
}

namespace {
// Written as negated comparisons so that a NaN size counts as empty too.
bool isEmpty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

// The smallest box around both, including any gap: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0,
// 30, 15).
Rect unite(const Rect& a, const Rect& b) {
    float x0 = std::fmin(a.getMinX(), b.getMinX()), y0 = std::fmin(a.getMinY(), b.getMinY());
    float x1 = std::fmax(a.getMaxX(), b.getMaxX()), y1 = std::fmax(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
} // namespace

std::vector<const FrameEntry*> FrameRecord::entriesOf(const Node* node) const {
    std::vector<const FrameEntry*> out;
    // Entries recorded without a node would otherwise match a null argument.
    if (!node) return out;
    for (const auto& e : entries)
        if (e.node.get() == node) out.push_back(&e);
    return out;
}

// True even for a draw that the scissor hid completely, where visibleArea gives Rect::ZERO.
bool FrameRecord::wasDrawn(const Node* node) const { return !entriesOf(node).empty(); }

Rect FrameRecord::visibleArea(const Node* node) const {
    Rect area = Rect::ZERO;
    bool any = false;
    for (const FrameEntry* e : entriesOf(node)) {
        if (isEmpty(e->visibleRect)) continue;
        // The first visible rect replaces the zero rect. Uniting with it would stretch the area to
        // the origin: (50, 50, 10, 10) would become (0, 0, 60, 60).
        area = any ? unite(area, e->visibleRect) : e->visibleRect;
        any = true;
    }
    return area;
}

// The first clipped draw in execution order decides. When there is none, the caller's rect is left
// unchanged.
bool FrameRecord::clipInForce(const Node* node, Rect* scissor) const {
    for (const FrameEntry* e : entriesOf(node)) {
        if (!e->scissorEnabled) continue;
        if (scissor) *scissor = e->scissorRect;
        return true;
    }
    return false;
}

std::vector<const FrameEntry*> FrameRecord::byTagPath(const std::string& path) const {
    std::vector<const FrameEntry*> out;
    for (const auto& e : entries)
        if (e.tagPath == path) out.push_back(&e);
    return out;
}

std::vector<const FrameEntry*> FrameRecord::byKind(DrawKind kind) const {
    std::vector<const FrameEntry*> out;
    for (const auto& e : entries)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

// Matches the whole text exactly, and labels only, since assign can store a text on an entry of
// another kind.
std::vector<const FrameEntry*> FrameRecord::byText(const std::string& text) const {
    std::vector<const FrameEntry*> out;
    for (const auto& e : entries)
        if (e.kind == DrawKind::Label && e.text == text) out.push_back(&e);
    return out;
}

} // namespace engine
