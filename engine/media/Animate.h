#pragma once
#include "actions/ActionInterval.h"
#include "media/Animation.h"

namespace engine {

class Sprite;

// Plays an animation on a sprite: duration = frames × delay × loops. At the end the sprite keeps the
// last frame, unless the animation restores the original one. No frames: a no-op of zero duration.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation; }
    // Index of the frame shown last, or -1.
    long getCurrentFrameIndex() const { return _shown; }

protected:
    Animate() = default;

private:
    Animation* _animation = nullptr;
    SpriteFrame* _original = nullptr;
    long _shown = -1;
};

} // namespace engine
