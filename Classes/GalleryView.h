#pragma once
// The theme carousel: a horizontal strip of theme pictures that the player drags sideways. The
// strip runs on with the flick's speed, slowing by one unit per frame, stops at its first and last
// item, and marks the item standing exactly in the middle as the centre. A background picture
// follows the strip at a twentieth of its movement.
#include "Button.h"
#include "GameCreate.h"
#include "LayerTouchListener.h"

#include "2d/LayerColor.h"
#include "base/Vector.h"

#include <cstdint>

namespace engine {
class Sprite;
class Touch;
class Event;
} // namespace engine

// One item of the carousel: a push button with an optional animated head picture.
class ThemeSprite : public Button {
public:
    // Null when the image file cannot be loaded.
    static ThemeSprite* create(const std::string& file, const Callback& callback, Type type);

    // Stops every action of the head picture, when there is one.
    void stopHeadAnimation();

    // Its actions form the head animation; not owned beyond the node tree.
    engine::Node* headSprite = nullptr;
    // Shown dimmed and never enabled as the centre.
    bool inactive = false;

protected:
    ThemeSprite() = default;
};

class GalleryView : public engine::LayerColor {
public:
    static GalleryView* create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    ~GalleryView() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Hides the item, tags it with its position and appends it.
    void addTheme(ThemeSprite* theme);
    // Removes the item at that position (other items keep their tags); any other index does nothing.
    void removeThemeAtIndex(int index);
    int getThemeCount() const { return static_cast<int>(themes.size()); }
    const engine::Vector<ThemeSprite*>& getThemes() const { return themes; }
    ThemeSprite* getThemeAtIndex(int index) const;
    ThemeSprite* getCenter() const { return center; }

    // False for a negative margin.
    bool setMargin(float value);
    // Puts the item at that index in the middle; false for an index outside the list.
    bool setIndex(int value);
    // Places the strip so that the item at the current index stands in the middle (equal widths).
    bool updateFrontX();
    // Carry the strip one item on, to the right or to the left of the centre item; false when
    // there is no such neighbour. The strip eases there and stops with it exactly in the middle.
    bool moveToRight();
    bool moveToLeft();

    void setEnable(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    // Not owned: the caller adds it to the node tree.
    void setBackgroundSprite(engine::Sprite* sprite) { backgroundSprite = sprite; }

    // Dims the inactive items and enables the centre.
    void didScrollEnded();

    // Milliseconds on the monotonic clock, wrapping at 32 bits.
    static uint32_t getTickCount();

    ThemeSprite* center = nullptr;
    float frontX = 0;
    int index = 0;
    LayerTouchListener touchListener;
    engine::Vector<ThemeSprite*> themes;
    engine::Vec2 touchStart;
    float margin = 0;
    float maxFrontX = 0;
    float minFrontX = 0;
    float velocity = 0;
    float pendingShift = 0;
    uint32_t touchStartTime = 0;
    bool touching = false;
    bool moving = false;
    bool enabled = true;
    engine::Sprite* backgroundSprite = nullptr;

protected:
    GalleryView() = default;
    friend struct game::Construct;

private:
    float widthAt(int i) const;
    bool recordShift(float shift);
    // One frame of a recorded shift; true while it is still under way.
    void stepShift();

    // Where the strip's front stops when the recorded shift has been carried out.
    float _shiftTarget = 0;
};
