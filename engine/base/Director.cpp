#include "base/Director.h"

#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "input/EventDispatcher.h"
#include "platform/Clock.h"
#include "render/GLView.h"
#include "render/Renderer.h"

#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {
const Size kDefaultWinSize(960, 640);
const double kDefaultAnimationInterval = 1.0 / 60.0;

// Where a step is: requests made before the scene-change phase apply in the same step.
enum class Phase { Idle, Queue, Scheduler, Actions, SceneChange, Render, Autorelease };
} // namespace

struct Director::Impl {
    std::unique_ptr<Scheduler> scheduler{new Scheduler};
    std::unique_ptr<ActionManager> actionManager{new ActionManager};
    std::unique_ptr<EventDispatcher> dispatcher{new EventDispatcher};
    std::unique_ptr<Renderer> renderer{new Renderer};
    GLView* view = nullptr;

    Scene* running = nullptr;  // retained
    Scene* pending = nullptr;  // retained; the last request wins
    uint64_t pendingFrom = 0;  // first step whose scene-change phase may apply it
    TransitionFade* transition = nullptr; // == running while a fade runs

    uint64_t frames = 0;
    Phase phase = Phase::Idle;

    mutable std::mutex queueMutex;
    std::deque<std::function<void()>> queue;
    std::thread::id mainThread = std::this_thread::get_id();

    std::vector<Transform> matrices{Transform::identity()};

    double animationInterval = kDefaultAnimationInterval;
    bool animating = true;
    bool nextDeltaZero = false;

    void request(Scene* scene, uint64_t from) {
        scene->retain();
        Scene* old = pending;
        pending = scene;
        pendingFrom = from;
        // A scene that was requested but never ran dies here, without enter or exit.
        if (old) old->release();
    }
    void applySceneChange();
    void finishTransition();
    void replaceDirect(Scene* incoming);
    void startTransition(TransitionFade* fade);
};

void Director::Impl::finishTransition() {
    TransitionFade* fade = transition;
    transition = nullptr;
    Scene* incoming = fade->finish(); // outgoing exits, is cleaned up and released
    running = incoming;                // takes the reference finish() handed over
    fade->onExit();
    fade->cleanup();
    fade->release();
    if (incoming) incoming->onEnterTransitionDidFinish();
    dispatcher->setEnabled(true);
}

void Director::Impl::replaceDirect(Scene* incoming) {
    Scene* outgoing = running;
    running = nullptr;
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release(); // the outgoing destructor runs after the incoming scene was built
    }
    running = incoming;
    incoming->onEnter();
    if (running == incoming) incoming->onEnterTransitionDidFinish();
}

void Director::Impl::startTransition(TransitionFade* fade) {
    Scene* outgoing = running;
    dispatcher->setEnabled(false);
    if (outgoing) outgoing->onExitTransitionDidStart();
    fade->setOutScene(outgoing); // the transition now holds it
    if (outgoing) outgoing->release();
    running = fade;
    transition = fade;
    fade->onEnter(); // the incoming scene enters at once; the outgoing one keeps running
}

void Director::Impl::applySceneChange() {
    if (transition) {
        // Requests made during a fade wait for its end.
        if (!transition->isFinished()) return;
        finishTransition();
    }
    if (!pending || pendingFrom > frames) return;
    Scene* next = pending; // the pending reference becomes the running one
    pending = nullptr;
    if (next == running) {
        engineError("Director: the scene requested is already running");
        next->release();
        return;
    }
    if (auto* fade = dynamic_cast<TransitionFade*>(next)) {
        if (fade->getInScene() == running) {
            engineError("Director: a transition to the running scene");
            next->release();
            return;
        }
        startTransition(fade);
    } else {
        replaceDirect(next);
    }
}

Director* Director::getInstance() {
    // Never destroyed: nodes living in static storage may still reach it at exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : _impl(new Impl) {}

void Director::step(float dt) {
    Impl& d = *_impl;
    if (dt < 0) dt = 0;
    if (Clock::advancesWithSteps()) Clock::advance(dt);
    ++d.frames;
    // Only what was registered before this point advances in this step.
    d.scheduler->markStepStart();
    d.actionManager->beginFrame();

    d.phase = Phase::Queue;
    drainMainQueue();

    d.phase = Phase::Scheduler;
    d.scheduler->update(dt);

    d.phase = Phase::Actions;
    d.actionManager->update(dt);

    d.phase = Phase::SceneChange;
    d.applySceneChange();

    d.phase = Phase::Render;
    d.matrices.assign(1, Transform::identity());
    if (d.running) {
        d.running->retain();
        d.running->visit(d.renderer.get(), Transform::identity(), 0);
        d.running->release();
    }
    d.renderer->render();

    d.phase = Phase::Autorelease;
    AutoreleasePool::drain();
    d.phase = Phase::Idle;
}

uint64_t Director::getTotalFrames() const { return _impl->frames; }

Scene* Director::getRunningScene() const { return _impl->running; }

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        engineError("Director::runWithScene: null scene");
        return;
    }
    // Always the next step's scene-change phase.
    _impl->request(scene, _impl->frames + 1);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        engineError("Director::replaceScene: null scene");
        return;
    }
    Phase p = _impl->phase;
    bool thisStep = p == Phase::Queue || p == Phase::Scheduler || p == Phase::Actions;
    _impl->request(scene, thisStep ? _impl->frames : _impl->frames + 1);
}

bool Director::isTransitioning() const {
    return _impl->transition != nullptr || dynamic_cast<TransitionFade*>(_impl->pending) != nullptr;
}

Size Director::getWinSize() const { return _impl->view ? _impl->view->getFrameSize() : kDefaultWinSize; }
Size Director::getWinSizeInPixels() const { return getWinSize(); }
Size Director::getVisibleSize() const { return getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

void Director::setAnimationInterval(double interval) { _impl->animationInterval = interval; }
double Director::getAnimationInterval() const { return _impl->animationInterval; }
void Director::stopAnimation() { _impl->animating = false; }

void Director::startAnimation() {
    _impl->animating = true;
    _impl->nextDeltaZero = true;
}

bool Director::isAnimating() const { return _impl->animating; }

bool Director::consumeNextDeltaTimeZero() {
    bool zero = _impl->nextDeltaZero;
    _impl->nextDeltaZero = false;
    return zero;
}

GLView* Director::getOpenGLView() const { return _impl->view; }

void Director::setOpenGLView(GLView* view) {
    if (view == _impl->view) return;
    if (view) view->retain();
    GLView* old = _impl->view;
    _impl->view = view;
    if (old) old->release();
}

Scheduler* Director::getScheduler() const { return _impl->scheduler.get(); }
ActionManager* Director::getActionManager() const { return _impl->actionManager.get(); }
EventDispatcher* Director::getEventDispatcher() const { return _impl->dispatcher.get(); }
Renderer* Director::getRenderer() const { return _impl->renderer.get(); }

void Director::runOnMainThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(_impl->queueMutex);
    _impl->queue.push_back(std::move(task));
}

void Director::drainMainQueue() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_impl->queueMutex);
        batch.swap(_impl->queue);
    }
    // Each task is destroyed right after it runs, so what it captured is released here, on the
    // main thread.
    while (!batch.empty()) {
        std::function<void()> task = std::move(batch.front());
        batch.pop_front();
        task();
    }
}

std::size_t Director::pendingMainThreadTasks() const {
    std::lock_guard<std::mutex> lock(_impl->queueMutex);
    return _impl->queue.size();
}

bool Director::isMainThread() const { return std::this_thread::get_id() == _impl->mainThread; }

void Director::setMainThread() { _impl->mainThread = std::this_thread::get_id(); }

void Director::pushMatrix() { _impl->matrices.push_back(_impl->matrices.back()); }

void Director::loadMatrix(const Transform& t) { _impl->matrices.back() = t; }

void Director::popMatrix() {
    if (_impl->matrices.size() > 1) _impl->matrices.pop_back();
}

const Transform& Director::getMatrix() const { return _impl->matrices.back(); }

void Director::reset() {
    Impl& d = *_impl;
    // The running scene (a transition takes both its scenes along) leaves the stage first, while
    // the managers it unregisters from still hold its entries.
    Scene* running = d.running;
    d.running = nullptr;
    d.transition = nullptr;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
        running->release();
    }
    Scene* pending = d.pending;
    d.pending = nullptr;
    if (pending) pending->release();

    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(d.queueMutex);
        dropped.swap(d.queue);
    }
    dropped.clear();

    d.scheduler->reset();
    d.actionManager->reset();
    d.dispatcher->reset();
    d.dispatcher->setEnabled(true);
    d.renderer->reset();
    d.matrices.assign(1, Transform::identity());
    setOpenGLView(nullptr);
    d.animationInterval = kDefaultAnimationInterval;
    d.animating = true;
    d.nextDeltaZero = false;
    d.phase = Phase::Idle;
}

} // namespace engine
