#include "media/Texture2D.h"

#include <new>

namespace engine {

Texture2D* Texture2D::create(const std::string& key, const Size& size) {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->_key = SharedString::intern(key); // textures are few and every draw records the key
    texture->_size = size;
    texture->autorelease();
    return texture;
}

} // namespace engine
