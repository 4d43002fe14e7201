#pragma once
#include "2d/Node.h"

namespace engine {

class Camera;

// The root of a screen: window size, position is the bottom-left corner, and one built-in camera
// child from creation.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;

    Camera* getDefaultCamera() const { return _defaultCamera; }

protected:
    Scene();

    Camera* _defaultCamera = nullptr; // owned through the child list
};

} // namespace engine
