#pragma once
#include "base/Map.h"
#include "media/Texture2D.h"

#include <string>

namespace engine {

// Textures by key (full path, or the name of a virtual image). The cache holds one reference per
// texture: removing one only drops that reference, so sprites and frames that use it keep it.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture, or a new one from the file's header; null when missing or not decodable.
    Texture2D* addImage(const std::string& file);
    // Looks up by key or by the file name as given.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

    // The PVR premultiplied-alpha switch (recorded only).
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);

private:
    TextureCache() = default;
    std::string keyFor(const std::string& file) const;
    Map<std::string, Texture2D*> _textures;
};

} // namespace engine
