/*
 * A transparent layer that cuts off its children at its own rectangle with the OpenGL scissor
 * test. Visiting only queues work: one command that switches the clip on, then the panel and its
 * children, then one that switches it off or restores an outer clip. The OpenGL calls happen
 * later, when the renderer runs the two callbacks, which pass the outer clip along in members.
 */
#include "ScissorPanel.h"

#include "WqLib.h"

#include "base/Director.h"
#include "render/GLView.h"

#include <algorithm>
#include <new>

using namespace engine;

ScissorPanel* ScissorPanel::create(const Size& size) {
    ScissorPanel* panel = new (std::nothrow) ScissorPanel();
    if (panel && panel->initWithSize(size)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool ScissorPanel::initWithSize(const Size& size) {
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

ScissorPanel::~ScissorPanel() = default;

Rect ScissorPanel::getViewRect() const { return worldRectOf(this); }

void ScissorPanel::visit(Renderer* renderer, const Transform& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    Transform transform = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    // The matrix pushed here must be popped at the end, so nothing between the two may return
    // early.
    director->pushMatrix();
    director->loadMatrix(transform);

    beforeDraw(renderer);
    const std::vector<Node*>& list = _children.raw();
    std::size_t i = 0;
    for (; i < list.size() && list[i]->getLocalZOrder() < 0; ++i) list[i]->visit(renderer, transform, parentFlags);
    draw(renderer, transform, parentFlags);
    for (; i < list.size(); ++i) list[i]->visit(renderer, transform, parentFlags);
    afterDraw(renderer);

    director->popMatrix();
}

void ScissorPanel::beforeDraw(Renderer* renderer) {
    clipOnCommand.init(getGlobalZOrder());
    // The command is a member because the renderer gets its address and runs it after visit has
    // returned; a local one would be gone by then.
    clipOnCommand.func = [this]() { onBeforeDraw(); };
    renderer->addCommand(&clipOnCommand);
}

void ScissorPanel::afterDraw(Renderer* renderer) {
    clipOffCommand.init(getGlobalZOrder());
    clipOffCommand.func = [this]() { onAfterDraw(); };
    renderer->addCommand(&clipOffCommand);
}

void ScissorPanel::onBeforeDraw() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Reset on each run, as the flag still holds the result of the previous frame.
    restoresEnclosingClip = false;
    const Rect rect = getViewRect();
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        restoresEnclosingClip = true;
        // Saved so that onAfterDraw can give the outer panel its clip back for whatever it draws
        // next.
        enclosingClip = view->getScissorRect();
        if (rect.intersectsRect(enclosingClip)) {
            // The overlap of both rectangles keeps an inner panel from drawing outside the outer
            // one: 50 to 250 inside 0 to 200 leaves 50 to 200, a width of 150.
            const float left = std::max(rect.getMinX(), enclosingClip.getMinX());
            const float bottom = std::max(rect.getMinY(), enclosingClip.getMinY());
            const float right = std::min(rect.getMaxX(), enclosingClip.getMaxX());
            const float top = std::min(rect.getMaxY(), enclosingClip.getMaxY());
            view->setScissorInPoints(left, bottom, right - left, top - bottom);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
}

void ScissorPanel::onAfterDraw() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Switching the test off here would leave the remaining children of an outer panel unclipped.
    if (restoresEnclosingClip) {
        view->setScissorInPoints(enclosingClip.origin.x, enclosingClip.origin.y, enclosingClip.size.width,
                                 enclosingClip.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}
