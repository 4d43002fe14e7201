/*
 * Drags and settles a row or column of nodes by moving one container inside a clipped view; the
 * items themselves move only when the list is edited or loops. addItem lays items out and grows
 * maxPosition, which bounds the offset: 0 to maxPosition in a column, view width minus maxPosition
 * to 0 in a row. A touch passes through onTouchBegan, onTouchMoved and releaseDrag, which starts a
 * glide on the container that ends in scrollViewDidScroll. Direction and margin have to be set
 * before the first item, since positions and totals are computed as items are added.
 */
#include "WqScrollView.h"

#include "Button.h"

#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListenerTouchOneByOne.h"
#include "input/Touch.h"
#include "platform/Clock.h"

#include <cmath>
#include <new>

using namespace engine;

namespace {

const char* const kOffsetKey = "WqScrollView::onScheduleOffset";
// In seconds. A glide cut short by the end of the range takes a third of its time, so 3 becomes 1.
const float kGlideTime = 3.0f;
const float kShortGlideTime = 0.2f;
const float kPageGlideTime = 0.3f;
const float kCentreTime = 0.5f;

float heightOf(const Node* node) { return node->getContentSize().height; }
float widthOf(const Node* node) { return node->getContentSize().width; }

} // namespace

// ---- Creation

WqScrollView* WqScrollView::create(float scale, const Size& size) { return create(scale, scale, size); }

// A view whose init fails is deleted here, before the autorelease pool knows it, and the caller
// gets null.
WqScrollView* WqScrollView::create(float sx, float sy, const Size& size) {
    WqScrollView* view = new (std::nothrow) WqScrollView();
    if (view && view->init(sx, sy, size)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

WqScrollView* WqScrollView::create(Node* node, const Size& size) {
    WqScrollView* view = new (std::nothrow) WqScrollView();
    if (view && view->init(node, size)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool WqScrollView::init(float sx, float sy, const Size& size) {
    scaleX = sx;
    scaleY = sy;
    return setUpView(size);
}

bool WqScrollView::init(Node* node, const Size& size) {
    // Kept without a retain, so the node must stay alive while touches arrive or be replaced
    // through setScaleNode. The copied scales serve touchScale once the node is null.
    scaleNode = node;
    if (node) {
        scaleX = node->getScaleX();
        scaleY = node->getScaleY();
    }
    return setUpView(size);
}

bool WqScrollView::setUpView(const Size& size) {
    if (!initWithColor(Color4B(255, 255, 255, 0), size.width, size.height)) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    container = Node::create();
    if (!container) return false;
    container->setPosition(Vec2::ZERO);
    container->setContentSize(size);
    addChild(container);
    return true;
}

WqScrollView::~WqScrollView() {
    // The listener's lambdas hold a bare this, so it has to leave the dispatcher before the view
    // is gone, even if onExit did not run.
    if (listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->Ref::release();
        listener = nullptr;
    }
}

// ---- Stage

void WqScrollView::onEnter() {
    if (listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->Ref::release();
    }
    listener = EventListenerTouchOneByOne::create();
    listener->retain();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    ScissorPanel::onEnter();
}

void WqScrollView::onExit() {
    if (listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->Ref::release();
        listener = nullptr;
    }
    ScissorPanel::onExit();
}

// ---- Items

void WqScrollView::addItem(Node* item, int zOrder, int tag) {
    if (!item) return;
    // A column fills downwards from the top edge. With a view height of 400, items 100 high and a
    // margin of 10, the centres are at 345, 235, 125, 15 and -95; maxHeight is then 550 and
    // maxPosition 150. While the items do not fill the view, maxPosition is negative.
    if (direction == VERTICAL) {
        const float H = getContentSize().height;
        const float h = heightOf(item);
        item->setPosition(container->getContentSize().width / 2, H - (h / 2 + maxHeight) - margin / 2);
        maxHeight += h + margin;
        maxPosition = maxHeight - H;
    } else {
        const float w = widthOf(item);
        item->setPosition(w / 2 + maxWidth - margin / 2, container->getContentSize().height / 2);
        maxWidth += w + margin;
        // Unlike in a column, this is the full length; the view width is subtracted where the
        // range is checked.
        maxPosition = maxWidth;
    }
    container->addChild(item, zOrder, tag);
    items.pushBack(item);
}

void WqScrollView::removeItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
    Node* item = items.at(static_cast<std::size_t>(index));
    const bool vertical = direction == VERTICAL;
    const float step = (vertical ? heightOf(item) : widthOf(item)) + margin;
    maxPosition -= step;
    if (vertical)
        maxHeight -= step;
    else
        maxWidth -= step;
    // The followers close the gap by the removed size plus margin. The item itself is shifted too,
    // which does not matter as it is taken out below.
    for (std::size_t i = static_cast<std::size_t>(index); i < items.size(); ++i) {
        Node* n = items.at(i);
        if (vertical)
            n->setPositionY(n->getPositionY() + step);
        else
            n->setPositionX(n->getPositionX() - step);
    }
    item->retain(); // the list may hold the last reference
    if (centerItem == item) centerItem = nullptr;
    items.erase(static_cast<std::size_t>(index));
    item->removeAllChildrenWithCleanup(true);
    if (item->getParent() == container) container->removeChild(item, true);
    item->Ref::release();
}

void WqScrollView::removeItem(Node* item) {
    const long index = items.getIndex(item);
    if (index >= 0) removeItem(static_cast<int>(index));
}

void WqScrollView::removeAllItems() {
    container->removeAllChildrenWithCleanup(true);
    items.clear();
    centerItem = nullptr;
    maxHeight = 0;
    maxWidth = 0;
    maxPosition = direction == VERTICAL ? -getContentSize().height : 0;
}

void WqScrollView::arrangeItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
    Node* item = items.at(static_cast<std::size_t>(index));
    if (!item) return;
    Vec2 target = container->getPosition();
    if (direction == VERTICAL) {
        // q is the offset that centres the item. With a view height of 400 and maxPosition 150, an
        // item at 125 gives 75 and is centred; one at -95 gives 295, cut to 150; one at 345 gives
        // -145, cut to 0.
        const float q = getContentSize().height / 2 - item->getPositionY();
        if (maxPosition > 0 && q > 0 && q < maxPosition)
            target.y = q;
        else if (q < 0)
            target.y = 0;
        else if (maxPosition > 0 && q > maxPosition)
            target.y = maxPosition;
        else
            return;
    } else {
        const float W = getContentSize().width;
        // Pages are placed at once, without a glide: index 2 with a page size of 300 sets the
        // offset to -600.
        if (paging) {
            container->stopAllActions();
            container->setPositionX(-index * pageSize);
            return;
        }
        const float q = W / 2 - item->getPositionX();
        const float low = W - maxPosition;
        target.x = q > 0 ? 0 : (q < low ? low : q);
    }
    container->stopAllActions();
    container->runAction(EaseExponentialOut::create(MoveTo::create(kCentreTime, target)));
}

void WqScrollView::moveItem(int, int) {}

void WqScrollView::swapItem(int a, int b) {
    const long n = static_cast<long>(items.size());
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
    Node* first = items.at(static_cast<std::size_t>(a));
    Node* second = items.at(static_cast<std::size_t>(b));
    const Vec2 p = first->getPosition();
    first->setPosition(second->getPosition());
    second->setPosition(p);
    std::swap(items.raw()[static_cast<std::size_t>(a)], items.raw()[static_cast<std::size_t>(b)]);
}

// A positive n takes the first item behind the last, a negative one the last before the first, |n|
// times. With items at 150, 450 and 750 and a page size of 300, n = 1 puts the first at 1050. The
// same pointer goes back into the raw list, so reference counts stay right, but indices shift.
void WqScrollView::arrangeItemsForLoop(int n) {
    if (items.size() < 2) return;
    std::vector<Node*>& list = items.raw();
    for (int i = 0; i < std::abs(n); ++i) {
        if (n < 0) {
            Node* last = list.back();
            last->setPositionX(list.front()->getPositionX() - pageSize);
            list.pop_back();
            list.insert(list.begin(), last);
        } else {
            Node* first = list.front();
            first->setPositionX(list.back()->getPositionX() + pageSize);
            list.erase(list.begin());
            list.push_back(first);
        }
    }
}

// ---- Queries and switches

Vec2 WqScrollView::getOffset() const { return container->getPosition(); }

void WqScrollView::setEnableTouch(bool enabled) {
    touchEnabled = enabled;
    for (Node* item : items) onRecursiveNode(item, enabled);
}

void WqScrollView::onRecursiveNode(Node* node, bool enabled) {
    if (!node) return;
    if (Button* button = dynamic_cast<Button*>(node)) button->setEnable(enabled);
    for (Node* child : node->getChildren()) onRecursiveNode(child, enabled);
}

bool WqScrollView::containsTouchLocation(Touch* touch) const {
    return touch && getViewRect().containsPoint(touch->getLocation());
}

void WqScrollView::setOffsetWithAnimation(const Vec2& offset) {
    container->stopAllActions();
    container->runAction(MoveTo::create(kCentreTime, offset));
}

int64_t WqScrollView::getCurrentTime() { return Clock::monotonicMs(); }

// Dividing by this turns screen coordinates into list units: at scale 2 a finger moving 100 moves
// the list 50. The node's scale is read at each call, so later changes count.
float WqScrollView::touchScale() const {
    float s;
    if (direction == VERTICAL)
        s = scaleNode ? scaleNode->getScaleY() : scaleY;
    else
        s = scaleNode ? scaleNode->getScaleX() : scaleX;
    return s != 0 ? s : 1.0f; // a zero scale would make every coordinate infinite
}

float WqScrollView::coordinateOf(Touch* touch) const {
    const Vec2 p = touch->getLocation();
    return (direction == VERTICAL ? p.y : p.x) / touchScale();
}

// ---- Touches

bool WqScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!getParent() || !getParent()->isVisible() || !touchEnabled) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) {
        isDragging = false;
        return false;
    }
    // Stops a running glide together with its closing scrollViewDidScroll; releasing this new drag
    // starts another.
    container->stopAllActions();
    schedule([this](float dt) { onScheduleOffset(dt); }, 0.0f, kOffsetKey);
    isDragging = true;
    moveDelta = 0;
    touchStartTime = getCurrentTime();
    lastMoveTime = touchStartTime;
    touchStart = lastTouch = coordinateOf(touch);
    return true;
}

void WqScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!touchEnabled || !isDragging) return;
    const float now = coordinateOf(touch);
    // Positive when the finger goes down or left; subtracting it makes the container follow. The
    // last value, already divided by 3 outside the range, also sets the glide's speed in
    // releaseDrag.
    moveDelta = lastTouch - now;
    if (direction == VERTICAL) {
        const float y = container->getPositionY();
        if (y < 0 || y > maxPosition) moveDelta /= 3;
        container->setPositionY(y - moveDelta);
    } else {
        const float x = container->getPositionX();
        const float W = getContentSize().width;
        if (!loop && (x > 0 || x < W - maxPosition)) moveDelta /= 3;
        container->setPositionX(x - moveDelta);
        if (loop) loopWhileDragging(moveDelta);
    }
    lastTouch = now;
    lastMoveTime = getCurrentTime();
}

void WqScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!touchEnabled || !isDragging) return;
    releaseDrag(coordinateOf(touch));
}

void WqScrollView::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void WqScrollView::releaseDrag(float coordinate) {
    isDragging = false;
    lastTouch = coordinate;
    // Time runs to the last move, not to the release, and counts as at least 50 ms, so a touch
    // without moves never divides by 0. A last step of 6 in a 100 ms drag gives v = 30, distance
    // 90 and the 3 s glide; a step of 1 gives v = 5, distance 15 and 0.2 s.
    int64_t dt = lastMoveTime - touchStartTime;
    if (dt < 50) dt = 50;
    const float v = std::fabs(moveDelta) * 500.0f / static_cast<float>(dt);
    const float distance = 3 * v;
    const float time = v <= 10 ? kShortGlideTime : kGlideTime;
    if (direction == VERTICAL)
        releaseVertical(distance, time);
    else
        releaseHorizontal(distance, time);
}

void WqScrollView::releaseVertical(float distance, float time) {
    const float y = container->getPositionY();
    float target;
    // The finger ended at or above its start, so the column goes up towards maxPosition. From y =
    // 100 with distance 90 and maxPosition 150, the target 190 becomes 150 and 3 s becomes 1 s. A
    // column shorter than the view returns to 0.
    if (touchStart - lastTouch <= 0) {
        if (maxPosition >= 0) {
            target = y + distance;
            if (target > maxPosition) {
                target = maxPosition;
                time /= 3;
            }
        } else {
            target = 0;
            time /= 3;
        }
    } else {
        target = y - distance;
        if (target < 0) {
            target = 0;
            time /= 3;
        }
    }
    container->runAction(Sequence::create(EaseExponentialOut::create(MoveTo::create(time, Vec2(0, target))),
                                          CallFunc::create([this]() { scrollViewDidScroll(); })));
    // A separate action, so scrollEndCallback does not wait for the glide, while
    // scrollViewDidScroll comes at its end.
    container->runAction(CallFunc::create([this]() {
        if (scrollEndCallback) scrollEndCallback(0);
    }));
}

void WqScrollView::releaseHorizontal(float distance, float time) {
    const float x = container->getPositionX();
    const float W = getContentSize().width;
    const bool back = touchStart - lastTouch <= 0; // the finger ended at or right of its start
    float target;
    int page = 0;
    if (paging && pageSize > 0) {
        // With a page size of 300 and x = -390, k is 1.3: moving forward passes the 0.2 mark and
        // lands on page 2 (-600), moving back lands on page 1 (-300).
        const float k = std::fabs(x) / pageSize;
        const float whole = std::floor(k);
        const float f = k - whole;
        const int n = static_cast<int>(whole);
        int landing;
        if (back)
            landing = f >= 0.8f ? n + 1 : n;
        else
            landing = f <= 0.2f ? n : n + 1;
        const bool positive = loop && (back ? x >= 0 : x > 0);
        target = (positive ? 1 : -1) * landing * pageSize;
        // Three pages of 300 give maxPosition 900 and a lowest target of -600, the last page.
        if (!loop && !back && target < -(maxPosition - pageSize)) target = -(maxPosition - pageSize);
        time = kPageGlideTime;
        page = static_cast<int>(std::fabs(target) / pageSize);
    } else if (back) {
        target = x + distance;
        if (!loop && target > 0) {
            target = 0;
            time /= 3;
        }
    } else if (maxPosition > W || loop) {
        target = x - distance;
        if (!loop && target < W - maxPosition) {
            target = W - maxPosition;
            time /= 3;
        }
    } else {
        target = 0;
        time /= 3;
    }
    container->runAction(Sequence::create(EaseExponentialOut::create(MoveTo::create(time, Vec2(target, 0))),
                                          CallFunc::create([this]() { scrollViewDidScroll(); })));
    container->runAction(CallFunc::create([this, page]() {
        if (scrollEndCallback) scrollEndCallback(page);
    }));
}

// In container coordinates the view spans -x to W - x. At x = -310 a first item centred at 150 and
// 300 wide ends at 300, fully out of sight, and goes behind the last; the other edge works
// likewise.
void WqScrollView::loopWhileDragging(float delta) {
    if (items.size() < 2) return;
    std::vector<Node*>& list = items.raw();
    const float x = container->getPositionX();
    const float W = getContentSize().width;
    if (delta > 0) {
        Node* first = list.front();
        if (-x > first->getPositionX() + widthOf(first) / 2) arrangeItemsForLoop(1);
    } else if (delta < 0) {
        Node* last = list.back();
        if (W - x < last->getPositionX() - widthOf(last) / 2) arrangeItemsForLoop(-1);
    }
}

// Keeps the offset within one round and shifts the items the opposite way, so nothing moves on
// screen. With 3 items, a page size of 300 and x = -1000, wrapped is -100 and taken -900; an item
// at 1150 goes to 250 and still shows at 150. In a view 300 wide that is the middle, so it becomes
// centerItem.
void WqScrollView::wrapLoop() {
    const float total = static_cast<float>(items.size()) * pageSize;
    if (total <= 0) return;
    const float x = container->getPositionX();
    const float wrapped = std::fmod(x, total);
    const float taken = x - wrapped;
    container->setPositionX(wrapped);
    const int half = static_cast<int>(getContentSize().width / 2);
    centerItem = nullptr;
    for (Node* item : items) {
        item->setPositionX(item->getPositionX() + taken);
        if (static_cast<int>(item->getPositionX() + wrapped) == half) centerItem = item;
    }
}

void WqScrollView::onScheduleOffset(float) {
    // Scheduled from touch-down until scrollViewDidScroll, so the callback follows the glide as
    // well as the drag.
    if (offsetCallback) container->runAction(CallFunc::create(offsetCallback));
}

void WqScrollView::scrollViewDidScroll() {
    unschedule(kOffsetKey);
    // Wrapping comes before the delegate call, so the delegate reads the final offset and
    // centerItem.
    if (direction == HORIZONTAL && loop) wrapLoop();
    if (delegate) delegate->scrollViewDidScroll(this);
}
