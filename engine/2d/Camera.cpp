#include "2d/Camera.h"

namespace engine {

// The stand-in has one fixed 2D projection: the camera exists for the child count only.
void Camera::draw(Renderer*, const Transform&, uint32_t) {}

} // namespace engine
