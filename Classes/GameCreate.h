#pragma once
// The two-phase construction of the game's screens, popups and widgets. game::create<T>(args...)
// makes a T, runs its init(args...) and hands it back autoreleased, or null when init fails;
// game::scene<T>(args...) puts a new T::create(args...) into a new engine scene, or null when the
// layer cannot be made. A class that keeps its constructor protected lets them build it with
// `friend struct game::Construct;`.
#include "2d/Scene.h"

#include <new>
#include <utility>

namespace game {

struct Construct {
    template <class T>
    static T* allocate() {
        return new (std::nothrow) T();
    }
};

template <class T, class... Args>
T* create(Args&&... args) {
    T* object = Construct::allocate<T>();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

template <class T, class... Args>
engine::Scene* scene(Args&&... args) {
    T* layer = T::create(std::forward<Args>(args)...);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

} // namespace game
