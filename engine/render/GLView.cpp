/*
 * Keeps the window size and scissor state in memory and logs each scissor change. The free gl
 * functions forward to the Director's current view; they ignore capabilities other than the
 * scissor test and do nothing without a view.
 */
#include "render/GLView.h"

#include "base/Director.h"

#include <new>

namespace engine {

namespace {
// Shared by all views and kept apart from them, so it can be set before one is created.
GLContextAttrs g_contextAttrs;

GLView* currentView() { return Director::getInstance()->getOpenGLView(); }
} // namespace

GLView::GLView(const std::string& name) : _name(name) {}

GLView* GLView::create(const std::string& name) {
    auto* view = new (std::nothrow) GLView(name);
    if (view) view->autorelease();
    return view;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Once a rectangle has been set explicitly, resizing leaves it alone.
    if (!_scissorRectSet) _scissorRect = Rect(0, 0, width, height);
}

void GLView::setScissorEnabled(bool enabled) {
    _scissorEnabled = enabled;
    // Logged even when the state does not change, with the rectangle as it stands.
    _calls.push_back({enabled ? GLCall::EnableScissor : GLCall::DisableScissor, _scissorRect});
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    _scissorRect = Rect(x, y, w, h);
    _scissorRectSet = true;
    _calls.push_back({GLCall::ScissorRect, _scissorRect});
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void glEnable(unsigned cap) {
    GLView* view = currentView();
    if (view && cap == GL_SCISSOR_TEST) view->setScissorEnabled(true);
}

void glDisable(unsigned cap) {
    GLView* view = currentView();
    if (view && cap == GL_SCISSOR_TEST) view->setScissorEnabled(false);
}

bool glIsEnabled(unsigned cap) {
    GLView* view = currentView();
    return view && cap == GL_SCISSOR_TEST && view->isScissorEnabled();
}

} // namespace engine
