#pragma once
// A transparent colour layer that clips its children to its own rectangle on the screen with the
// scissor test. Panels nest: an inner panel clips to the overlap of both rectangles.

#include "2d/LayerColor.h"
#include "render/Renderer.h"

class ScissorPanel : public engine::LayerColor {
public:
    // Placed by its lower left corner; null when the layer cannot be set up.
    static ScissorPanel* create(const engine::Size& size);

    // The panel's rectangle in world points (rotation and skew ignored).
    engine::Rect getViewRect() const;

    void visit(engine::Renderer* renderer, const engine::Transform& parentTransform, uint32_t parentFlags) override;

    // Queue the clip-on / clip-off commands at the panel's global z.
    void beforeDraw(engine::Renderer* renderer);
    void afterDraw(engine::Renderer* renderer);
    // Run by the renderer when it executes the queue.
    void onBeforeDraw();
    void onAfterDraw();

    ~ScissorPanel() override;

protected:
    ScissorPanel() = default;
    bool initWithSize(const engine::Size& size);

    engine::Rect enclosingClip;
    bool restoresEnclosingClip = false;
    engine::CustomCommand clipOnCommand;
    engine::CustomCommand clipOffCommand;
};
