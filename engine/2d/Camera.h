#pragma once
#include "2d/Node.h"

namespace engine {

// The scene's built-in camera: a plain child that draws nothing and takes no touches.
class Camera : public Node {
public:
    ENGINE_CREATE_FUNC(Camera)

    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

protected:
    Camera() = default;
};

} // namespace engine
