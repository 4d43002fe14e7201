/*
 * Picture names are looked up first among the cached atlas frames and then as files, for new
 * sprites and for swaps alike; sounds and voices both end in playEffect.
 */
#include "BingoMedia.h"

#include "GameStyle.h"
#include "StaticVars.h"

#include "2d/Sprite.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"

using namespace engine;

namespace BingoMedia {

void playSound(const std::string& file) { playEffect(file); }

// With the prefix "w_", the name "bad_bingo" gives "sounds/w_bad_bingo.mp3".
std::string voiceFile(const std::string& name) { return "sounds/" + StaticVars::s_sound_prefix + name + ".mp3"; }

void playVoice(const std::string& name) { playEffect(voiceFile(name)); }

bool setPicture(Sprite* sprite, const std::string& name) {
    if (!sprite || name.empty()) return false;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite->setSpriteFrame(frame);
        return true;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    sprite->setTexture(texture);
    return true;
}

// The cache is asked first, so a plain file name never reaches the frame constructor.
Sprite* makePicture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return Sprite::createWithSpriteFrameName(name);
    return Sprite::create(name);
}

} // namespace BingoMedia
