#include "GalleryView.h"

#include "2d/Sprite.h"
#include "input/Touch.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace engine;

namespace {

const float kItemY = 190;
const float kMaxVelocity = 70;
const Color3B kInactiveTint(120, 120, 120);
// The centre item drops its press once the touch is this far from its start on either axis.
const float kCentreCancelDistance = 50;
// Every item drops its press after this long a touch, or this far a sideways drag.
const uint32_t kPressCancelMs = 500;
const float kPressCancelDrift = 20;
// A recorded shift covers this share of the way left in each frame, at least one unit.
const float kShiftEase = 0.25f;

} // namespace

// ---- ThemeSprite

ThemeSprite* ThemeSprite::create(const std::string& file, const Callback& callback, Type type) {
    ThemeSprite* theme = new (std::nothrow) ThemeSprite();
    if (theme && theme->initWithFile(file) && theme->setUp(callback, type)) {
        theme->normalImage = file;
        theme->autorelease();
        return theme;
    }
    delete theme;
    return nullptr;
}

void ThemeSprite::stopHeadAnimation() {
    if (headSprite) headSprite->stopAllActions();
}

// ---- GalleryView

GalleryView* GalleryView::create(const Size& size) { return game::create<GalleryView>(size); }

GalleryView::~GalleryView() { touchListener.stop(); }

bool GalleryView::init(const Size& size) {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0), size.width, size.height)) return false;
    center = nullptr;
    frontX = 0;
    index = 0;
    themes.clear();
    touchStart = Vec2(0, 0);
    margin = 0;
    maxFrontX = 0;
    minFrontX = 0;
    velocity = 0;
    pendingShift = 0;
    touching = false;
    moving = false;
    enabled = true;
    backgroundSprite = nullptr;
    return true;
}

void GalleryView::onEnter() {
    LayerColor::onEnter();
    scheduleUpdate();
    // Does not swallow: the items' own presses still arrive.
    touchListener.start(this, false);
}

void GalleryView::onExit() {
    touchListener.stop();
    LayerColor::onExit();
}

float GalleryView::widthAt(int i) const { return themes.at(static_cast<std::size_t>(i))->getContentSize().width; }

void GalleryView::addTheme(ThemeSprite* theme) {
    if (!theme) return;
    theme->setVisible(false);
    theme->setTag(getThemeCount());
    addChild(theme);
    themes.pushBack(theme);
}

void GalleryView::removeThemeAtIndex(int i) {
    if (i < 0 || i >= getThemeCount()) return;
    ThemeSprite* theme = themes.at(static_cast<std::size_t>(i));
    if (theme == center) center = nullptr;
    removeChild(theme, true);
    themes.erase(static_cast<std::size_t>(i));
}

ThemeSprite* GalleryView::getThemeAtIndex(int i) const {
    if (i < 0 || i >= getThemeCount()) return nullptr;
    return themes.at(static_cast<std::size_t>(i));
}

bool GalleryView::setMargin(float value) {
    if (value < 0) return false;
    margin = value;
    updateFrontX();
    return true;
}

bool GalleryView::setIndex(int value) {
    if (value < 0 || value >= getThemeCount()) return false;
    moving = false;
    pendingShift = 0;
    velocity = 0;
    index = value;
    updateFrontX();
    return true;
}

bool GalleryView::updateFrontX() {
    if (themes.empty() || index < 0) return false;
    float x = getContentSize().width / 2 - widthAt(0) / 2;
    int last = std::min(index, getThemeCount() - 1);
    for (int k = 1; k <= last; ++k) x -= widthAt(k) + margin;
    frontX = x;
    return true;
}

bool GalleryView::recordShift(float shift) {
    velocity = 0;
    // A shift recorded while another is under way goes on from where that one was heading.
    _shiftTarget = (moving ? _shiftTarget : frontX) + shift;
    moving = true;
    pendingShift += shift;
    return true;
}

bool GalleryView::moveToRight() {
    if (index < 0 || index + 1 >= getThemeCount()) return false;
    return recordShift(-(widthAt(index) + margin));
}

bool GalleryView::moveToLeft() {
    if (index < 1 || index >= getThemeCount()) return false;
    return recordShift(widthAt(index) + margin);
}

void GalleryView::stepShift() {
    float remaining = _shiftTarget - frontX;
    if (std::fabs(remaining) <= 1) {
        // Lands exactly, so the item arriving in the middle becomes the centre.
        frontX = _shiftTarget;
        pendingShift = 0;
        moving = false;
        return;
    }
    float step = remaining * kShiftEase;
    if (std::fabs(step) < 1) step = remaining > 0 ? 1.0f : -1.0f;
    frontX += step;
    pendingShift = _shiftTarget - frontX;
}

void GalleryView::update(float) {
    if (!enabled) return;

    // 1. Momentum, or a recorded shift.
    if (!touching) {
        if (velocity > 0) {
            frontX += velocity;
            velocity = std::max(0.0f, velocity - 1);
        } else if (velocity < 0) {
            frontX += velocity;
            velocity = std::min(0.0f, velocity + 1);
        } else if (pendingShift != 0) {
            if (!moving) {
                _shiftTarget = frontX + pendingShift;
                moving = true;
            }
            stepShift();
        }
    } else {
        moving = false;
        pendingShift = 0;
    }

    // 2. Limits: the first item at most, and (once known) the last item at least, in the middle.
    const float width = getContentSize().width;
    const int count = getThemeCount();
    maxFrontX = width / 2 - (count > 0 ? widthAt(0) / 2 : 0);
    float unclamped = frontX;
    if (frontX > maxFrontX)
        frontX = maxFrontX;
    else if (minFrontX != 0 && frontX < minFrontX)
        frontX = minFrontX;
    if (frontX != unclamped && moving) {
        // A shift that runs past an end stops there.
        moving = false;
        pendingShift = 0;
    }

    // 3. Background parallax.
    if (backgroundSprite)
        backgroundSprite->setPositionX(backgroundSprite->getContentSize().width / 2 - 200 + frontX / 20);

    // 4. Markers that follow the strip's front.
    if (count > 0) {
        float markerX = frontX - width / 2 + widthAt(0) / 2;
        for (int tag : {1000, 1001})
            if (Node* marker = getChildByTag(tag)) marker->setPositionX(markerX);
    }

    // 5. Items in view, and the centre.
    float offset = 0;
    for (int i = 0; i < count; ++i) {
        ThemeSprite* theme = themes.at(static_cast<std::size_t>(i));
        float w = widthAt(i);
        float x = frontX + offset + w / 2;
        if (x >= -w / 2 && x <= width + w / 2) {
            theme->setVisible(true);
            theme->setPosition(x, kItemY);
            if (x == width / 2) {
                bool changed = center != theme;
                center = theme;
                index = i;
                if (changed) didScrollEnded();
                if (!theme->inactive) theme->setEnable(true);
            }
        }
        offset += w + margin;
    }

    // 6. The front position that puts the last item in the middle, used from the next frame.
    minFrontX = width / 2 - offset + margin + (count > 0 ? widthAt(count - 1) / 2 : 0);
}

void GalleryView::didScrollEnded() {
    for (ThemeSprite* theme : themes) {
        if (theme == center && !theme->inactive && theme->headSprite) theme->setEnable(true);
        if (theme->inactive) {
            theme->setColor(kInactiveTint);
            if (theme->headSprite) {
                theme->stopHeadAnimation();
                theme->headSprite->setColor(kInactiveTint);
            }
        }
    }
}

uint32_t GalleryView::getTickCount() { return static_cast<uint32_t>(Clock::monotonicMs()); }

bool GalleryView::onTouchBegan(Touch* touch, Event*) {
    if (!enabled || !touch) return false;
    Node* parent = getParent();
    Vec2 inParent = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!getBoundingBox().containsPoint(inParent)) return false;
    touching = true;
    touchStart = convertToNodeSpace(touch->getLocation());
    touchStartTime = getTickCount();
    return true;
}

void GalleryView::onTouchMoved(Touch* touch, Event*) {
    if (!touch) return;
    Vec2 point = convertToNodeSpace(touch->getLocation());
    float dx = point.x - convertToNodeSpace(touch->getPreviousLocation()).x;
    velocity = 0.7f * dx;
    frontX += dx;

    float driftX = std::fabs(point.x - touchStart.x);
    float driftY = std::fabs(point.y - touchStart.y);
    if ((driftX > kCentreCancelDistance || driftY > kCentreCancelDistance) && center && !center->inactive)
        center->forceCancel();
    // Unsigned difference: right across a wrap of the tick count too.
    if (getTickCount() - touchStartTime > kPressCancelMs || driftX > kPressCancelDrift)
        for (ThemeSprite* theme : themes) theme->forceCancel();
}

void GalleryView::onTouchEnded(Touch*, Event*) {
    touching = false;
    velocity = std::max(-kMaxVelocity, std::min(kMaxVelocity, std::round(velocity)));
}
