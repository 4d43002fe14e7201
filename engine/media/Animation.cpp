/*
 * Builds animations from ready frames, image files or texture rectangles. The file variants fetch
 * a texture through TextureCache and pass it to addSpriteFrameWithTexture, which makes the frame
 * and appends it, so call order is playing order.
 */
#include "media/Animation.h"

#include "base/Log.h"
#include "media/TextureCache.h"

#include <new>

namespace engine {

Animation* Animation::create() {
    auto* animation = new (std::nothrow) Animation();
    if (animation) animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    if (!animation) return nullptr;
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    // The setter turns a negative delay into 0, which makes the duration 0 as well.
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) { _frames.pushBack(frame); }

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        // A skipped file also shortens the animation: 3 files at 0.2 s with one missing play for
        // 0.4 s per loop.
        log("Animation: image missing or not decodable: %s", file.c_str());
        return;
    }
    const Size& size = texture->getContentSize();
    addSpriteFrameWithTexture(texture, Rect(0, 0, size.width, size.height));
}

void Animation::addSpriteFrameWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Animation: image missing or not decodable: %s", file.c_str());
        return;
    }
    addSpriteFrameWithTexture(texture, rect);
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (texture) addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

} // namespace engine
