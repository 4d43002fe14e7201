#pragma once
#include "2d/Node.h"
#include "2d/Sprite.h"

namespace engine {

// Shows a share of its sprite. BAR: with change rate (1, 0) and midpoint m, the visible part is the
// horizontal range [m.x − m.x·f, m.x + (1 − m.x)·f] of the width, f = percentage / 100 (likewise on y).
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    virtual bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to [0, 1] on each axis.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }

    // Swaps the picture; the content size follows the sprite.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }

    // The visible part in node space.
    Rect getVisibleRect() const;

    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

protected:
    ProgressTimer();

    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    Vec2 _midpoint = Vec2(0.5f, 0.5f);
    Vec2 _barChangeRate = Vec2(1, 1);
    float _percentage = 0;
    bool _reverse = false;
};

} // namespace engine
