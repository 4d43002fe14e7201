#pragma once
#include "base/Ref.h"
#include "base/Types.h"

#include <string>
#include <vector>

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The window: frame size and the scissor state. Points equal pixels.
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    const std::string& getName() const { return _name; }

    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frameSize; }
    Size getVisibleSize() const { return _frameSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    bool isScissorEnabled() const { return _scissorEnabled; }
    void setScissorEnabled(bool enabled);
    // The last rectangle set, initially the window.
    Rect getScissorRect() const { return _scissorRect; }
    void setScissorInPoints(float x, float y, float w, float h);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Every scissor call in order, for tests: enable, disable and rectangles.
    struct GLCall {
        enum Kind { EnableScissor, DisableScissor, ScissorRect } kind;
        Rect rect;
    };
    const std::vector<GLCall>& getCalls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    explicit GLView(const std::string& name);
    std::string _name;
    Size _frameSize{960, 640};
    bool _scissorEnabled = false;
    Rect _scissorRect{0, 0, 960, 640};
    bool _scissorRectSet = false; // until set, the scissor rect follows the window
    std::vector<GLCall> _calls;
};

// A small GL shim for the scissor test, routed into the current GL view.
enum : unsigned { GL_SCISSOR_TEST = 0x0C11 };
void glEnable(unsigned cap);
void glDisable(unsigned cap);
bool glIsEnabled(unsigned cap);

} // namespace engine
