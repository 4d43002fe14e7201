#pragma once
// A base screen on a scene of its own, for the tests of the screens.
class CommonLayer;

namespace engine {
class Scene;
}

namespace testsupport {

// A new scene holding a new base screen; `screen` becomes that screen.
engine::Scene* baseScreenScene(CommonLayer*& screen);

} // namespace testsupport
