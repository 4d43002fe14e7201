/*
 * Shows one reel symbol and plays its win effects. _themeId and _image choose the frame names. The
 * collection marker, the number and the dark overlay are children of the cell, found by tag, while
 * the win box and the edge dots are added to the parent column at the cell's position and held by
 * weak references. runAnimation, runAnimationSpecial and runGem start effects; stopAnimation and
 * stopGem end them and turn the cell upright again.
 */
#include "SlotSprite.h"

#include "Number.h"
#include "WqLib.h"

#include "2d/ParticleSystem.h"
#include "actions/ActionEase.h"
#include "actions/ActionInterval.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrameCache.h"

#include <cstdio>
#include <new>

using namespace engine;

namespace {

// The cell counts as 150 wide and high for its decorations.
const float kCellHalf = 75.0f;
const int kSymbolFrames = 10;

// These images play a frame sequence when they win; the others wobble instead.
bool hasFrameAnimation(int image) { return image >= 10 && image <= 12; }

} // namespace

SlotSprite* SlotSprite::createWithSpriteFrameName(int themeId, int image) {
    SlotSprite* cell = new (std::nothrow) SlotSprite();
    if (cell && cell->initWithSpriteFrameName(themeId, image)) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

bool SlotSprite::initWithSpriteFrameName(int themeId, int image) {
    if (!Sprite::initWithSpriteFrameName(frameName(themeId, image, 0))) return false;
    _themeId = themeId;
    _image = image;
    _animating = false;
    return true;
}

SlotSprite::~SlotSprite() = default;

std::string SlotSprite::frameName(int themeId, int image, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "slot_%d_%d_%d.png", themeId, image, frame);
    return name;
}

void SlotSprite::setType(int image) {
    _image = image;
    if (image > 13) {
        // The gem has one picture for all themes, and the temporary sprite serves only to get its
        // frame. In both branches the old picture stays when the new one cannot be found.
        if (Sprite* gem = Sprite::create("ui/gem_150.png")) setSpriteFrame(gem->getSpriteFrame());
        return;
    }
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(_themeId, image, 0)))
        setSpriteFrame(frame);
}

// ---- Collection marker

ActionInterval* SlotSprite::makeStretchPulse() {
    // Widens and narrows the node, then rests: 1 s a round, so the 20 repeats its callers ask for
    // last 20 s. Each call builds new actions, since one action object cannot run on two nodes at
    // once.
    return Sequence::create(EaseInOut::create(ScaleTo::create(0.4f, 1.2f, 1.0f), 0.8f),
                            EaseInOut::create(ScaleTo::create(0.4f, 1.0f, 1.0f), 0.8f), DelayTime::create(0.2f));
}

void SlotSprite::setCollection() {
    if (getChildByTag(TAG_COLLECTION)) return;
    Sprite* marker = Sprite::create("ui/game/txt_collection.png");
    if (!marker) return;
    marker->setPosition(getContentSize().width / 2, 60);
    addChild(marker, 0, TAG_COLLECTION);
}

void SlotSprite::runCollection() {
    if (Node* marker = getChildByTag(TAG_COLLECTION)) marker->runAction(Repeat::create(makeStretchPulse(), 20));
}

void SlotSprite::stopCollection() {
    if (Node* marker = getChildByTag(TAG_COLLECTION)) marker->stopAllActions();
}

void SlotSprite::removeCollection() {
    stopCollection();
    removeChildByTag(TAG_COLLECTION);
}

// ---- Experience number and gem

void SlotSprite::setExp(int number) {
    // The old number goes first, so a cell never carries two under the same tag.
    removeChildByTag(TAG_EXP);
    Number* label = Number::create("num_xp_", itos(number), false);
    if (!label) return;
    label->setPosition(getContentSize().width / 2, 60);
    addChild(label, 0, TAG_EXP);
}

void SlotSprite::runGem() {
    if (Node* label = getChildByTag(TAG_EXP)) label->runAction(Repeat::create(makeStretchPulse(), 20));
    runSquareParticle();
    Action* pulse = runAction(Sequence::create(ScaleTo::create(0.4f, 1.1f), DelayTime::create(1.2f),
                                               ScaleTo::create(0.4f, 1.0f)));
    // The tag lets stopGem end this pulse alone and leave the cell's other actions running.
    pulse->setTag(ACTION_TAG_GEM_PULSE);
}

void SlotSprite::stopGem() {
    // removeExp comes through here for every cell a result is written to, gem or not, so each step
    // has to cope with nothing running.
    if (Node* label = getChildByTag(TAG_EXP)) label->stopAllActions();
    stopSquareParticle();
    stopActionByTag(ACTION_TAG_GEM_PULSE);
    runAction(RotateTo::create(0.01f, 0));
}

void SlotSprite::removeExp() {
    stopGem();
    removeChildByTag(TAG_EXP);
}

// ---- Win animations

FiniteTimeAction* SlotSprite::makeSymbolAnimation() const {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    Vector<SpriteFrame*> frames;
    // Frames absent from the cache are left out, which shortens a round. With all ten, a round
    // takes 1 s and the ten loops 10 s.
    for (int k = 0; k < kSymbolFrames; ++k)
        if (SpriteFrame* frame = cache->getSpriteFrameByName(frameName(_themeId, _image, k))) frames.pushBack(frame);
    // Nothing to play: running an empty animation is not done.
    if (frames.empty()) return nullptr;
    return Animate::create(Animation::createWithSpriteFrames(frames, 0.1f, 10));
}

void SlotSprite::runAnimation(int line) {
    _animating = true;
    if (hasFrameAnimation(_image)) {
        FiniteTimeAction* pulse =
            Repeat::create(Sequence::create(ScaleTo::create(0.4f, 1.1f), ScaleTo::create(0.4f, 1.0f)), 10);
        if (FiniteTimeAction* frames = makeSymbolAnimation())
            runAction(Spawn::create(frames, pulse));
        else
            runAction(pulse);
    } else {
        // One wobble takes 0.225 + 0.35 + 0.225 = 0.8 s, so ten last 8 s; the single pulse beside
        // it is over after 2 s.
        FiniteTimeAction* wobble = Repeat::create(
            Sequence::create(RotateTo::create(0.225f, 7), RotateTo::create(0.35f, -7), RotateTo::create(0.225f, 0)), 10);
        FiniteTimeAction* pulse =
            Sequence::create(ScaleTo::create(0.4f, 1.1f), DelayTime::create(1.2f), ScaleTo::create(0.4f, 1.0f));
        runAction(Spawn::create(wobble, pulse));
    }

    if (Node* column = getParent()) {
        // The box belongs to the column, so it does not turn or scale with the cell. Its fades end
        // after 1.6 s, but it stays in the column, transparent, until removeBox; removing the old
        // one first keeps it to one box per cell.
        removeBox();
        if (Sprite* box = Sprite::create("ui/game/s_box.png")) {
            box->setPosition(getPosition());
            box->setColor(getLineColor(line));
            box->setOpacity(0);
            column->addChild(box, 0, TAG_BOX);
            box->runAction(Sequence::create(FadeIn::create(0.4f), FadeOut::create(0.4f), FadeIn::create(0.4f),
                                            FadeOut::create(0.4f)));
            _box = WeakNodeRef(box);
        }
    }
    runSquareParticle();
}

void SlotSprite::runAnimationSpecial() {
    // The flag is set even for an image without frames, where nothing plays. This variant adds no
    // box and no dots.
    _animating = true;
    if (!hasFrameAnimation(_image)) return;
    if (FiniteTimeAction* frames = makeSymbolAnimation()) runAction(frames);
}

void SlotSprite::stopAnimation() {
    // Everything must stop before the short reset action is started, or that would be stopped too.
    // An interrupted animation can leave any frame showing, so frame 0 is put back; the gem has no
    // theme frame and keeps its picture.
    stopAllActions();
    if (_image <= 13) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(_themeId, _image, 0)))
            setSpriteFrame(frame);
    }
    runAction(Spawn::create(RotateTo::create(0.01f, 0), ScaleTo::create(0.01f, 1.0f)));
    _animating = false;
    stopSquareParticle();
    removeBox();
}

void SlotSprite::removeBox() {
    if (Node* box = _box.get()) box->removeFromParent();
    _box = WeakNodeRef();
}

// ---- Edge dots

void SlotSprite::runSquareParticle() {
    _squareRunning = true;
    Node* column = getParent();
    if (!column) return;
    // Dots still running from an earlier call stop first, so none is left without an owner.
    for (WeakNodeRef& dot : _dots)
        if (auto* system = dynamic_cast<ParticleSystem*>(dot.get())) system->stopSystem();

    const char* file = _themeId == 7 ? "particle_dot_red.plist" : "particle_dot.plist";
    const Vec2 offsets[4] = {Vec2(0, kCellHalf), Vec2(0, -kCellHalf), Vec2(kCellHalf, 0), Vec2(-kCellHalf, 0)};
    const int tags[4] = {TAG_DOT_TOP, TAG_DOT_BOTTOM, TAG_DOT_RIGHT, TAG_DOT_LEFT};
    const Vec2 here = getPosition();
    for (int i = 0; i < 4; ++i) {
        _dots[i] = WeakNodeRef();
        ParticleSystem* system = ParticleSystemQuad::create(file);
        if (!system) continue;
        system->setPosition(here + offsets[i]);
        // The first two systems spread 75 to either side along the top and bottom edges, the other
        // two up and down along the right and left.
        system->setPosVar(i < 2 ? Vec2(kCellHalf, 0) : Vec2(0, kCellHalf));
        system->setAutoRemoveOnFinish(true);
        // Cells of one column use the same four tags, so a tag does not tell whose dots they are;
        // _dots does.
        column->addChild(system, 100, tags[i]);
        _dots[i] = WeakNodeRef(system);
    }
}

void SlotSprite::stopSquareParticle() {
    for (WeakNodeRef& dot : _dots) {
        // Stopping ends the emission only. Dots in flight live out their time and the system then
        // removes itself, so the reference can be dropped at once.
        if (auto* system = dynamic_cast<ParticleSystem*>(dot.get())) system->stopSystem();
        dot = WeakNodeRef();
    }
    _squareRunning = false;
}

// ---- Dark overlay

void SlotSprite::showBlackMask() {
    Node* mask = getChildByTag(TAG_BLACK_MASK);
    if (!mask) {
        Sprite* sprite = Sprite::create("ui/game/slot_black.png");
        if (!sprite) return;
        sprite->setOpacity(200);
        sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        // Made on first use and afterwards only shown or hidden. Z 100 puts it over the marker and
        // the number, which are at 0.
        addChild(sprite, 100, TAG_BLACK_MASK);
        mask = sprite;
    }
    mask->setVisible(true);
}

void SlotSprite::hideBlackMask() {
    if (Node* mask = getChildByTag(TAG_BLACK_MASK)) mask->setVisible(false);
}

// ---- Pay-line colours

Color3B SlotSprite::getLineColor(int line) {
    static const uint8_t colours[31][3] = {
        {255, 255, 255}, {255, 0, 0},     {255, 222, 0},   {0, 30, 255},    {255, 0, 246},   {18, 196, 0},
        {255, 126, 0},   {144, 0, 255},   {0, 255, 234},   {110, 180, 0},   {0, 126, 255},   {81, 193, 245},
        {0, 189, 116},   {191, 193, 0},   {0, 191, 198},   {149, 0, 204},   {112, 222, 106}, {183, 0, 0},
        {255, 73, 137},  {255, 83, 30},   {154, 255, 164}, {216, 255, 0},   {224, 53, 255},  {45, 53, 205},
        {232, 163, 255}, {255, 180, 0},   {255, 89, 89},   {0, 143, 164},   {234, 0, 182},   {129, 129, 193},
        {0, 218, 190}};
    if (line < 0 || line > 30) return Color3B(0, 0, 0);
    return Color3B(colours[line][0], colours[line][1], colours[line][2]);
}
