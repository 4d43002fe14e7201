#include "render/FrameRecord.h"

#include "2d/Node.h"

#include <cmath>

namespace engine {

FrameEntry FrameEntry::make(const Node* node, const Transform& worldTransform, DrawKind kind) {
    FrameEntry e;
    e.kind = kind;
    if (!node) return e;
    e.node = WeakNodeRef(const_cast<Node*>(node));
    e.className = node->getDescriptionShared();
    e.tag = node->getTag();
    e.tagPath = node->getTagPathShared();
    const Size& size = node->getContentSize();
    e.quad[0] = worldTransform.apply(Vec2(0, 0));
    e.quad[1] = worldTransform.apply(Vec2(size.width, 0));
    e.quad[2] = worldTransform.apply(Vec2(size.width, size.height));
    e.quad[3] = worldTransform.apply(Vec2(0, size.height));
    e.worldRect = worldTransform.apply(Rect(0, 0, size.width, size.height));
    e.color = node->getDisplayedColor();
    e.opacity = node->getDisplayedOpacity();
    e.globalZ = node->getGlobalZOrder();
    return e;
}

namespace {
bool isEmpty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

Rect unite(const Rect& a, const Rect& b) {
    float x0 = std::fmin(a.getMinX(), b.getMinX()), y0 = std::fmin(a.getMinY(), b.getMinY());
    float x1 = std::fmax(a.getMaxX(), b.getMaxX()), y1 = std::fmax(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
} // namespace

std::vector<const FrameEntry*> FrameRecord::entriesOf(const Node* node) const {
    std::vector<const FrameEntry*> out;
    if (!node) return out;
    for (const auto& e : entries)
        if (e.node.get() == node) out.push_back(&e);
    return out;
}

bool FrameRecord::wasDrawn(const Node* node) const { return !entriesOf(node).empty(); }

Rect FrameRecord::visibleArea(const Node* node) const {
    Rect area = Rect::ZERO;
    bool any = false;
    for (const FrameEntry* e : entriesOf(node)) {
        if (isEmpty(e->visibleRect)) continue;
        area = any ? unite(area, e->visibleRect) : e->visibleRect;
        any = true;
    }
    return area;
}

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

std::vector<const FrameEntry*> FrameRecord::byText(const std::string& text) const {
    std::vector<const FrameEntry*> out;
    for (const auto& e : entries)
        if (e.kind == DrawKind::Label && e.text == text) out.push_back(&e);
    return out;
}

} // namespace engine
