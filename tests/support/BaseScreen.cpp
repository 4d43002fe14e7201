/*
 * Builds a scene holding one fresh CommonLayer and hands both to the caller.
 */
#include "BaseScreen.h"

#include "CommonLayer.h"

#include "2d/Scene.h"

namespace testsupport {

engine::Scene* baseScreenScene(CommonLayer*& screen) {
    engine::Scene* scene = engine::Scene::create();
    screen = CommonLayer::create();
    scene->addChild(screen);
    return scene;
}

} // namespace testsupport
