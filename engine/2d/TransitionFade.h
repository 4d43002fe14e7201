#pragma once
#include "2d/Scene.h"

namespace engine {

// A scene change through a full-window colour quad. While it runs it is the running scene: the
// incoming scene has entered, the outgoing one still runs and is drawn for the first half under a
// rising quad, then the incoming one under a falling quad. The Director finishes it.
class TransitionFade : public Scene {
public:
    // Null scene: engine error, returns null.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    double getElapsed() const { return _elapsed; }
    bool isFinished() const { return _finished; }
    // Opacity of the quad for the current time: 0 → 255 over the first half, 255 → 0 over the second.
    uint8_t getQuadOpacity() const;
    const Color3B& getQuadColor() const { return _quadColor; }

    // Director side. The running scene (may be null) is held here until the end, without exit.
    void setOutScene(Scene* outgoing);
    // Exits, cleans up and releases the outgoing scene, and detaches the incoming one without an
    // exit. Returns the incoming scene with one reference owned by the caller.
    Scene* finish();

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Transform& parentTransform, uint32_t parentFlags) override;

protected:
    TransitionFade() = default;
    ~TransitionFade() override;

    Scene* _inScene = nullptr;  // child
    Scene* _outScene = nullptr; // child while the transition runs
    float _duration = 0;
    double _elapsed = 0;
    bool _finished = false;
    Color3B _quadColor = Color3B::BLACK;
};

} // namespace engine
