/*
 * Runs a scene change as a scene of its own, with the outgoing and incoming scenes as children and
 * a coloured quad drawn over the one on show. create() takes the incoming scene, and setOutScene()
 * has to add the outgoing one before the transition enters. After that update() adds up time,
 * while visit() derives both the scene to draw and the quad's opacity from that elapsed value.
 * When the time is up update() just sets a flag; finish() does the teardown and hands the incoming
 * scene back.
 */
#include "2d/TransitionFade.h"

#include "base/Director.h"
#include "base/Log.h"
#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const double kTimeEpsilon = 1e-6;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        engineError("TransitionFade::create: null scene");
        return nullptr;
    }
    TransitionFade* t = new (std::nothrow) TransitionFade();
    if (t && t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        engineError("TransitionFade::initWithDuration: null scene");
        return false;
    }
    if (scene->getParent()) {
        engineError("TransitionFade: the incoming scene already has a parent");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration becomes 0, which the first update() finishes.
    _duration = std::max(0.0f, duration);
    _quadColor = color;
    _inScene = scene;
    addChild(scene);
    return true;
}

TransitionFade::~TransitionFade() = default;

void TransitionFade::setOutScene(Scene* outgoing) {
    // The incoming scene is already a child here, so it is not added a second time as the outgoing
    // one.
    if (outgoing == _inScene) return;
    _outScene = outgoing;
    // Added while this transition is not running: the outgoing scene gets no enter, and the base
    // enter skips it because it is already running.
    if (outgoing) addChild(outgoing);
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (_finished) return;
    _elapsed += std::max(0.0f, dt);
    // Summed float steps can fall just short of the duration; the tolerance stops that from
    // costing one more frame.
    if (_elapsed >= _duration - kTimeEpsilon) _finished = true;
}

uint8_t TransitionFade::getQuadOpacity() const {
    double half = _duration / 2.0;
    // A zero duration has no halves to divide by and shows no quad.
    if (half <= 0) return 0;
    double level = _elapsed < half ? _elapsed / half : 1.0 - (_elapsed - half) / half;
    level = std::min(1.0, std::max(0.0, level));
    return static_cast<uint8_t>(std::lround(level * 255.0));
}

void TransitionFade::visit(Renderer* renderer, const Transform& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    Transform transform = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix();
    director->loadMatrix(transform);
    // The scenes swap at the midpoint, where the quad is at full opacity and hides the change.
    bool firstHalf = _elapsed < _duration / 2.0 - kTimeEpsilon;
    Scene* shown = firstHalf ? _outScene : _inScene;
    if (shown && shown->getParent() == this) shown->visit(renderer, transform, parentFlags);
    // The quad is this node's own draw: colour and opacity of the current time.
    _realColor = _displayedColor = _quadColor;
    _realOpacity = _displayedOpacity = getQuadOpacity();
    FrameEntry& e = renderer->addDraw(this, transform, DrawKind::TransitionQuad);
    e.color = _quadColor;
    e.opacity = _displayedOpacity;
    director->popMatrix();
}

Scene* TransitionFade::finish() {
    Scene* outgoing = _outScene;
    _outScene = nullptr;
    if (outgoing && outgoing->getParent() == this) {
        // Keeps the scene alive through the exit callbacks and the detach.
        outgoing->retain();
        if (outgoing->isRunning()) {
            outgoing->onExitTransitionDidStart();
            outgoing->onExit();
        }
        outgoing->cleanup();
        detachChild(outgoing, false);
        outgoing->release(); // normally its last reference: the outgoing scene dies here
    }
    Scene* incoming = _inScene;
    _inScene = nullptr;
    if (!incoming) return nullptr;
    // This reference goes to the caller. It is taken before the detach, so that losing its parent
    // cannot destroy the scene.
    incoming->retain();
    if (incoming->getParent() == this) detachChild(incoming, false);
    return incoming;
}

} // namespace engine
