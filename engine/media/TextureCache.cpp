/*
 * Hands out one shared texture per image, keyed by full path or virtual image name. addImage
 * resolves the name to a key, returns the cached entry on a hit, and otherwise reads the image for
 * its size and stores a new texture. Lookup and removal try the string as a key first and resolve
 * it only when that misses.
 */
#include "media/TextureCache.h"

#include "media/Image.h"
#include "platform/Files.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures may outlive static destruction order otherwise.
    static auto* cache = new TextureCache();
    return cache;
}

std::string TextureCache::keyFor(const std::string& file) const {
    // A virtual image wins over a file of the same name. Other names become a full path, or ""
    // when nothing matches.
    if (Image::findVirtualImage(file, nullptr)) return file;
    return Files::getInstance()->fullPathForFilename(file);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    std::string key = keyFor(file);
    if (key.empty()) return nullptr;
    if (Texture2D* cached = _textures.at(key)) return cached;
    Image image;
    if (!image.initWithImageFile(key)) return nullptr;
    Texture2D* texture = Texture2D::create(key, Size(float(image.getWidth()), float(image.getHeight())));
    if (!texture) return nullptr;
    _textures.insert(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (Texture2D* t = _textures.at(key)) return t;
    std::string full = keyFor(key);
    return full.empty() ? nullptr : _textures.at(full);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.contains(key)) {
        _textures.erase(key);
        return;
    }
    std::string full = keyFor(key);
    if (!full.empty()) _textures.erase(full);
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The identity check stops a texture that was since replaced under its key from evicting its
    // successor.
    if (texture && _textures.at(texture->getPath()) == texture) _textures.erase(texture->getPath());
}

void TextureCache::removeAllTextures() { _textures.clear(); }

void TextureCache::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    Image::setPVRImagesHavePremultipliedAlpha(premultiplied);
}

} // namespace engine
