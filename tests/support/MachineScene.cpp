/*
 * Builds a theme's slot scene and picks the machine out of the scene's direct children.
 */
#include "MachineScene.h"

#include "SlotGameScene.h"
#include "StaticVars.h"

#include "2d/Scene.h"

namespace testsupport {

engine::Scene* machineScene(int theme, SlotGameScene*& machine) {
    machine = nullptr;
    // Themes count from 1, the list from 0: with 20 entries, 20 reads index 19 and 21 gives null.
    if (theme < 1 || theme > static_cast<int>(StaticVars::s_themePacket.size())) return nullptr;
    engine::Scene* scene = SlotGameScene::scene(theme, StaticVars::s_themePacket.at(theme - 1)->columnCount);
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<SlotGameScene*>(child)) machine = found;
    return scene;
}

} // namespace testsupport
