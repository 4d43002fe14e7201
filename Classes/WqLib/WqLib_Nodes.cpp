// Helpers that apply one action, opacity, colour, pause or resume to a whole node tree, and the
// world rectangle of a node.
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "actions/Action.h"
#include "actions/ActionInterval.h"

namespace {

// Looks only at the outermost action: a tint wrapped in a sequence does not count as one, and then
// runs on labels as well.
bool isTint(engine::Action* action) {
    return dynamic_cast<engine::TintTo*>(action) != nullptr || dynamic_cast<engine::TintBy*>(action) != nullptr;
}

bool isLabel(engine::Ref* object) { return dynamic_cast<engine::Label*>(object) != nullptr; }

void runOnTree(engine::Node* node, engine::Action* action, bool tint) {
    // Returns before the loop, so the label's children are passed over too. Other actions do reach
    // labels.
    if (tint && isLabel(node)) return;
    node->runAction(action->clone());
    for (engine::Node* child : node->getChildren()) runOnTree(child, action, tint);
}

void pauseSpriteChildren(engine::Node* node, bool pause) {
    for (engine::Node* child : node->getChildren()) {
        // A child that is not a sprite ends the descent there: sprites below a plain node keep
        // their state.
        if (!dynamic_cast<engine::Sprite*>(child)) continue;
        if (pause)
            child->pause();
        else
            child->resume();
        pauseSpriteChildren(child, pause);
    }
}

} // namespace

void runActionWithChildren(engine::Node* node, engine::Action* action) {
    if (!node || !action) return;
    // The kind is settled once here, since every node gets a clone of the same action.
    runOnTree(node, action, isTint(action));
}

void setOpacityWithChildren(engine::Ref* object, uint8_t opacity) {
    // The cast gives null for a null object as well as for one that is not a node; both are
    // ignored. Labels are included here, unlike in the colour walk.
    auto* node = dynamic_cast<engine::Node*>(object);
    if (!node) return;
    node->setOpacity(opacity);
    for (engine::Node* child : node->getChildren()) setOpacityWithChildren(child, opacity);
}

void setColorWithChildren(engine::Ref* object, const engine::Color3B& color) {
    auto* node = dynamic_cast<engine::Node*>(object);
    if (!node || isLabel(node)) return;
    // A plain node is not coloured itself, but the walk still goes on to its children.
    if (dynamic_cast<engine::Sprite*>(node)) node->setColor(color);
    for (engine::Node* child : node->getChildren()) setColorWithChildren(child, color);
}

void pauseActionWithChildren(engine::Node* node) {
    if (node) pauseSpriteChildren(node, true);
}

void resumeActionWithChildren(engine::Node* node) {
    if (node) pauseSpriteChildren(node, false);
}

engine::Rect worldRectOf(const engine::Node* node) {
    engine::Vec2 origin = node->convertToWorldSpace(engine::Vec2::ZERO);
    float scaleX = node->getScaleX();
    float scaleY = node->getScaleY();
    // Signs multiply along the chain, so a flip in the node and another in a parent cancel out.
    for (const engine::Node* p = node->getParent(); p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    const engine::Size& size = node->getContentSize();
    // With a negative scale the content extends left from the origin. Width 100, scale -0.5 and
    // origin 200 cover 150 to 200, so the origin moves to 150 and the width becomes 50. The shift
    // must come before the sign is turned.
    if (scaleX < 0) {
        origin.x += size.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        origin.y += size.height * scaleY;
        scaleY = -scaleY;
    }
    return engine::Rect(origin.x, origin.y, size.width * scaleX, size.height * scaleY);
}
