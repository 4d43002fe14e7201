/*
 * A sprite that turns touches into a press effect, a click sound and a callback. It owns a touch
 * listener from entering the stage until leaving it, and the listener forwards to the four touch
 * handlers. A touch that begins inside the button sets isTouched and starts the effect; leaving
 * the button, scrolling its list or drifting sideways cancels the press, and only a press still
 * alive at the end runs the callback. The effect pair, selected and unselected, is chosen by the
 * type given at creation.
 */
#include "Button.h"

#include "WqLib.h"
#include "WqScrollView.h"

#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"
#include "platform/Audio.h"

#include <cmath>
#include <new>

using namespace engine;

namespace {

const char* const kClickSound = "sounds/click.mp3";
const Color3B kPressedTint(200, 200, 200);
// Largest movement, of the scroll view or sideways by the finger, that still counts as a press;
// exactly 20 is accepted.
const float kDriftLimit = 20.0f;

// Takes a reference for the lifetime of a scope, so that a callback may remove the button.
class Hold {
public:
    explicit Hold(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~Hold() { _ref->release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Ref* _ref;
};

// Five scalings of 0.1 s each, so the wobble lasts half a second and comes to rest at the last
// step.
ActionInterval* scaleSteps(const float (&steps)[5]) {
    return Sequence::create(ScaleTo::create(0.1f, steps[0]), ScaleTo::create(0.1f, steps[1]),
                            ScaleTo::create(0.1f, steps[2]), ScaleTo::create(0.1f, steps[3]),
                            ScaleTo::create(0.1f, steps[4]));
}

} // namespace

Button* Button::create(const std::string& file, const Callback& callback, Type type) {
    Button* button = new (std::nothrow) Button();
    if (button && button->initWithFile(file) && button->setUp(callback, type)) {
        // Kept so that SWAP_IMAGE can put this picture back on release.
        button->normalImage = file;
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button* Button::createWithSpriteFrameName(const std::string& frameName, const Callback& callback, Type type) {
    Button* button = new (std::nothrow) Button();
    if (button && button->initWithSpriteFrameName(frameName) && button->setUp(callback, type)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

// Returns true in every case, so that the factories can chain it behind the loading step; it runs
// only once the picture is there.
bool Button::setUp(const Callback& cb, Type t) {
    callback = cb;
    soundEffect = kClickSound;
    type = t;
    return true;
}

Button::~Button() {
    // Normally onExit has already cleared the listener. This covers a button destroyed while it
    // still has one, whose handlers would otherwise point to a dead object.
    if (listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->release();
        listener = nullptr;
    }
}

void Button::onEnter() {
    if (listener) { // entering again without an exit in between: never two listeners
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->release();
    }
    listener = EventListenerTouchOneByOne::create();
    // The button holds its own reference, matched by the release in onExit, in the destructor or
    // on a repeated entry.
    listener->retain();
    listener->setSwallowTouches(swallowsTouch);
    // The handlers capture a bare this, which is valid because the listener is removed before the
    // button goes away.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    Sprite::onEnter();
}

void Button::onExit() {
    if (listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->release();
        listener = nullptr;
    }
    Sprite::onExit();
}

void Button::setSpriteFrame(const std::string& frameName) { Sprite::setSpriteFrame(frameName); }

// Moving the origin by the margin and adding it once to the size leaves the right and top edges in
// place: x 100, width 50 and margin 10 give 90 to 150.
Rect Button::getViewRect() const {
    const Rect rect = worldRectOf(this);
    const float m = touchMargin;
    return Rect(rect.origin.x - m, rect.origin.y - m, rect.size.width + m, rect.size.height + m);
}

bool Button::isInRect(Touch* touch) const { return scrollView && scrollView->containsTouchLocation(touch); }

// Measuring in an ancestor's space makes the limit follow its scale: under a grandparent at scale
// 0.5, a finger moving 12 points sideways has drifted 24 units, which is over the limit of 20.
float Button::driftOf(Touch* touch) const {
    const Node* space = getParent() ? (getParent()->getParent() ? getParent()->getParent() : getParent()) : nullptr;
    Vec2 start = touch->getStartLocation();
    Vec2 now = touch->getLocation();
    if (space) {
        start = space->convertToNodeSpace(start);
        now = space->convertToNodeSpace(now);
    }
    float drift = std::fabs(now.x - start.x);
    // A collapsed space (scale 0) maps every point to infinity: no measurable drift.
    return std::isfinite(drift) ? drift : 0.0f;
}

bool Button::onTouchBegan(Touch* touch, Event*) {
    if (!enable || !isVisible() || !getViewRect().containsPoint(touch->getLocation())) return false;
    // A button scrolled out of its view's visible area can still lie under the finger, so the
    // touch must also hit the view.
    if (scrollView && !isInRect(touch)) {
        isTouched = false;
        return false;
    }
    isTouched = true;
    // The vertical offset at press time is the base for the scroll test in onTouchMoved.
    if (scrollView) pressOffset = scrollView->getOffset().y;
    selected();
    return true;
}

void Button::onTouchMoved(Touch* touch, Event*) {
    bool cancel = false;
    if (isTouched && !getViewRect().containsPoint(touch->getLocation())) cancel = true;
    // The content may move while the finger stays on the button: an offset going from 100 to 121
    // differs by 21 and turns the press into a scroll.
    if (scrollView && std::fabs(pressOffset - scrollView->getOffset().y) > kDriftLimit) cancel = true;
    if (driftOf(touch) > kDriftLimit) cancel = true;
    if (cancel) cancelPress();
}

void Button::onTouchEnded(Touch*, Event*) {
    // A press cancelled on the way ends here, without sound or callback.
    if (!isTouched) return;
    Hold hold(this);
    unselected();
    if (!soundEffect.empty()) Audio::getInstance()->playEffect(soundEffect, false, 1.0f, 0.0f, 1.0f);
    // Cleared before the callback runs, so that code called from there already sees the button as
    // released.
    isTouched = false;
    // A copy: the callback may replace the button's callback or remove the button.
    Callback run = callback;
    if (run) run(this);
}

void Button::onTouchCancelled(Touch*, Event*) { cancelPress(); }

void Button::cancelPress() {
    unselected();
    isTouched = false;
}

// Does not look at enable or isTouched, so it also works on a disabled button; without a callback
// it does nothing.
void Button::forceAction() {
    if (!callback) return;
    Hold hold(this);
    Callback run = callback;
    run(this);
}

// isTouched is cleared even when disabled, so the touch in progress can no longer reach the
// callback.
void Button::forceCancel() {
    if (enable) unselected();
    isTouched = false;
}

// Effects use absolute values rather than factors of the current ones: unselected returns to scale
// 1 and white, whatever the button had before the press.
void Button::selected() {
    switch (type) {
    case SCALE_DOWN:
        runAction(ScaleTo::create(0.1f, 0.8f));
        break;
    case TINT:
        setColor(kPressedTint);
        break;
    case ZOOM:
        setScale(1.1f);
        break;
    case JELLY: {
        static const float steps[5] = {0.75f, 0.85f, 0.77f, 0.83f, 0.8f};
        runAction(scaleSteps(steps));
        break;
    }
    case SQUASH:
        runAction(ScaleTo::create(0.1f, 1.0f, 0.8f));
        break;
    case SWAP_IMAGE:
        if (!activeImage.empty()) setTexture(activeImage);
        break;
    case CHILD_TINT:
        // This effect acts on the child with tag 1 and leaves the button itself unchanged; without
        // such a child nothing happens.
        if (Node* child = getChildByTag(1)) {
            child->setColor(kPressedTint);
            child->runAction(ScaleTo::create(0.1f, 0.9f));
        }
        break;
    default:
        break;
    }
}

void Button::unselected() {
    switch (type) {
    case SCALE_DOWN:
        runAction(ScaleTo::create(0.1f, 1.0f));
        break;
    case TINT:
        setColor(Color3B::WHITE);
        break;
    case ZOOM:
        setScale(1.0f);
        break;
    case JELLY: {
        // Swings around full size with shrinking distance and must end at 1, the resting scale.
        static const float steps[5] = {1.05f, 0.95f, 1.03f, 0.97f, 1.0f};
        runAction(scaleSteps(steps));
        break;
    }
    case SQUASH:
        runAction(ScaleTo::create(0.1f, 1.0f, 1.0f));
        break;
    case SWAP_IMAGE:
        if (!normalImage.empty()) setTexture(normalImage);
        break;
    case CHILD_TINT:
        if (Node* child = getChildByTag(1)) {
            child->setColor(Color3B::WHITE);
            child->runAction(ScaleTo::create(0.1f, 1.0f));
        }
        break;
    default:
        break;
    }
}
