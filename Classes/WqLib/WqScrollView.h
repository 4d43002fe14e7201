#pragma once
// The game's scrolling list: a clipping panel holding a column (or row) of items that the player
// drags; past either end it follows the finger at one third, and on release it glides on and
// settles back inside its range.

#include "ScissorPanel.h"

#include "base/Vector.h"

#include <cstdint>
#include <functional>

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace engine

class WqScrollView;

// Told when a scroll has settled.
class WqScrollViewDelegate {
public:
    virtual ~WqScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(WqScrollView* view) = 0;
};

class WqScrollView : public ScissorPanel {
public:
    enum Direction : int { HORIZONTAL = 0, VERTICAL = 1 };

    // A vertical list whose touch scale is `scale` on both axes (the fit scale of the screen's root).
    static WqScrollView* create(float scale, const engine::Size& size);
    static WqScrollView* create(float scaleX, float scaleY, const engine::Size& size);
    // The touch scale follows that node's scale.
    static WqScrollView* create(engine::Node* scaleNode, const engine::Size& size);

    virtual WqScrollViewDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(WqScrollViewDelegate* d) { delegate = d; }
    virtual Direction getDirection() const { return direction; }
    virtual void setDirection(Direction d) { direction = d; }
    virtual float getMaxPosition() const { return maxPosition; }
    virtual void setMaxPosition(float v) { maxPosition = v; }
    virtual float getMaxHeight() const { return maxHeight; }
    virtual void setMaxHeight(float v) { maxHeight = v; }
    virtual float getMaxWidth() const { return maxWidth; }
    virtual void setMaxWidth(float v) { maxWidth = v; }
    virtual engine::Vector<engine::Node*> getItems() const { return items; }
    // Replaces the item list only; the container's children stay.
    virtual void setItems(const engine::Vector<engine::Node*>& list) { items = list; }

    void addItem(engine::Node* item, int zOrder, int tag);
    void setMargin(float value) { margin = value; }
    // Out-of-range indices and nodes that are not items are ignored.
    void removeItem(int index);
    void removeItem(engine::Node* item);
    void removeAllItems();
    // Scrolls so that the item stands in the middle of the view, as far as the range allows.
    void arrangeItem(int index);
    // No behaviour.
    void moveItem(int from, int to);
    void swapItem(int a, int b);
    void arrangeItemsForLoop(int n);

    // The container's position: the scroll offset.
    engine::Vec2 getOffset() const;
    // Freezes or frees dragging and sets the enable flag of every button in the rows.
    void setEnableTouch(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    void onRecursiveNode(engine::Node* node, bool enabled);
    bool containsTouchLocation(engine::Touch* touch) const;
    void setOffsetWithAnimation(const engine::Vec2& offset);

    void setScaleNode(engine::Node* node) { scaleNode = node; }
    void setBounce(bool value) { bounce = value; }
    void setPaging(bool value) { paging = value; }
    void setPageSize(float value) { pageSize = value; }
    void setLoop(bool value) { loop = value; }
    void setOffsetCallback(const std::function<void()>& cb) { offsetCallback = cb; }
    void setScrollEndCallback(const std::function<void(int)>& cb) { scrollEndCallback = cb; }
    engine::Node* getContainer() const { return container; }
    engine::Node* getCenterItem() const { return centerItem; }
    bool getIsDragging() const { return isDragging; }

    // Milliseconds of the monotonic clock (64-bit: no wrap).
    static int64_t getCurrentTime();

    void scrollViewDidScroll();
    void onScheduleOffset(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // A system cancel ends the drag like a release, so the list settles inside its range.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void onEnter() override;
    void onExit() override;
    ~WqScrollView() override;

protected:
    WqScrollView() = default;
    using ScissorPanel::init;
    bool init(float scaleX, float scaleY, const engine::Size& size);
    bool init(engine::Node* scaleNode, const engine::Size& size);
    bool setUpView(const engine::Size& size);

    // The touch's coordinate along the list, in list units.
    float coordinateOf(engine::Touch* touch) const;
    float touchScale() const;
    void releaseDrag(float coordinate);
    void releaseVertical(float distance, float time);
    void releaseHorizontal(float distance, float time);
    void loopWhileDragging(float delta);
    void wrapLoop();

    WqScrollViewDelegate* delegate = nullptr;
    Direction direction = VERTICAL;
    float maxPosition = 0;
    float maxHeight = 0;
    float maxWidth = 0;
    engine::Vector<engine::Node*> items;
    engine::Node* container = nullptr;
    engine::Node* scaleNode = nullptr;
    engine::Node* centerItem = nullptr;
    std::function<void()> offsetCallback;
    std::function<void(int)> scrollEndCallback;
    engine::EventListenerTouchOneByOne* listener = nullptr;
    bool touchEnabled = true;
    bool isDragging = false;
    float touchStart = 0;
    float moveDelta = 0;
    float lastTouch = 0;
    bool bounce = true;
    int64_t touchStartTime = 0;
    int64_t lastMoveTime = 0;
    bool paging = false;
    float pageSize = 0;
    bool loop = false;
    float margin = 0;
    float scaleX = 0;
    float scaleY = 0;
};
