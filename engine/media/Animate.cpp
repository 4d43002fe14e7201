/*
 * Maps the action's progress to a frame index and sets that frame on the target sprite when the
 * index changes. startWithTarget forgets the last index and may retain the sprite's current frame,
 * which stop then puts back.
 */
#include "media/Animate.h"

#include "2d/Sprite.h"

#include <cmath>
#include <new>

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* action = new (std::nothrow) Animate();
    if (!action) return nullptr;
    animation->retain();
    action->_animation = animation;
    // Fixed here, so later changes to the animation's delay or loops don't alter it: 4 frames at
    // 0.1 s, looped 3 times, give 1.2 s.
    double duration = animation->getDuration() * animation->getLoops();
    action->initWithDuration(static_cast<float>(duration));
    action->autorelease();
    return action;
}

Animate::~Animate() {
    if (_original) _original->release();
    if (_animation) _animation->release();
}

Animate* Animate::clone() const { return create(_animation); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shown = -1;
    if (_original) {
        _original->release();
        _original = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame() && sprite->getSpriteFrame()) {
        _original = sprite->getSpriteFrame();
        _original->retain();
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _original && _animation->getRestoreOriginalFrame()) sprite->setSpriteFrame(_original);
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (frames.empty() || !sprite) return;
    const long count = static_cast<long>(frames.size());
    const double loops = _animation->getLoops();
    long index;
    // The wrap below would turn the very end into frame 0.
    if (t >= 1.0f) {
        index = count - 1;
    } else {
        // The double clock when t came from it: a million-loop animation stays on the frame grid.
        double units = double(t) * double(count) * loops;
        // With a 0.1 s delay, 0.3 s elapsed can divide to just under 3; the added 1e-6 lifts it to
        // frame 3.
        const float delay = _animation->getDelayPerUnit();
        if (_duration > 0 && delay > 0 && std::fabs(_elapsed / _duration - double(t)) < 1e-6)
            units = _elapsed / delay + 1e-6;
        if (units < 0) units = 0;
        // Wraps over the loops: 9.5 units with 4 frames become 9, then frame 1.
        index = static_cast<long>(std::fmod(std::floor(units), double(count)));
    }
    if (index == _shown) return;
    _shown = index;
    sprite->setSpriteFrame(frames.at(static_cast<std::size_t>(index)));
}

} // namespace engine

