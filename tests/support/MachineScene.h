#pragma once
// A slot machine on a scene of its own, for the tests of the machine.
class SlotGameScene;

namespace engine {
class Scene;
}

namespace testsupport {

// A new scene holding theme `theme`'s machine, its reel count taken from the theme list; null
// when the machine cannot be made. `machine` becomes the machine, or null.
engine::Scene* machineScene(int theme, SlotGameScene*& machine);

} // namespace testsupport
