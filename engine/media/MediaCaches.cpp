/*
 * Clears media state shared across the process, sprite frames first because a frame holds a
 * reference to its texture.
 */
#include "media/MediaCaches.h"

#include "2d/Label.h"
#include "media/Image.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"

namespace engine {

void resetMediaCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    Image::removeAllVirtualImages();
    Image::setPVRImagesHavePremultipliedAlpha(false);
    Label::resetFontAdvanceFactors();
}

} // namespace engine
