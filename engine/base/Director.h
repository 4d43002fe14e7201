#pragma once
#include "base/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class GLView;

// Owns the frame: step(dt) runs the main-thread queue, the scheduler, the actions, the pending
// scene change, the walk and render, and drains the autorelease pool.
class Director {
public:
    static Director* getInstance();

    // One frame. dt may be 0.
    void step(float dt);
    uint64_t getTotalFrames() const;

    Scene* getRunningScene() const;
    // Applied in the scene-change phase of the next step.
    void runWithScene(Scene* scene);
    // Applied in the scene-change phase of this step (or the next when called after it).
    void replaceScene(Scene* scene);
    bool isTransitioning() const;

    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setAnimationInterval(double interval);
    double getAnimationInterval() const;
    void stopAnimation();
    // The next dt the host passes after this is 0.
    void startAnimation();
    bool isAnimating() const;
    // True once after startAnimation: the host's next dt must be 0.
    bool consumeNextDeltaTimeZero();

    GLView* getOpenGLView() const;
    void setOpenGLView(GLView* view);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;
    Renderer* getRenderer() const;

    // Any thread; FIFO; drained at the start of the next step.
    void runOnMainThread(std::function<void()> task);
    // Runs every task queued before the call (tasks queued meanwhile wait).
    void drainMainQueue();
    std::size_t pendingMainThreadTasks() const;
    bool isMainThread() const;
    // The calling thread becomes the main thread (the host and test fixtures call this).
    void setMainThread();

    // Model-view stack for visit overrides.
    void pushMatrix();
    void loadMatrix(const Transform& t);
    void popMatrix();
    const Transform& getMatrix() const;

    // Test teardown: drop the running scene, pending changes, timers, actions, listeners, queue.
    void reset();

private:
    Director();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
