#pragma once
// The game's push button: a sprite with a press effect, a click sound and a callback.

#include "2d/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace engine

class WqScrollView;

class Button : public engine::Sprite {
public:
    // The press effect. Any other value behaves as NO_EFFECT.
    enum Type : int {
        SCALE_DOWN = 1,
        TINT = 2,
        ZOOM = 3,
        JELLY = 4,
        SQUASH = 5,
        SWAP_IMAGE = 6,
        CHILD_TINT = 7,
        NO_EFFECT = 8,
    };
    using Callback = std::function<void(Button*)>;

    // Null when the image file cannot be loaded.
    static Button* create(const std::string& file, const Callback& callback, Type type);
    // Null when the frame is not in the sprite-frame cache.
    static Button* createWithSpriteFrameName(const std::string& frameName, const Callback& callback, Type type);

    virtual const std::string& getSoundEffect() const { return soundEffect; }
    virtual void setSoundEffect(const std::string& file) { soundEffect = file; }
    virtual bool getIsTouched() const { return isTouched; }
    virtual const std::string& getString() const { return string; }
    virtual void setString(const std::string& text) { string = text; }
    virtual bool getEnable() const { return enable; }
    // Refuses new touches only: a press in progress still completes.
    virtual void setEnable(bool value) { enable = value; }

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;
    using engine::Sprite::setSpriteFrame;
    // An unknown frame name leaves the picture as it is.
    void setSpriteFrame(const std::string& frameName) override;

    void setCallback(const Callback& cb) { callback = cb; }
    void setScrollView(WqScrollView* view) { scrollView = view; }
    void setTouchMargin(float margin) { touchMargin = margin; }
    // Takes effect the next time the button enters the stage.
    void setSwallowsTouch(bool swallow) { swallowsTouch = swallow; }
    void setActiveSprite(const std::string& file) { activeImage = file; }
    Type getType() const { return type; }

    // Runs the callback at once, without effect or sound.
    void forceAction();
    // Ends a press from outside (the release effect only while enabled).
    void forceCancel();
    void selected();
    void unselected();

    // World rectangle that takes touches: the content through the total scale, widened by the
    // margin to the left and downwards.
    engine::Rect getViewRect() const;
    bool isInRect(engine::Touch* touch) const;

    ~Button() override;

protected:
    Button() = default;
    bool setUp(const Callback& cb, Type t);
    void cancelPress();
    // Sideways distance between the touch's start and its current point, measured in the
    // grandparent's space (the parent's when there is no grandparent, the world without a parent).
    float driftOf(engine::Touch* touch) const;

    std::string soundEffect;
    bool isTouched = false;
    std::string string;
    bool enable = true;
    Callback callback;
    bool swallowsTouch = false;
    WqScrollView* scrollView = nullptr;
    Type type = NO_EFFECT;
    float pressOffset = 0;
    std::string normalImage;
    std::string activeImage;
    engine::EventListenerTouchOneByOne* listener = nullptr;
    float touchMargin = 0;
};
